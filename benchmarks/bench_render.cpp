// Renders a scene of 500 objects made of 10 meshes and 5 materials offscreen. Batching
// should issue one draw call per distinct mesh-material pair in the camera pass, so the
// ratio of draw calls to pairs stays near 1 however many objects share them.
//
// With a display (DISPLAY set): the gameplay scene at level 12 in a 1280x720 window at each
// quality level of the project, pinned, for kWindowFrames frames: the median frame after the
// first second, one FIGURE line per level (render_level12_<level>_ms), and RATIO
// render_full_vs_minimal, the richest level's median against the plainest's.
#include "BenchMain.h"

#include "app/GameHost.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Presentation.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/store/Store.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

namespace {

// Members are destroyed in reverse order, so the renderer also goes before the two libraries it
// was built from. A null renderer marks a failed set-up, with the reason in whyNot.
struct Scene {
    std::unique_ptr<tf::Window> window;
    tf::MeshLibrary meshes;
    tf::MaterialLibrary materials;
    std::unique_ptr<tf::Renderer> renderer; // after the window: goes first
    tf::RenderFrame frame;
    std::string whyNot;
    std::size_t pairs = 0;
};

void setUp(Scene& sc) {
    // The final 0 keeps a driver already set in the environment. This has to run before the window
    // opens, while the choice can still take effect.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    tf::WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.vsync = false;
    o.ui = false;
    sc.window = tf::Window::open(o, &sc.whyNot);
    if (!sc.window) return;
    sc.renderer = std::make_unique<tf::Renderer>(sc.meshes, sc.materials);
    if (!sc.renderer->init()) {
        sc.whyNot = "the renderer cannot start in this GL context";
        // Dropped so that a failed init looks the same to the benchmark as a missing window.
        sc.renderer.reset();
        return;
    }
    tf::MeshLibrary& m = sc.meshes;
    const tf::MeshId meshes[10] = {
        m.box(),        m.sphere(),    m.capsule(), m.cylinder(),          m.cone(),
        m.sphere(6, 4), m.cylinder(6), m.cone(5),   m.capsule(0.2f, 1.0f), m.sphere(10, 8, false)};
    tf::MaterialId mats[5];
    for (int i = 0; i < 5; ++i)
        mats[i] = sc.materials.color("bench" + std::to_string(i), {0.2f + 0.15f * i, 0.5f, 0.8f - 0.1f * i});
    sc.frame.cameras.push_back(tf::RenderCamera::lookingAt({0.0f, 28.0f, 34.0f}, {0.0f, 0.0f, -4.0f}));
    sc.frame.items.push_back(
        {m.plane(), mats[0], glm::scale(glm::mat4(1.0f), glm::vec3(200.0f, 1.0f, 200.0f))});
    // Starts with the ground's pair, so the count is at least 1 once set-up succeeds and can be
    // divided by.
    std::set<std::pair<tf::MeshId, tf::MaterialId>> distinct{{m.plane(), mats[0]}};
    for (int i = 0; i < 499; ++i) {
        glm::vec3 at(static_cast<float>(i % 25) * 1.6f - 19.0f, 0.5f,
                     static_cast<float>(i / 25) * 1.6f - 20.0f);
        // Adding i / 10 shifts the material by one every ten objects: mesh 0 gets material 0 at i
        // = 0 and material 1 at i = 10. With i alone, each mesh would keep one material. Ten
        // distinct meshes and five materials thus give 50 pairs, 51 with the ground.
        tf::DrawItem item{meshes[i % 10], mats[(i / 10 + i) % 5], glm::translate(glm::mat4(1.0f), at)};
        sc.frame.items.push_back(item);
        distinct.insert({item.mesh, item.material});
    }
    sc.pairs = distinct.size();
}

Scene& scene() {
    static Scene s;
    // The static initializer runs setUp once, however often the benchmark function is entered; a
    // failure is kept, not retried.
    static bool ready = (setUp(s), true);
    (void)ready;
    return s;
}

void BM_RenderFrame(benchmark::State& state) {
    Scene& s = scene();
    if (!s.renderer) {
        static bool said = false;
        if (!said) std::printf("render: skipped, no GL context can be made here (%s)\n", s.whyNot.c_str());
        said = true;
        state.SkipWithError("no GL context");
        return;
    }
    glm::ivec2 size = s.window->drawableSize();
    for (auto _ : state) {
        s.renderer->render(s.frame, size.x, size.y);
        glFinish(); // count the GPU's work, not just the submission
    }
    const tf::RenderStats& st = s.renderer->stats();
    state.counters["draw_calls"] = st.mainDrawCalls;
    state.counters["pairs"] = static_cast<double>(s.pairs);
    state.counters["instances"] = st.instances;
    tfbench::setCountRatio("render_batching",
                           static_cast<double>(st.mainDrawCalls) / static_cast<double>(s.pairs), 1.2);
}
// Enough frames that the plainest level, at a few milliseconds a frame, still has a second or
// more of them after the first.
constexpr int kWindowFrames = 600;

/// The median frame (ms) of level 12 in a window at quality `level`; 0 when none opens.
double levelInWindow(int level, std::string& name) {
    tf::log::setLevel(tf::LogLevel::Error);
    auto store = tf::Store::openInMemory();
    store->setInt("currentLevel", 12);
    store->setInt("graphicsQuality", level); // the player's pin: the scene keeps this level
    tf::HostConfig config;
    config.contentDir = tf::defaultContentDir();
    std::string error;
    auto host = tf::GameHost::create(config, store.get(), error);
    if (!host || !host->scenes->loadNow("game").empty()) return 0;
    const auto& names = host->world.app().qualityNames();
    name = level < int(names.size()) ? names[size_t(level)] : "";
    tf::FrameTimes times;
    times.skipFirst(1.0);
    tf::PresentationOptions p;
    p.frames = kWindowFrames;
    p.frameTimes = &times;
    p.qualityPinned = [] { return true; };
    tf::WindowedRunner runner = tf::windowedRunner();
    if (!runner || !runner(host->world, p).opened) return 0;
    const double ms = times.percentile(0.5);
    if (ms <= 0) std::printf("render: level %d drew no frame after its first second\n", level);
    return ms;
}

void BM_Level12InWindow(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display");
        return;
    }
    const int level = int(state.range(0));
    double ms = 0;
    std::string name;
    for (auto _ : state) {
        ms = levelInWindow(level, name);
        state.SetIterationTime(ms / 1e3);
    }
    if (ms <= 0) return;
    static double first = 0, last = 0;
    std::string key = name;
    for (char& c : key) c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    tfbench::setFigure("render_level12_" + key + "_ms", ms, "ms per frame (median, 1280x720 window)");
    if (level == 0) first = ms;
    last = ms;
    if (first > 0 && level == 5) tfbench::setCountRatio("render_full_vs_minimal", first / last, 2.5);
}
// Before the offscreen benchmark, whose choice of video driver would otherwise stand.
BENCHMARK(BM_Level12InWindow)->DenseRange(0, 5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

} // namespace

TF_BENCH_MAIN()
