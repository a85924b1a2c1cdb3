#pragma once
// Private to platform/render: one linked GLSL program with its uniform locations cached.
#include "platform/render/GlApi.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace tf {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure logs the driver's message naming `name` and returns false.
    /// `defines` ("#define A 1\n" lines) go after the version line of both stages.
    bool build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               const std::string& defines = "");
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    void set(const char* uniform, int value);
    void set(const char* uniform, float value);
    void set(const char* uniform, const glm::vec2& value);
    void set(const char* uniform, const glm::vec3& value);
    void set(const char* uniform, const glm::vec4& value);
    void set(const char* uniform, const glm::mat4& value);

  private:
    GLint location(const char* uniform);

    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

} // namespace tf
