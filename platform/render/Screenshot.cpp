/*
 * Reads the framebuffer bound for drawing into memory and writes RGBA pixels out as PNG. The rows
 * are flipped once, at capture, so that lookup and writing can both count from the top.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"

#include "platform/render/GlApi.h"
#include <stb_image_write.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tf {

glm::u8vec4 PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    // The size fields are public and may promise more pixels than the buffer holds, so the index
    // is checked too. In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    if (i + 3 >= rgba.size()) return glm::u8vec4(0);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

PixelImage captureFramebuffer(int width, int height) {
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Rows must be packed without gaps to match the stride below; an alignment of 8 would pad odd
    // widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint drawFbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    // glReadPixels takes its pixels from the read binding, which can differ from the draw binding.
    // It stays changed after the call.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
    // A framebuffer object has no back buffer, only attachments.
    glReadBuffer(drawFbo == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows start at the bottom; images start at the top.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> row(stride);
    // Swaps rows from both ends inwards. With a height of 5, rows 0 and 4, then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + stride * y;
        std::uint8_t* b = image.rgba.data() + stride * (height - 1 - y);
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return image;
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        log::error("screenshot: nothing to write to ", path, " (empty image)");
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // With an error code this does not throw. A failure here shows when the write itself fails,
    // and its message is then added to the log line.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        log::error("screenshot: cannot write ", path, ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    log::info("screenshot: wrote ", path, " (", width, "x", height, ")");
    return true;
}

bool writePng(const std::string& path, const PixelImage& image) {
    // Catches a buffer too short for its stated size. A default image of 0x0 passes this test and
    // is turned down by the other overload.
    if (image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
        log::error("screenshot: nothing to write to ", path, " (empty image)");
        return false;
    }
    return writePng(path, image.width, image.height, image.rgba.data());
}

} // namespace tf
