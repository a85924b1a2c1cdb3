#pragma once
// Private to platform/render: the GLSL sources of the renderer's passes, written in the
// common ground of GLSL 3.30 and GLSL ES 3.00. GlProgram puts the running GL's version
// line (and ES precisions) in place of their first line.
namespace tf::shaders {

extern const char* const meshVertex;
extern const char* const meshFragment;
extern const char* const shadowVertex;
extern const char* const shadowFragment;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const particleVertex;
extern const char* const particleFragment;

} // namespace tf::shaders
