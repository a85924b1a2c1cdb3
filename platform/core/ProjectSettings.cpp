/*
 * Turns the project's JSON settings into a ProjectSettings value or an error naming the file and,
 * where one is at fault, the field. loadProjectSettings reads the file and passes the document on,
 * with the file's folder as the content directory. parseProjectSettings then checks one setting
 * after another and stops at the first mistake, so the caller gets complete settings or none. The
 * order matters: layers come before ignoreCollisions and qualityLevels before defaultQuality,
 * since the later setting is checked against the earlier. Only scenes is required; other settings
 * keep their defaults when absent.
 */
#include "platform/core/ProjectSettings.h"

#include "platform/core/ContentFile.h"

#include <cmath>

namespace tf {

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    // One 32-bit mask per layer; all bits set means that every layer starts out colliding with
    // every other and with itself.
    collides.fill(~0u);
}

int ProjectSettings::layerByName(std::string_view name) const {
    // Unnamed layers are skipped, so looking up an empty name gives -1 and not the first unused
    // slot.
    for (int i = 0; i < 32; ++i)
        if (!layers[i].empty() && layers[i] == name) return i;
    return -1;
}

int ProjectSettings::sceneByName(std::string_view name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name) return int(i);
    return -1;
}

ProjectLoad loadProjectSettings(const std::filesystem::path& file) {
    JsonFile f = readJsonFile(file);
    // The reader's error already starts with the file's path, so it is passed on unchanged.
    if (!f.value) return {std::nullopt, f.error};
    return parseProjectSettings(*f.value, file.string(), file.parent_path());
}

