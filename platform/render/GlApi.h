#pragma once
// Private to platform/render: the OpenGL entry points. The desktop loads OpenGL 3.3 core
// through GLEW; the browser build has OpenGL ES 3.0 (WebGL 2) from the system headers. The
// shaders are written once: glslVersionHeader() is the line they start with on this GL.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glew.h>
#endif

#include <string>

namespace tf {

/// OpenGL ES copies a multisampled picture only into one of the very same format, which the
/// window's need not be: there the samples are resolved into a plain picture first.
#ifdef __EMSCRIPTEN__
inline constexpr bool kGlResolveBeforeWindow = true;
#else
inline constexpr bool kGlResolveBeforeWindow = false;
#endif

/// What every shader starts with on this GL: "#version 330 core" on the desktop; on ES,
/// "#version 300 es" and the default precisions.
const char* glslVersionHeader();
/// The version line alone (for the UI's own shaders).
const char* glslVersionLine();
/// `source` with its own first "#version" line, if any, replaced by glslVersionHeader().
std::string withGlslVersion(const char* source);

} // namespace tf
