#include "SceneTestTypes.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using scenetest::Record;
void tf::StructFields<Record>::describe(tf::StructBuilder<Record>& s) {
    s.field("count", &Record::count).field("where", &Record::where).field("marker", &Record::marker);
}

namespace tf {
using scenetest::Holder;
using scenetest::Other;

TF_COMPONENT(Holder, Component) {
    t.field("number", &Holder::number)
        .field("speed", &Holder::speed)
        .field("flag", &Holder::flag)
        .field("label", &Holder::label)
        .field("offset", &Holder::offset)
        .field("tint", &Holder::tint)
        .field("target", &Holder::target)
        .field("peer", &Holder::peer)
        .field("list", &Holder::list)
        .field("mask", &Holder::mask)
        .field("mode", &Holder::mode)
        .field("records", &Holder::records);
}
TF_COMPONENT(Other, Component) { t.field("value", &Other::value); }

namespace {

ProjectSettings testProject() {
    ProjectSettings p;
    p.layers[8] = "Ground";
    p.layers[9] = "Projectile";
    p.scenes = {{"first", "first.json"}, {"second", "second.json"}};
    return p;
}

Json parse(const char* text) {
    auto f = parseJsonText(text, "test");
    EXPECT_TRUE(f.value) << f.error;
    return f.value ? *f.value : Json();
}

struct SceneFixture : ::testing::Test {
    World world;
    SceneManager* scenes = nullptr;
    void SetUp() override {
        auto sm = std::make_unique<SceneManager>(world, testProject());
        scenes = sm.get();
        world.addSystem(std::move(sm));
    }
    std::string load(const char* text) { return scenes->loadDocument(parse(text), "scene.json", 0); }
};

TEST_F(SceneFixture, FieldsReferencesAndTemplatesLoad) {
    auto err = load(R"({
      // comments are allowed
      "templates": {
        "Shell": {"tag": "Enemy", "components": {"Holder": {"number": 3, "target": "#Shell/Core"}},
                  "children": [{"name": "Core", "components": {"Other": {"value": 9}}}]}
      },
      "entities": [
        {"name": "A", "tag": "Player", "layer": "Ground", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": {"Holder": {"number": 42, "speed": 2, "flag": true, "label": "hi", "offset": [1, 0, 0],
                                   "tint": "#ff0000", "target": "B/C", "peer": "B", "list": ["B", "A"],
                                   "mask": ["Ground", "Projectile"], "mode": "Fly",
                                   "records": [{"count": 2, "where": [0, 1, 0], "marker": "B"}]}}},
        {"name": "B", "components": {"Holder": {}}, "children": [{"name": "C"}]},
        {"name": "Copy", "template": "Shell", "position": [5, 0, 0],
         "components": {"Holder": {"speed": 9}}, "overrides": {"Core": {"components": {"Other": {"value": 1}}}}}
      ]
    })");
    ASSERT_EQ(err, "");
    Entity* a = world.findByPath("A");
    Entity* b = world.findByPath("B");
    Entity* c = world.findByPath("B/C");
    ASSERT_TRUE(a && b && c);
    auto* h = a->getComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->number, 42);
    EXPECT_FLOAT_EQ(h->speed, 2);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(h->target.get(), c);
    EXPECT_EQ(h->peer.get(), b->getComponent<Holder>());
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[1].get(), a);
    EXPECT_EQ(h->mask.value, (1u << 8) | (1u << 9));
    EXPECT_EQ(h->mode, scenetest::Mode::Fly);
    ASSERT_EQ(h->records.size(), 1u);
    EXPECT_EQ(h->records[0].marker.get(), b);
    EXPECT_EQ(a->layer(), 8);
    EXPECT_NEAR(a->transform().forward().x, 1, 1e-5);
    EXPECT_EQ(h->awakes, 1);

    Entity* copy = world.findByPath("Copy");
    ASSERT_TRUE(copy);
    auto* ch = copy->getComponent<Holder>();
    EXPECT_EQ(ch->number, 3);
    EXPECT_FLOAT_EQ(ch->speed, 9);
    EXPECT_EQ(ch->target.get(), world.findByPath("Copy/Core")) << "template-internal reference is remapped";
    EXPECT_EQ(world.findByPath("Copy/Core")->getComponent<Other>()->value, 1);
    EXPECT_EQ(world.findWithTag("Enemy"), copy) << "templates themselves are never active";
    Entity* shell = world.findByPath("#Shell");
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->activeInHierarchy());
    EXPECT_EQ(shell->getComponent<Holder>()->awakes, 0);
}

