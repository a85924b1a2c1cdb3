#pragma once
// Pixels read back from the GPU and written out as PNG files.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

/// RGBA8 pixels, top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    /// (x, y) from the top-left corner; transparent black outside the image.
    glm::u8vec4 pixel(int x, int y) const;
};

/// Reads the framebuffer bound for drawing (the window's back buffer by default: call it
/// after rendering and before Window::swap). Needs a current GL context.
PixelImage captureFramebuffer(int width, int height);

/// Writes RGBA8 pixels (top row first) as a PNG, making the parent folder when missing.
/// False, with one log line naming the file, when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba);
bool writePng(const std::string& path, const PixelImage& image);

} // namespace tf
