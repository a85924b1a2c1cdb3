#include "platform/core/ContentFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tf {
namespace {

// The first place where lists and objects nest deeper than the limit, found before parsing:
// a value that deep would overflow the stack when it is copied. Strings and comments are
// skipped the way the parser reads them. Empty when the text stays within the limit.
std::string tooDeep(const std::string& text) {
    int depth = 0, line = 1, column = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (inString) {
            if (c == '\\') ++i, ++column;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            auto end = text.find("*/", i + 2);
            for (size_t k = i; k < std::min(end, text.size()); ++k)
                if (text[k] == '\n') ++line, column = 0;
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return "line " + std::to_string(line) + ", column " + std::to_string(column) +
                       ": lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

} // namespace

JsonFile parseJsonText(const std::string& text, const std::string& name) {
    JsonFile out;
    if (std::string deep = tooDeep(text); !deep.empty()) {
        out.error = name + ": " + deep;
        return out;
    }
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
    JsonFile out;
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        out.error = path.string() + ": no such file";
        return out;
    }
    if (std::filesystem::is_directory(status)) {
        out.error = path.string() + ": is a folder, not a file";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        out.error = path.string() + ": cannot be read";
        return out;
    }
    return parseJsonText(text, path.string());
}

} // namespace tf