TEST_F(SceneFixture, BadScenesAreRefusedWithOneNamedMessage) {
    ASSERT_EQ(load(R"({"entities": [{"name": "Keep", "components": {"Holder": {}}}]})"), "");
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"entities": [{"name": "A", "components": {"Nope": {}}}]})", "entity 'A': unknown component 'Nope'"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"numbr": 1}}}]})",
         "entity 'A': component 'Holder': unknown field 'numbr'"},
        {R"({"entities": [{"name": "A", "children": [{"name": "B", "components": {"Holder": {"number": "x"}}}]}]})",
         "entity 'A/B': component 'Holder': field 'number': expected an integer, got text"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"target": "Missing/Path"}}}]})",
         "entity 'A': component 'Holder': field 'target': no entity at path 'Missing/Path'"},
        {R"({"entities": [{"name": "A"}, {"name": "B", "components": {"Holder": {"peer": "A"}}}]})",
         "field 'peer': entity 'A' has no Holder component"},
        {R"({"entities": [{"name": "A", "template": "Ghost"}]})", "entity 'A': no template 'Ghost'"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"mode": "Swim"}}}]})",
         "field 'mode': unknown value \"Swim\""},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"mask": ["Sky"]}}}]})",
         "field 'mask': unknown layer \"Sky\""},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"records": [{"count": 1.5}]}}}]})",
         "field 'records': element 0: field \"count\": expected an integer"},
        {R"({"entities": [{"name": "A", "layer": "Sky"}]})", "entity 'A': field 'layer'"},
        {R"({"entities": [{"name": "A", "colour": 1}]})", "entity 'A': unknown key \"colour\""},
        {R"({"entities": {}})", "expected \"entities\""},
    };
    for (auto& c : cases) {
        LogCapture log;
        std::string err = load(c.text);
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        EXPECT_EQ(err.rfind("scene.json: ", 0), 0u) << err;
        EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1) << c.text;
        // The current scene carries on, and nothing of the refused one stays.
        EXPECT_TRUE(world.findByPath("Keep")) << c.text;
        EXPECT_FALSE(world.findByPath("A")) << c.text;
        EXPECT_EQ(world.entityCount(), 1u) << c.text;
    }
}

TEST(ContentFile, MalformedJsonNamesLineAndColumn) {
    auto f = parseJsonText("{\n  \"entities\": [,]\n}", "bad.json");
    EXPECT_FALSE(f.value);
    EXPECT_NE(f.error.find("bad.json: line 2, column"), std::string::npos) << f.error;
    auto missing = readJsonFile("/nonexistent/scene.json");
    EXPECT_NE(missing.error.find("no such file"), std::string::npos);
}

TEST_F(SceneFixture, LoadsApplyAfterTheFrameAndPersistentEntitiesStay) {
    auto dir = std::filesystem::temp_directory_path() / ("tf_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "first.json") << R"({"entities": [{"name": "One"}, {"name": "Keeper", "persistent": true}]})";
    std::ofstream(dir / "second.json") << R"({"entities": [{"name": "Two"}]})";
    ProjectSettings p = testProject();
    p.contentDir = dir;
    World w;
    auto sm = std::make_unique<SceneManager>(w, p);
    SceneManager& m = *sm;
    w.addSystem(std::move(sm));
    ASSERT_EQ(m.loadNow("first"), "");
    EXPECT_TRUE(w.findByPath("One"));

    ASSERT_TRUE(m.loadScene(1));
    EXPECT_TRUE(w.findByPath("One")) << "the switch waits for the next frame";
    w.frame(1 / 60.f);
    EXPECT_FALSE(w.findByPath("One"));
    EXPECT_TRUE(w.findByPath("Two"));
    EXPECT_TRUE(w.findByPath("Keeper")) << "persistent entities survive";
    EXPECT_EQ(m.activeIndex(), 1);

    ASSERT_TRUE(m.loadSceneAsync(0));
    m.waitForBackground();
    w.frame(1 / 60.f);
    EXPECT_TRUE(w.findByPath("One"));
    EXPECT_FALSE(w.findByPath("Two"));

    LogCapture log;
    EXPECT_FALSE(m.loadScene(7));
    EXPECT_TRUE(log.contains("no scene with index 7"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tf
