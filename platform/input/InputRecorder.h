#pragma once
// Writes the input events a run receives as an input script, so that the run can be replayed.
#include "platform/input/InputEvent.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tf {

class InputRecorder {
  public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { stop(); }

    /// Starts a new recording (replacing the file), its header lines first (ReplayHeader.h).
    /// False, with one error line, when the file cannot be written.
    bool start(const std::filesystem::path& path, const std::vector<std::string>& header = {});
    void stop();
    /// Ends the recording with the number of frames the run took.
    void finish(int64_t frames);
    bool active() const { return out_.is_open(); }
    void record(int64_t frame, const InputEvent& event);
    /// Pushes what was recorded to the file, so that a run cut short keeps its input.
    void flush();

  private:
    std::ofstream out_;
    std::filesystem::path path_;
    bool warnedName_ = false;
    bool dirty_ = false;
    glm::vec2 screen_{0.0f}; // of the device events written so far
};

} // namespace tf
