#pragma once
// Frame step 8: turns the scene into a RenderFrame and draws it, then draws the UI.
//
// What it reads, each frame:
//  - every enabled MeshRenderer on an active entity: its primitive at unit size (box and
//    plane 1 x 1, sphere, cylinder and cone 1 across and 1 tall, capsule 1 across and 2
//    tall) under the entity's world transform; one material per distinct colour, emissive
//    and unlit (minimapOnly ones are drawn by cameras with a target texture only);
//  - the first enabled Light on an active entity as the sun, shining along its forward
//    (+z); the default sun when there is none;
//  - every enabled Camera on an active entity, in increasing depth: the engine looks along
//    +z, its viewport is measured from the bottom-left corner of the screen, and a camera
//    with a targetTexture draws into the render target of that name (made on first use,
//    square), which a UI Image shows by naming it as its sprite (the minimap);
//    with no camera the screen is cleared to black;
//  - the particles of every playing ParticleSystem on an active entity;
//  - the sky, fog and ambient light from the active scene's settings (see SceneLook.h);
//  - the current graphics quality level of the project's table (QualitySettings.h): shadows
//    and their map size, view distance, particle budget, fog (always ending before the
//    screen cameras' far plane), render scale and anti-aliasing.
// The UI draw list (UiSystem::collectDrawList) is then drawn over the frame with Dear
// ImGui (see UiPainter.h), with the scene's touch controls on top while they show. Over a
// round "minimap" image go the markers of the scene's MiniMap (see MapIconLayout.h), and
// over everything the ad networks' overlay, when the world has them (AdOverlayPainter.h).
//
// The engine's world is left-handed and the renderer's right-handed: the frame holds the
// world mirrored in z (positions, directions and matrices), so that what stands on a
// camera's right is drawn on the right.
//
// Without a window (tests) the system only builds frames: render targets then get ids
// from a counter and nothing is drawn.
#include "platform/core/WorldSystem.h"
#include "platform/graphics/QualitySettings.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/SceneLook.h"
#include "platform/ui/UiDrawItem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class Window;
class Renderer;
class UiPainter;
class AdOverlayPainter;
class MeshRenderer;

class RenderSystem : public WorldSystem {
  public:
    RenderSystem();
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Starts drawing into the window (its GL context must be current). False, logged, when
    /// the renderer cannot start; the system then only builds frames.
    bool attach(Window& window);
    /// Lets go of the GL objects while the window's context still lives.
    void detach();
    bool attached() const { return renderer_ != nullptr; }

    void render(World& world) override;
    void sceneBuilt(World& world, const SceneInfo& scene) override;

    /// Fills frame() from the world (no GL needed).
    const RenderFrame& buildFrame(World& world);
    const RenderFrame& frame() const { return frame_; }

    /// The render target of a camera's targetTexture, made on first use; kScreen (logged
    /// once) when it cannot be made.
    RenderTargetId targetNamed(const std::string& name);
    /// The target's texture for Dear ImGui, or null when no camera has made it.
    void* uiTextureNamed(const std::string& name) const;
    /// Side of the square render targets made from now on, in pixels (default 512).
    void setTargetSize(int pixels) { targetSize_ = pixels; }

    /// The project's quality table (read on first use).
    const std::vector<QualitySettings>& qualityTable(World& world);
    /// The table as drawn here: without anti-aliasing where the renderer leaves it out.
    std::vector<QualitySettings> qualityTableAsDrawn(World& world);
    /// What the frame-time governor takes off the level in force: its render scale down to
    /// `scalePercent` of its own, no anti-aliasing, no shadows (FrameGovernor.h).
    void setQualityCuts(int scalePercent, bool noAntiAliasing, bool noShadows) {
        cutScale_ = float(scalePercent) / 100.f;
        cutAntiAliasing_ = noAntiAliasing;
        cutShadows_ = noShadows;
    }

    /// Draw the keyboard and controller focus (the input devices say when it is in use).
    void setShowFocus(bool on) { showFocus_ = on; }

    MeshLibrary& meshes() { return meshes_; }
    MaterialLibrary& materials() { return materials_; }
    Renderer* renderer() { return renderer_.get(); }

  private:
    void readLook(World& world);
    const QualitySettings& quality(World& world);
    void applyQuality(World& world);
    MeshId meshFor(const MeshRenderer& m);
    MaterialId materialFor(const MeshRenderer& m);
    void addCameras(World& world);
    void drawUi(World& world);
    void drawUiItems(World& world, const std::vector<UiDrawItem>& items);

    MeshLibrary meshes_;
    MaterialLibrary materials_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<AdOverlayPainter> adPainter_;
    Window* window_ = nullptr;
    RenderFrame frame_;
    SceneLook look_;
    bool lookDirty_ = true;
    std::map<std::uint64_t, MaterialId> materialCache_; // packed colour key -> material
    std::map<std::string, RenderTargetId> targets_;
    RenderTargetId nextFakeTarget_ = 1;
    int targetSize_ = 512;
    bool showFocus_ = false;
    std::vector<QualitySettings> quality_; // the project's table, read on first use
    bool qualityRead_ = false;
    float cutScale_ = 1;
    bool cutAntiAliasing_ = false, cutShadows_ = false;
};

} // namespace tf
