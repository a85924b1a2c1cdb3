/*
 * Turns a JSON object of animator controllers into a library, refusing the whole document at the
 * first thing that does not fit. Each controller gets its own ControllerReader, which works
 * downwards from parameters to layers, states, channels, transitions and conditions. That order
 * matters: conditions store parameter indices and transitions store state indices, so what they
 * name must have been read already. A failure sets one message with the path to the faulty place,
 * and false travels back up through the callers. The library reaches the result only after the
 * last controller has been read.
 */
#include "platform/anim/AnimatorControllerFile.h"

#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace tf {
namespace {

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// A number a float holds: past the float range it would turn into infinity, and from there
// into NaN times and poses.
bool finiteNumber(const Json& j) {
    // The type test comes first because get<double> throws on anything but a number. 1e39 is
    // finite as a double but lies above the float limit of about 3.4e38, so it is refused.
    return j.is_number() && std::isfinite(j.get<double>()) &&
           std::abs(j.get<double>()) <= double(std::numeric_limits<float>::max());
}

// A whole number an int parameter holds.
bool intNumber(const Json& j) {
    // Unsigned values are tested as unsigned: 18446744073709551615 read as int64_t would wrap to
    // -1 and pass the range test below. A number written as 3.0 is a floating-point value in JSON
    // and is refused by the integer test.
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    return j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int>::min() &&
           j.get<int64_t>() <= std::numeric_limits<int>::max();
}

// Reads one controller; `where` grows as the reader goes down ("controller "X", layer "Y").
class ControllerReader {
  public:
    // The controller is filled in place, so after a failed read it may hold the parts read before
    // the problem; the caller must then drop it.
    explicit ControllerReader(AnimatorController& c) : c_(c) {}
    std::string error;

    bool read(const Json& j, const std::string& where) {
        if (!j.is_object()) return fail(where, std::string("expected an object, got ") + jsonTypeName(j));
        if (!onlyFields(j, where, {"parameters", "layers"})) return false;
        // Parameters are optional but must be read before the layers, because readCondition looks
        // each name up in the list filled here.
        if (j.contains("parameters") && !readParameters(j["parameters"], where)) return false;
        if (!j.contains("layers")) return fail(where, "missing field \"layers\"");
        const Json& layers = j["layers"];
        if (!layers.is_array() || layers.empty())
            return fail(where + ", field \"layers\"", "expected a non-empty list");
        for (size_t i = 0; i < layers.size(); ++i)
            if (!readLayer(layers[i], where, i)) return false;
        return true;
    }

