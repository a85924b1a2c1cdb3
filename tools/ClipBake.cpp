// Synthesises a content folder's clips at build time into a bank (see
// platform/audio/ClipBank.h), so that the game loads them instead of synthesising them on
// every start.
//
//   triform_clipbake CONTENT_DIR OUT_DIR
//
// OUT_DIR ends up holding clips.bank, made from CONTENT_DIR/audio/clips.json. Exits non-zero,
// naming the file, when the clip file cannot be read or one of its clips is bad: content
// that the game would only play in part fails the build instead.
#include "platform/audio/ClipBank.h"
#include "platform/audio/ClipFile.h"
#include "platform/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "triform_clipbake: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: triform_clipbake CONTENT_DIR OUT_DIR");
    const fs::path source = fs::path(argv[1]) / "audio" / "clips.json", out = argv[2];
    tf::log::setLevel(tf::LogLevel::Warning);
    const auto key = tf::clipSourceKey(source);
    if (!key) return fail("cannot read " + source.string());
    tf::ClipFileResult clips = tf::loadClipFile(source);
    if (!clips.errors.empty()) return fail(clips.errors.front());
    std::error_code ec;
    fs::create_directories(out, ec);
    std::string error;
    if (!tf::writeClipBank(out / "clips.bank", *key, clips.clips, error)) return fail(error);
    return 0;
}
