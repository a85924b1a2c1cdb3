#pragma once
// Recordings that replay alone: the header a recording starts with (the game's version, the
// options that change the game, the saved values the run started from), and a replay that
// takes its options from it, refuses the ones given that contradict it, and plays against a
// store of its own, seeded with those saved values, so that the player's saves stay untouched.
#include "app/Options.h"
#include "platform/input/ReplayHeader.h"

#include <memory>
#include <string>
#include <vector>

namespace tf {

class Store;

/// The header lines of a recording of this run (its first scene by index, the device memory it
/// ran with).
std::vector<std::string> replayHeaderLines(const Options& o, int firstScene, int memoryMb, const Store& store);

/// Takes into `o` what the header says and the command line left open; "" or the one line
/// that says which option given contradicts the recording.
std::string applyReplayHeader(const ReplayHeader& header, Options& o);
/// The scene the recording started in (-1 when it does not say).
int replayScene(const ReplayHeader& header);
/// A store in memory holding the saved values the recorded run started from.
std::unique_ptr<Store> replayStore(const ReplayHeader& header);

} // namespace tf
