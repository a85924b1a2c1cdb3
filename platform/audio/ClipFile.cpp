/*
 * Turns a JSON object of clip descriptions into PCM clips in one pass, parsing, costing and
 * rendering each entry before going on to the next. Errors gather as text beside the clips, so one
 * result can hold both. Loading from disk wraps that pass with reading and logging.
 */
#include "platform/audio/ClipFile.h"

#include "platform/audio/ClipDescription.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

namespace tf {

ClipFileResult synthesizeClips(const nlohmann::json& doc, const std::string& source, double budget) {
    ClipFileResult result;
    if (!doc.is_object()) {
        result.errors.push_back(source + ": must be an object mapping clip names to descriptions");
        return result;
    }
    double work = 0; // samples synthesised for this file so far
    // nlohmann::json keeps object keys sorted, so name order decides which clips draw on the
    // budget first.
    for (const auto& [name, description] : doc.items()) {
        ClipDescription d;
        std::string error;
        if (!parseClipDescription(description, d, error)) {
            result.errors.push_back(source + ": clip '" + name + "': " + error);
            continue;
        }
        // A skipped clip adds nothing to work, so a cheaper one after it may still fit: with a
        // budget of 100, costs of 60, 50 and 40 render the first and third.
        if (work + d.synthesisSamples() > budget) {
            result.errors.push_back(source + ": clip '" + name +
                                    "': skipped, the file's clips would need more than " +
                                    std::to_string(static_cast<long long>(budget)) +
                                    " samples of synthesis together");
            continue;
        }
        work += d.synthesisSamples();
        result.clips.push_back(renderClip(d, name));
    }
    return result;
}

ClipFileResult loadClipFile(const std::filesystem::path& path) {
    ClipFileResult result;
    JsonFile file = readJsonFile(path);
    if (!file.value)
        result.errors.push_back("audio clip file " + file.error);
    else
        result = synthesizeClips(nlohmann::json(*file.value), path.string());
    for (const std::string& e : result.errors)
        log::error("audio: ", e);
    return result;
}

} // namespace tf
