/*
 * Compiles a vertex and a fragment shader, links them into one GL program and sets uniforms on it.
 * build() sends both sources through compile(), and the new program takes the old one's place once
 * it has linked. Each set() finds its uniform through location(), which caches GL's answer until
 * the next successful build. glUniform* writes to the program in use, so use() must come before
 * set().
 */
#include "platform/render/GlProgram.h"

#include "platform/core/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tf {
namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing NUL and is 0 when there is no log; at least one zeroed char
    // keeps data() a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint compile(const std::string& name, GLenum stage, const char* source, const std::string& defines) {
    GLuint shader = glCreateShader(stage);
    // One source for every GL: the version line is the running GL's.
    std::string text = withGlslVersion(source);
    // GLSL wants #version ahead of other code, and the source's #if lines need the defines before
    // them, so they go right behind the header's characters.
    text.insert(std::strlen(glslVersionHeader()), defines);
    const char* full = text.c_str();
    glShaderSource(shader, 1, &full, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log::error("render: the ", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader of '", name,
                   "' does not compile: ", infoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      const std::string& defines) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines);
    // Tested after both compiles, so one build logs the errors of both stages; whichever shader
    // did compile is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders still attached are just marked for deletion; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log::error("render: the shader program '", name, "' does not link: ", infoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a good link, so a failed rebuild leaves the earlier program and its
    // locations usable.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    // Locations belong to one linked program and may differ in the next.
    locations_.clear();
    return true;
}

GLint GlProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, uniform);
    // A name the program lacks is cached too, as -1, which glUniform* silently ignores.
    locations_.emplace(uniform, loc);
    return loc;
}

void GlProgram::set(const char* u, int v) {
    glUniform1i(location(u), v);
}
void GlProgram::set(const char* u, float v) {
    glUniform1f(location(u), v);
}
void GlProgram::set(const char* u, const glm::vec2& v) {
    glUniform2fv(location(u), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* u, const glm::vec3& v) {
    glUniform3fv(location(u), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* u, const glm::vec4& v) {
    glUniform4fv(location(u), 1, glm::value_ptr(v));
}
// GL_FALSE means no transpose: glm stores matrices by column, as GL reads them.
void GlProgram::set(const char* u, const glm::mat4& v) {
    glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(v));
}

} // namespace tf