  private:
    // Returns false so that a reader can record the problem and leave in one statement. Callers
    // pass the false straight up, so the text is not overwritten by a later problem. A finished
    // message reads like: controller "Hero", layer "Base", state "Run", field "length": must be
    // more than 0 seconds.
    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }
    // Refuses names outside the known list. Without this a misspelt optional field, such as
    // "lenght", would pass unnoticed and leave the default in force. The caller must have checked
    // that j is an object.
    bool onlyFields(const Json& j, const std::string& where, std::initializer_list<const char*> known) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : known)
                ok = ok || it.key() == k;
            if (!ok) return fail(where, "unknown field " + inQuotes(it.key()));
        }
        return true;
    }
    // Reads an optional number. When the field is absent, out keeps the value it came with, so the
    // defaults are those of the Anim structs. The minimum is inclusive: with min 0, 0 passes and
    // -0.1 is refused.
    bool number(const Json& j, const char* field, const std::string& where, float& out, float min) {
        if (!j.contains(field)) return true;
        const Json& v = j[field];
        // finiteNumber must stay on the left: it stops the test before get<double> can throw on
        // text or a list.
        if (!finiteNumber(v) || v.get<double>() < min) {
            // The whole range, so that a value too large says so as clearly as one too small.
            char range[64];
            std::snprintf(range, sizeof range, "from %g to %g", double(min),
                          double(std::numeric_limits<float>::max()));
            return fail(where + ", field " + inQuotes(field),
                        std::string("expected a number ") + range + ", got " + v.dump());
        }
        out = v.get<float>();
        return true;
    }
    bool boolean(const Json& j, const char* field, const std::string& where, bool& out) {
        if (!j.contains(field)) return true;
        if (!j[field].is_boolean())
            return fail(where + ", field " + inQuotes(field),
                        std::string("expected true or false, got ") + j[field].dump());
        out = j[field].get<bool>();
        return true;
    }

    // A parameter comes in two forms: "Speed": "float", or "Speed": {"type": "float", "default":
    // 1.5}. Both go through the same type check, and without a "default" the value stays 0.
    bool readParameters(const Json& j, const std::string& where) {
        if (!j.is_object()) return fail(where + ", field \"parameters\"", "expected an object of name: type");
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string at = where + ", parameter " + inQuotes(it.key());
            const Json& spec = it.value();
            // Points at the value itself in the short form and is moved to its "type" field in the
            // object form. It refers into the document, so nothing is copied.
            const Json* type = &spec;
            AnimParameter p;
            p.name = it.key();
            p.id = animatorHash(p.name);
            if (spec.is_object()) {
                if (!onlyFields(spec, at, {"type", "default"})) return false;
                if (!spec.contains("type")) return fail(at, "missing field \"type\"");
                type = &spec["type"];
            }
            // A type that is not text becomes an empty string, matches none of the names and ends
            // in the refusal below, which prints the value as it was written.
            std::string t = type->is_string() ? type->get<std::string>() : "";
            if (t == "bool")
                p.type = AnimParamType::Bool;
            else if (t == "float")
                p.type = AnimParamType::Float;
            else if (t == "int")
                p.type = AnimParamType::Int;
            else if (t == "trigger")
                p.type = AnimParamType::Trigger;
            else
                return fail(at + ", field \"type\"",
                            "expected bool, float, int or trigger, got " + type->dump());
            if (spec.is_object() && spec.contains("default")) {
                const Json& d = spec["default"];
                // Bools and triggers share the last case and take only true or false, so a default
                // of 1 is refused for them.
                bool fits = p.type == AnimParamType::Float ? finiteNumber(d)
                            : p.type == AnimParamType::Int ? intNumber(d)
                                                           : d.is_boolean();
                if (!fits) return fail(at + ", field \"default\"", "does not fit a " + t + ": " + d.dump());
                // All kinds share one float field: true becomes 1, false 0, and an int 3 becomes
                // 3.0.
                p.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : d.get<float>();
            }
            // Parameters are looked up by their hash, so two different names with the same 32-bit
            // id could not be told apart; the second one is refused.
            if (int other = c_.findParameter(p.id); other >= 0)
                return fail(at,
                            "has the same id as parameter " + inQuotes(c_.parameters[size_t(other)].name));
            // The index is taken before the push, so the current size is the position the new
            // parameter will get: 0 for the first, 1 for the second.
            c_.parameterById[p.id] = int(c_.parameters.size());
            c_.parameters.push_back(std::move(p));
        }
        return true;
    }

    // Messages give the layer's position until its name is known to be usable and unique, and its
    // name from then on. The layer is built apart and added to the controller only when complete.
    bool readLayer(const Json& j, const std::string& parent, size_t index) {
        std::string where = parent + ", layer " + std::to_string(index);
        if (!j.is_object()) return fail(where, std::string("expected an object, got ") + jsonTypeName(j));
        AnimLayer layer;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            return fail(where + ", field \"name\"", "expected a non-empty name");
        layer.name = j["name"].get<std::string>();
        if (c_.findLayer(layer.name) >= 0) return fail(where, "a second layer named " + inQuotes(layer.name));
        where = parent + ", layer " + inQuotes(layer.name);
        if (!onlyFields(j, where, {"name", "defaultState", "states", "transitions"})) return false;
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
            return fail(where + ", field \"states\"", "expected a non-empty list");
        // All states are read before defaultState and the transitions, which may name a state that
        // stands anywhere in the list. The reader relies on this instead of making a second pass
        // to resolve names.
        for (auto& s : j["states"])
            if (!readState(s, layer, where)) return false;
        if (j.contains("defaultState")) {
            const Json& d = j["defaultState"];
            // A value that is not text is turned into -1 and so gets the same refusal as an
            // unknown name. Without the field, index 0 stays, which is the first state.
            layer.defaultState = d.is_string() ? layer.findState(d.get<std::string>()) : -1;
            if (layer.defaultState < 0)
                return fail(where + ", field \"defaultState\"", "no state named " + d.dump());
        }
        if (j.contains("transitions")) {
            const Json& ts = j["transitions"];
            if (!ts.is_array()) return fail(where + ", field \"transitions\"", "expected a list");
            for (size_t i = 0; i < ts.size(); ++i)
                if (!readTransition(ts[i], layer, where + ", transition " + std::to_string(i))) return false;
        }
        c_.layers.push_back(std::move(layer));
        return true;
    }

    bool readState(const Json& j, AnimLayer& layer, const std::string& parent) {
        // The state is appended only at the end, so the number of states read so far is also this
        // one's position in the list.
        std::string where = parent + ", state " + std::to_string(layer.states.size());
        if (!j.is_object()) return fail(where, std::string("expected an object, got ") + jsonTypeName(j));
        AnimState s;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            return fail(where + ", field \"name\"", "expected a non-empty name");
        s.name = j["name"].get<std::string>();
        // Transitions and defaultState refer to states by name, so a name must stand for one state
        // within its layer. Different layers may use the same name.
        if (layer.findState(s.name) >= 0) return fail(where, "a second state named " + inQuotes(s.name));
        where = parent + ", state " + inQuotes(s.name);
        if (!onlyFields(j, where, {"name", "length", "loop", "speed", "channels"})) return false;
        if (!number(j, "length", where, s.length, 0) || !number(j, "speed", where, s.speed, 0) ||
            !boolean(j, "loop", where, s.loop))
            return false;
        // number() has an inclusive minimum and lets 0 through for both fields. That is accepted
        // for speed but not for length, since normalized time is time divided by length.
        if (s.length <= 0) return fail(where + ", field \"length\"", "must be more than 0 seconds");
        if (j.contains("channels")) {
            const Json& cs = j["channels"];
            if (!cs.is_array()) return fail(where + ", field \"channels\"", "expected a list");
            for (size_t i = 0; i < cs.size(); ++i)
                if (!readChannel(cs[i], s, where + ", channel " + std::to_string(i))) return false;
        }
        layer.states.push_back(std::move(s));
        return true;
    }

    // Reads the keyframes for one property of one entity. Without a "path" the channel keeps the
    // empty path, which means the animator's own entity; position and rotation then count as root
    // motion.
    bool readChannel(const Json& j, AnimState& s, const std::string& where) {
        if (!j.is_object()) return fail(where, std::string("expected an object, got ") + jsonTypeName(j));
        if (!onlyFields(j, where, {"path", "property", "keys"})) return false;
        AnimChannel ch;
        if (j.contains("path")) {
            if (!j["path"].is_string())
                return fail(where + ", field \"path\"", "expected a child path (text)");
            ch.path = j["path"].get<std::string>();
        }
        std::string prop =
            j.contains("property") && j["property"].is_string() ? j["property"].get<std::string>() : "";
        if (prop == "position")
            ch.property = AnimProperty::Position;
        else if (prop == "rotation")
            ch.property = AnimProperty::Rotation;
        else if (prop == "scale")
            ch.property = AnimProperty::Scale;
        else
            return fail(where + ", field \"property\"",
                        "expected position, rotation or scale, got " +
                            (j.contains("property") ? j["property"].dump() : "nothing"));
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            return fail(where + ", field \"keys\"", "expected a non-empty list of [time, x, y, z]");
        for (size_t i = 0; i < j["keys"].size(); ++i) {
            const Json& k = j["keys"][i];
            std::string at = where + ", field \"keys\", key " + std::to_string(i);
            // The size is checked before any element is read, so the loop and the key built from
            // k[0] to k[3] stay within the list. The loop ends at the first element that is not a
            // finite number.
            bool ok = k.is_array() && k.size() == 4;
            for (size_t n = 0; ok && n < 4; ++n)
                ok = finiteNumber(k[n]);
            if (!ok) return fail(at, "expected [time, x, y, z], got " + k.dump());
            AnimKey key{k[0].get<float>(), vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())};
            // Equal times are accepted: 0, 1, 1 passes, while 0, 1, 0.5 is refused at key 2.
            // AnimChannel requires ascending times for sampling.
            if (!ch.keys.empty() && key.time < ch.keys.back().time) return fail(at, "times must not go down");
            ch.keys.push_back(key);
        }
        s.channels.push_back(std::move(ch));
        return true;
    }

    bool readTransition(const Json& j, AnimLayer& layer, std::string where) {
        if (!j.is_object()) return fail(where, std::string("expected an object, got ") + jsonTypeName(j));
        AnimTransition t;
        // A missing or non-text name becomes an empty string. As readState refuses empty state
        // names, the lookup below cannot match it, so the transition is refused there.
        std::string from = j.contains("from") && j["from"].is_string() ? j["from"].get<std::string>() : "";
        std::string to = j.contains("to") && j["to"].is_string() ? j["to"].get<std::string>() : "";
        where += " (" + from + " -> " + to + ")";
        if (!onlyFields(j, where,
                        {"from", "to", "conditions", "duration", "exitTime", "canTransitionToSelf"}))
            return false;
        // The word "any" leaves t.from at -1, the mark for a transition from any state. It is
        // tested before the lookup, so a state that is itself named "any" cannot be chosen as a
        // source.
        if (from != "any") {
            t.from = layer.findState(from);
            if (t.from < 0)
                return fail(where + ", field \"from\"",
                            "expected a state of the layer or \"any\", got " +
                                (j.contains("from") ? j["from"].dump() : "nothing"));
        }
        t.to = layer.findState(to);
        if (t.to < 0)
            return fail(where + ", field \"to\"", "expected a state of the layer, got " +
                                                      (j.contains("to") ? j["to"].dump() : "nothing"));
        if (!number(j, "duration", where, t.duration, 0) ||
            !boolean(j, "canTransitionToSelf", where, t.canTransitionToSelf))
            return false;
        if (j.contains("exitTime")) {
            // A separate flag is needed because 0 is a valid exit time and could not be told from
            // an absent field.
            t.hasExitTime = true;
            if (!number(j, "exitTime", where, t.exitTime, 0)) return false;
        }
        if (j.contains("conditions")) {
            const Json& cs = j["conditions"];
            if (!cs.is_array()) return fail(where + ", field \"conditions\"", "expected a list");
            for (size_t i = 0; i < cs.size(); ++i)
                if (!readCondition(cs[i], t, where + ", condition " + std::to_string(i))) return false;
        }
        if (t.conditions.empty() && !t.hasExitTime)
            return fail(where, "needs conditions or an \"exitTime\" (it would fire every frame)");
        layer.transitions.push_back(std::move(t));
        return true;
    }

    // Resolves the parameter name to its index and checks that the comparison suits the
    // parameter's type, so a stored condition needs no name lookup or type check of its operand
    // later.
    bool readCondition(const Json& j, AnimTransition& t, const std::string& where) {
        if (!j.is_object()) return fail(where, std::string("expected an object, got ") + jsonTypeName(j));
        if (!onlyFields(j, where, {"parameter", "equals", "notEquals", "greater", "less"})) return false;
        if (!j.contains("parameter") || !j["parameter"].is_string())
            return fail(where + ", field \"parameter\"", "expected a parameter name");
        std::string name = j["parameter"].get<std::string>();
        AnimCondition c;
        c.parameter = c_.findParameter(animatorHash(name));
        if (c.parameter < 0)
            return fail(where + ", field \"parameter\"", "unknown parameter " + inQuotes(name));
        AnimParamType type = c_.parameters[size_t(c.parameter)].type;
        const char* ops[] = {"equals", "notEquals", "greater", "less"};
        const AnimConditionOp kinds[] = {AnimConditionOp::Equals, AnimConditionOp::NotEquals,
                                         AnimConditionOp::Greater, AnimConditionOp::Less};
        // Counts the comparisons and goes on after the first, so that a condition with both
        // "greater" and "less" is refused below instead of silently keeping one. A range needs two
        // conditions.
        int found = 0;
        for (int i = 0; i < 4; ++i) {
            if (!j.contains(ops[i])) continue;
            ++found;
            c.op = kinds[i];
            const Json& v = j[ops[i]];
            std::string at = where + ", field " + inQuotes(ops[i]);
            bool compare = c.op == AnimConditionOp::Greater || c.op == AnimConditionOp::Less;
            switch (type) {
            case AnimParamType::Trigger:
                return fail(at, "trigger " + inQuotes(name) + " takes no comparison");
            // Bools are stored as 0 or 1, so "equals": true becomes Equals with value 1. An
            // ordering such as "greater" is refused even with a boolean operand.
            case AnimParamType::Bool:
                if (compare || !v.is_boolean())
                    return fail(at, "bool " + inQuotes(name) + " takes equals/notEquals true or false");
                c.value = v.get<bool>() ? 1.0f : 0.0f;
                break;
            case AnimParamType::Int:
                if (!intNumber(v))
                    return fail(at, "int " + inQuotes(name) + " compares with a whole number of int range");
                c.value = v.get<float>();
                break;
            // Floats take only an ordering; "equals" and "notEquals" are refused, as exact
            // equality is seldom met by a computed float.
            case AnimParamType::Float:
                if (!compare || !finiteNumber(v))
                    return fail(at, "float " + inQuotes(name) + " takes greater or less than a number");
                c.value = v.get<float>();
                break;
            }
        }
        if (found > 1) return fail(where, "more than one comparison");
        // A trigger without a comparison is the one case allowed to reach the end with none found;
        // its condition keeps the default operation, Set.
        if (found == 0 && type != AnimParamType::Trigger)
            return fail(where, "parameter " + inQuotes(name) +
                                   " needs a comparison (equals, notEquals, greater or less)");
        t.conditions.push_back(c);
        return true;
    }

    AnimatorController& c_;
};

} // namespace

