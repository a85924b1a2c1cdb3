#pragma once
// Private to platform/render: the GLSL 3.30 sources of the renderer's passes.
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
