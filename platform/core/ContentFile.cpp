#include "platform/core/ContentFile.h"

#include <fstream>
#include <sstream>

namespace tf {

JsonFile parseJsonText(const std::string& text, const std::string& name) {
    JsonFile out;
    try {
        out.value = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        // The library's message reads "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
        std::string msg = e.what();
        auto at = msg.find(" at line ");
        if (at != std::string::npos) msg = msg.substr(at + 4);
        else if (auto p = msg.find("] "); p != std::string::npos) msg = msg.substr(p + 2);
        out.error = name + ": " + msg;
    } catch (const std::exception& e) {
        out.error = name + ": " + e.what();
    }
    return out;
}

JsonFile readJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        JsonFile out;
        std::error_code ec;
        out.error = path.string() + (std::filesystem::exists(path, ec) ? ": cannot be read" : ": no such file");
        return out;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parseJsonText(ss.str(), path.string());
}

} // namespace tf