// Gives either a library or an error that starts with the source name. One bad controller means no
// library at all, even if earlier ones were read well. An empty object is accepted and gives an
// empty library.
AnimatorControllerLoad parseAnimatorControllers(const Json& doc, const std::string& source) {
    AnimatorControllerLoad out;
    if (!doc.is_object()) {
        out.error = source + ": expected an object of controllers by name, got " + jsonTypeName(doc);
        return out;
    }
    AnimatorControllerLibrary lib;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        AnimatorController c;
        c.name = it.key();
        // The reader keeps a reference to c and is finished before c is moved into the library, so
        // it must not be used after that.
        ControllerReader reader(c);
        if (!reader.read(it.value(), "controller " + inQuotes(c.name))) {
            out.error = source + ": " + reader.error;
            return out;
        }
        lib.add(std::move(c));
    }
    out.library = std::move(lib);
    return out;
}

// A file that cannot be read or parsed passes on the error from readJsonFile; otherwise the path
// becomes the source name in the messages.
AnimatorControllerLoad loadAnimatorControllers(const std::filesystem::path& path) {
    AnimatorControllerLoad out;
    JsonFile f = readJsonFile(path);
    if (!f.value)
        out.error = f.error;
    else
        out = parseAnimatorControllers(*f.value, path.string());
    return out;
}

} // namespace tf
