#include "platform/audio/ClipFile.h"

#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace tf {

ClipFileResult synthesizeClips(const nlohmann::json& doc, const std::string& source) {
    ClipFileResult result;
    if (!doc.is_object()) {
        result.errors.push_back(source + ": must be an object mapping clip names to descriptions");
        return result;
    }
    for (const auto& [name, description] : doc.items()) {
        AudioClipResult clip = synthesizeClip(description, name);
        if (clip)
            result.clips.push_back(std::move(*clip.clip));
        else
            result.errors.push_back(source + ": " + clip.error);
    }
    return result;
}

ClipFileResult loadClipFile(const std::filesystem::path& path) {
    ClipFileResult result;
    std::ifstream in(path);
    if (!in) {
        result.errors.push_back("cannot open audio clip file " + path.string());
    } else {
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false, true);
        if (doc.is_discarded())
            result.errors.push_back(path.string() + ": not valid JSON");
        else
            result = synthesizeClips(doc, path.string());
    }
    for (const std::string& e : result.errors)
        log::error("audio: ", e);
    return result;
}

} // namespace tf
