#pragma once
// The sound libraries under OpenAL print their own diagnostics to the terminal, nine lines
// or more on a machine without a sound card, before our one-line fallback message says the
// same thing. This keeps them quiet, unless the player asked for them.

namespace tf {

/// Silences ALSA's error printer and OpenAL Soft's log (ALSOFT_LOGLEVEL, when not set).
/// Call before the first OpenAL call; calling it again does nothing.
void quietAudioLibraries();

} // namespace tf
