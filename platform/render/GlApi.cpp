/*
 * Supplies the GLSL version prologue for the platform's GL and swaps it into shader sources, so
 * one source compiles on both.
 */
#include "platform/render/GlApi.h"

#include <cstring>

namespace tf {

#ifdef __EMSCRIPTEN__
const char* glslVersionLine() { return "#version 300 es"; }
const char* glslVersionHeader() {
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}
#else
const char* glslVersionLine() { return "#version 330 core"; }
const char* glslVersionHeader() { return "#version 330 core\n"; }
#endif

std::string withGlslVersion(const char* source) {
    const char* body = source;
    while (*body == ' ' || *body == '\t' || *body == '\n' || *body == '\r') ++body;
    if (std::strncmp(body, "#version", 8) == 0) {
        // Skips the whole old line; if no newline follows it, the body is empty and only the
        // header is returned.
        const char* end = std::strchr(body, '\n');
        body = end ? end + 1 : body + std::strlen(body);
    } else {
        // Without a version line the source is kept whole, leading whitespace included.
        body = source;
    }
    return std::string(glslVersionHeader()) + body;
}

} // namespace tf