ProjectLoad parseProjectSettings(const Json& doc, const std::string& fileName, const std::filesystem::path& contentDir) {
    ProjectSettings s;
    s.contentDir = contentDir;
    auto fail = [&](const std::string& field, const std::string& what) {
        return ProjectLoad{std::nullopt, fileName + ": field '" + field + "': " + what};
    };
    if (!doc.is_object()) return {std::nullopt, fileName + ": expected an object at the top"};
    static const char* known[] = {"name", "scenes", "layers", "ignoreCollisions", "qualityLevels", "defaultQuality",
                                  "fixedTimestep", "gravity", "killHeight", "input", "controls", "ads", "links"};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool ok = false;
        // Unknown keys are refused, so a misspelt "gravty" is reported and does not silently leave
        // the default gravity in place.
        for (auto* k : known) ok = ok || it.key() == k;
        if (!ok) return fail(it.key(), "unknown setting");
    }
    ReadContext ctx;
    // contains() has to come first: on a const document, operator[] may not be used with a missing
    // key.
    if (!doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty())
        return fail("scenes", "expected a list of at least one scene file");
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& e = doc["scenes"][i];
        SceneEntry entry;
        if (e.is_string()) {
            entry.file = e.get<std::string>();
        } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
            entry.file = e["file"].get<std::string>();
            if (e.contains("name")) {
                if (!e["name"].is_string()) return fail("scenes", "element " + std::to_string(i) + ": name must be text");
                entry.name = e["name"].get<std::string>();
            }
        } else {
            return fail("scenes", "element " + std::to_string(i) + ": expected a file name or {\"name\", \"file\"}");
        }
        // Without a name, or with an empty one, the file name serves: "levels/intro.json" becomes
        // "intro".
        if (entry.name.empty()) entry.name = std::filesystem::path(entry.file).stem().string();
        // Looks only at the scenes added so far, so the later of two equal names is reported.
        // Derived names count too: "a/x.json" and "b/x.json" clash.
        if (s.sceneByName(entry.name) >= 0) return fail("scenes", "two scenes are named \"" + entry.name + "\"");
        s.scenes.push_back(entry);
    }
    if (doc.contains("layers")) {
        const Json& l = doc["layers"];
        if (!l.is_object()) return fail("layers", "expected an object from layer number to name");
        for (auto it = l.begin(); it != l.end(); ++it) {
            int n = -1;
            try {
                size_t used = 0;
                n = std::stoi(it.key(), &used);
                // stoi stops at the first character that is not a digit, so "3abc" yields 3 with
                // one of four characters used; comparing the lengths rejects it.
                if (used != it.key().size()) n = -1;
            } catch (...) {
                // stoi throws for text without a number and for values too large for an int; both
                // end in the range error below.
                n = -1;
            }
            if (n < 0 || n > 31) return fail("layers", "\"" + it.key() + "\" is not a layer number 0 to 31");
            if (!it.value().is_string() || it.value().get<std::string>().empty())
                return fail("layers", "layer " + it.key() + ": expected a name");
            std::string name = it.value().get<std::string>();
            int other = s.layerByName(name);
            // Finding the name on the same layer is allowed. Layer 0 is "Default" from the
            // constructor, so {"0": "Default"} passes, while {"3": "Default"} on its own is
            // refused.
            if (other >= 0 && other != n) return fail("layers", "two layers are named \"" + name + "\"");
            s.layers[n] = name;
        }
    }
    if (doc.contains("ignoreCollisions")) {
        const Json& ig = doc["ignoreCollisions"];
        if (!ig.is_array()) return fail("ignoreCollisions", "expected a list of layer-name pairs");
        for (auto& p : ig) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                return fail("ignoreCollisions", "expected a pair of layer names, got " + p.dump());
            int a = s.layerByName(p[0].get<std::string>()), b = s.layerByName(p[1].get<std::string>());
            if (a < 0 || b < 0)
                return fail("ignoreCollisions", "unknown layer \"" + p[a < 0 ? 0 : 1].get<std::string>() + "\"");
            // Both rows are cleared to keep the table symmetric. For layers 3 and 5, row 3 loses
            // bit 5 and row 5 loses bit 3. Naming one layer twice stops it colliding with itself.
            s.collides[a] &= ~(1u << b);
            s.collides[b] &= ~(1u << a);
        }
    }
    if (doc.contains("qualityLevels")) {
        const Json& q = doc["qualityLevels"];
        if (!q.is_array()) return fail("qualityLevels", "expected a list");
        for (size_t i = 0; i < q.size(); ++i) {
            if (!q[i].is_object() || !q[i].contains("name") || !q[i]["name"].is_string())
                return fail("qualityLevels", "element " + std::to_string(i) + ": expected an object with a name");
            // The whole element is kept beside its name; its other fields are not checked here.
            s.qualityLevels.push_back({q[i]["name"].get<std::string>(), q[i]});
        }
    }
    if (doc.contains("defaultQuality")) {
        auto e = Codec<int>::read(doc["defaultQuality"], s.defaultQuality, ctx);
        if (!e.empty()) return fail("defaultQuality", e);
        // With three levels, 0 to 2 pass. When no levels are listed there is nothing to compare
        // with, and any number from 0 up is accepted.
        if (s.defaultQuality < 0 || (s.defaultQuality >= int(s.qualityLevels.size()) && !s.qualityLevels.empty()))
            return fail("defaultQuality", "no quality level " + std::to_string(s.defaultQuality));
    }
    if (doc.contains("fixedTimestep")) {
        auto e = Codec<float>::read(doc["fixedTimestep"], s.fixedTimestep, ctx);
        if (!e.empty()) return fail("fixedTimestep", e);
        // Below a millisecond a frame would run hundreds of thousands of fixed steps.
        if (!(s.fixedTimestep >= 0.001f && s.fixedTimestep <= 1))
            return fail("fixedTimestep", "must be between 0.001 and 1 second");
    }
    if (doc.contains("gravity")) {
        auto e = Codec<vec3>::read(doc["gravity"], s.gravity, ctx);
        if (!e.empty()) return fail("gravity", e);
    }
    if (doc.contains("killHeight")) {
        auto e = Codec<float>::read(doc["killHeight"], s.killHeight, ctx);
        if (!e.empty()) return fail("killHeight", e);
        if (!std::isfinite(s.killHeight)) return fail("killHeight", "must be a finite height in metres");
    }
    if (doc.contains("input")) {
        if (!doc["input"].is_object()) return fail("input", "expected an object");
        // Like controls and ads below, this is only checked to be an object and is kept as raw
        // JSON, so mistakes inside it are not reported here.
        s.input = doc["input"];
    }
    if (doc.contains("controls")) {
        if (!doc["controls"].is_object()) return fail("controls", "expected an object");
        s.controls = doc["controls"];
    }
    if (doc.contains("ads")) {
        if (!doc["ads"].is_object()) return fail("ads", "expected an object");
        s.ads = doc["ads"];
    }
    if (doc.contains("links")) {
        const Json& links = doc["links"];
        if (!links.is_object()) return fail("links", "expected an object of names and web addresses");
        for (auto it = links.begin(); it != links.end(); ++it) {
            // The field in the message includes the key, so a bad entry "home" is reported as
            // 'links.home'.
            if (!it.value().is_string() || it.value().get<std::string>().empty())
                return fail("links." + it.key(), "expected a web address (text)");
            s.links[it.key()] = it.value().get<std::string>();
        }
    }
    return {std::move(s), {}};
}

} // namespace tf
