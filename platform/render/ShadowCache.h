#pragma once
// Remembers what the shadow map holds, caster by caster (a key made of its mesh and pose, and
// the texels it covers), so that a frame draws again only round the casters that moved, came
// or went since the last one; the whole map only when it is stale as a whole or most of it
// changed. Knows nothing of GL.
#include "platform/render/RenderFrame.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tf {

class ShadowCache {
  public:
    /// Texels [x0, x1) x [y0, y1) of the map, counted from its bottom-left corner.
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        long long area() const { return (long long)(x1 - x0) * (y1 - y0); }
    };
    /// At most this many patches a frame: nearby ones are merged into one.
    static constexpr int kMostPatches = 8;
    /// Past this share of the map's texels, drawing it whole is as cheap.
    static constexpr float kMostShare = 0.4f;

    static std::uint64_t keyOf(MeshId mesh, const glm::mat4& model);

    /// Starts a frame's casters for a map of `mapSize` texels placed by `lightViewProj`
    /// (orthographic); `stale` when what the map holds counts for nothing (placed afresh).
    void begin(const glm::mat4& lightViewProj, int mapSize, bool stale);
    /// One caster in the map: its key and bounding sphere.
    void add(std::uint64_t key, const glm::vec3& centre, float radius);
    /// After the last add: true when the whole map is to be drawn; otherwise patches() are
    /// (none when nothing changed). What the frame added is what the map holds from then on.
    bool finish();
    const std::vector<Rect>& patches() const { return patches_; }
    /// Forgets everything: the next frame draws the whole map.
    void clear();

  private:
    struct Entry {
        int count = 0; // identical casters share a key
        Rect rect;
    };
    void changed(const Rect& r);
    void merge();

    std::unordered_map<std::uint64_t, Entry> held_, next_;
    std::vector<Rect> patches_;
    glm::mat4 lightViewProj_{1.0f};
    int mapSize_ = 0;
    float texelsPerMetre_ = 0.0f;
    bool stale_ = true;
};

} // namespace tf
