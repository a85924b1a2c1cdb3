/*
 * Writes the events handed to record as lines of script text on one file stream. An open stream is
 * what marks a recording as running, so while it is closed, every call but start does nothing.
 * Lines may sit in the buffer until flush, which is also where a failed write is noticed and ends
 * the recording.
 */
#include "platform/input/InputRecorder.h"

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

namespace tf {
namespace {

// A name survives the script format only as single-spaced words without a comment sign.
bool scriptSafe(const std::string& name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
    // Replay joins words with one space, so "Mouse  X" would come back as "Mouse X".
    if (name.find("  ") != std::string::npos) return false;
    for (char c : name)
        if (c == '#' || c == '\t' || c == '\n' || c == '\r') return false;
    return true;
}

} // namespace

bool InputRecorder::start(const std::filesystem::path& path, const std::vector<std::string>& header) {
    stop();
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_.is_open()) {
        log::error("Input: cannot write the input recording ", path.string());
        return false;
    }
    path_ = path;
    // The parser starts from the same size, so a screen line is needed only once a device event
    // differs from it.
    screen_ = kDefaultScriptScreen;
    out_ << "# Recorded input: one event per line, replay with --input\n";
    for (const std::string& line : header) out_ << line << '\n';
    dirty_ = true;
    flush();
    // False if the flush above failed and closed the file.
    return active();
}

void InputRecorder::stop() {
    if (!out_.is_open()) return;
    flush();
    out_.close();
}

void InputRecorder::finish(int64_t frames) {
    if (!out_.is_open()) return;
    // Must come last, since the parser refuses any event after it.
    out_ << "end frame " << frames << '\n';
    dirty_ = true;
    stop();
}

void InputRecorder::record(int64_t frame, const InputEvent& event) {
    if (!out_.is_open()) return;
    bool named = event.kind == InputEvent::Kind::Axis || event.kind == InputEvent::Kind::Button;
    if (named && !scriptSafe(event.name)) {
        if (!warnedName_)
            log::warning("Input: the recording skips feed \"", event.name,
                         "\": names with '#', tabs or extra spaces cannot be replayed");
        warnedName_ = true;
        return;
    }
    std::string line = formatInputEvent(frame, event);
    if (line.empty()) return; // the window's own events: nothing routes them
    if (line.find('#') != std::string::npos) {
        if (!warnedName_) log::warning("Input: the recording skips an event with '#' in a name: ", line);
        warnedName_ = true;
        return;
    }
    // Goes before its event, because the parser applies a screen to the device lines below it.
    if (event.kind == InputEvent::Kind::Device && event.screen != screen_) {
        screen_ = event.screen;
        out_ << formatScreenLine(frame, screen_) << '\n';
    }
    out_ << line << '\n';
    dirty_ = true;
}

void InputRecorder::flush() {
    if (!out_.is_open() || !dirty_) return;
    out_.flush();
    dirty_ = false;
    if (!out_) {
        log::error("Input: writing the input recording ", path_.string(), " failed; recording stopped");
        out_.close();
    }
}

} // namespace tf
