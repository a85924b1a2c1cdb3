/*
 * Feeds small JSON documents to SceneManager and compares the resulting World, or the returned
 * error text, with what the document asked for. Holder, Other and Checked are registered as
 * components so that JSON can set their fields by name. The fixtures hand a SceneManager to their
 * World and keep a raw pointer for loading; a load returns an empty string on success and a
 * message otherwise. SharedTemplates adds a temporary content folder, whose templates have to be
 * written before the scene that uses them is loaded. The ContentFile tests call the file readers
 * directly, without a World.
 */
#include "SceneTestTypes.h"
#include "platform/anim/AnimatorControllerFile.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using scenetest::Record;
// Lets the objects inside Holder's "records" list be read member by member. The strings are the
// JSON keys, and they also appear in messages such as `field "count": expected an integer`.
void tf::StructFields<Record>::describe(tf::StructBuilder<Record>& s) {
    s.field("count", &Record::count).field("where", &Record::where).field("marker", &Record::marker);
}

namespace tf {
using scenetest::Holder;
using scenetest::Other;

// The registered strings, not the C++ member names, are what a scene may write: "numbr" is refused
// because no field is registered under it. Renaming one means changing the scenes and the expected
// messages below as well.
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

// The layer slots and the scene order both matter to the tests. "Ground" in slot 8 becomes mask
// bit 1 << 8, and loadScene(1) means "second" because that entry comes second in the list.
ProjectSettings testProject() {
    ProjectSettings p;
    p.layers[8] = "Ground";
    p.layers[9] = "Projectile";
    p.scenes = {{"first", "first.json"}, {"second", "second.json"}};
    return p;
}

// A parse failure is recorded without ending the test, because a function that returns a value
// cannot use ASSERT. The caller then goes on with an empty Json.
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
        // The pointer is taken before the move below empties sm. The World owns the manager from
        // then on, so scenes must not be used after world is gone.
        scenes = sm.get();
        world.addSystem(std::move(sm));
    }
    // The name passed here is what error messages start with, which the refusal tests rely on when
    // they look for the "scene.json: " prefix.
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
    // Stops here on failure, since the lookups below would otherwise dereference null pointers.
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
    // Six hex digits give no alpha, so it comes out as 1.
    EXPECT_EQ(h->tint, (Color{1, 0, 0, 1}));
    // A is listed before B, so "B/C" does not exist yet when A's fields are read. The reference
    // can only be filled in once the entities have been created.
    EXPECT_EQ(h->target.get(), c);
    // The JSON gives only the entity path "B"; the field's type selects the Holder component on
    // that entity.
    EXPECT_EQ(h->peer.get(), b->getComponent<Holder>());
    ASSERT_EQ(h->list.size(), 2u);
    EXPECT_EQ(h->list[1].get(), a);
    // Layer names turn into bits by slot: 8 gives 256 and 9 gives 512, so the mask is 768.
    EXPECT_EQ(h->mask.value, (1u << 8) | (1u << 9));
    EXPECT_EQ(h->mode, scenetest::Mode::Fly);
    ASSERT_EQ(h->records.size(), 1u);
    EXPECT_EQ(h->records[0].marker.get(), b);
    EXPECT_EQ(a->layer(), 8);
    // A turn of 90 degrees about y brings the forward direction onto +x; the tolerance absorbs the
    // rounding of the trigonometry.
    EXPECT_NEAR(a->transform().forward().x, 1, 1e-5);
    EXPECT_EQ(h->awakes, 1);

    Entity* copy = world.findByPath("Copy");
    ASSERT_TRUE(copy);
    auto* ch = copy->getComponent<Holder>();
    // The entity sets only speed, so number keeps the template's 3. Component values merge field
    // by field and do not replace the whole component.
    EXPECT_EQ(ch->number, 3);
    EXPECT_FLOAT_EQ(ch->speed, 9);
    EXPECT_EQ(ch->target.get(), world.findByPath("Copy/Core")) << "template-internal reference is remapped";
    // The template gives Core a value of 9; the override, addressed by the child's path below the
    // copy, changes it to 1 for this copy.
    EXPECT_EQ(world.findByPath("Copy/Core")->getComponent<Other>()->value, 1);
    // The copy inherits the tag from Shell, so both carry "Enemy". Getting the copy back shows
    // that the search passes over the inactive template.
    EXPECT_EQ(world.findWithTag("Enemy"), copy) << "templates themselves are never active";
    // A leading '#' addresses the template itself, not an entity built from it.
    Entity* shell = world.findByPath("#Shell");
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->activeInHierarchy());
    EXPECT_EQ(shell->getComponent<Holder>()->awakes, 0);
}

TEST_F(SceneFixture, BadScenesAreRefusedWithOneNamedMessage) {
    // Keep is the current scene for the whole table. Every refused load has to leave it in place,
    // so it must load without error first.
    ASSERT_EQ(load(R"({"entities": [{"name": "Keep", "components": {"Holder": {}}}]})"), "");
    // Each expected text is a fragment of the message, which lets a case check only the part it is
    // about. Several numbers are chosen so that a narrowing cast would hide the mistake:
    // 4294967304 is 2^32 + 8 and would wrap to layer 8, a valid one, while 18446744073709551615
    // would become -1. The value -2147483649 is one below the smallest 32-bit integer, and 1e39
    // lies beyond the largest float, about 3.4e38.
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
        // Values past what the field's type holds are refused, not wrapped or made infinite.
        {R"({"entities": [{"name": "A", "components": {"Holder": {"speed": 1e39}}}]})",
         "field 'speed': number 1e+39 is outside the float range"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"offset": [0, -1e39, 0]}}}]})",
         "field 'offset': element 1: number -1e+39 is outside the float range"},
        {R"({"entities": [{"name": "A", "scale": 1e39}]})", "field 'scale': number 1e+39 is outside"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"number": 18446744073709551615}}}]})",
         "field 'number': integer 18446744073709551615 out of 32-bit range"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"number": -2147483649}}}]})",
         "field 'number': integer -2147483649 out of 32-bit range"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"mask": 18446744073709551615}}}]})",
         "field 'mask': layer mask out of 32-bit range"},
        {R"({"entities": [{"name": "A", "layer": 4294967304}]})", "field 'layer': 4294967304 is not a layer"},
        {R"({"entities": [{"name": "A", "layer": 18446744073709551615}]})", "field 'layer': 18446744073709551615"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"tint": "#-1-1-1"}}}]})",
         "field 'tint': colour \"#-1-1-1\" is not #rrggbb"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"tint": "# 1 2 3"}}}]})",
         "field 'tint': colour \"# 1 2 3\" is not #rrggbb"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"tint": "#12345g"}}}]})", "is not #rrggbb"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"records": [{"where": [1e39, 0, 0]}]}}}]})",
         "field 'records': element 0: field \"where\": element 0: number 1e+39 is outside the float range"},
        // Values a field's meaning bounds are refused with the range.
        {R"({"entities": [{"name": "A", "components": {"Holder": {"tint": [1.5, 0, 0]}}}]})",
         "field 'tint': channel r is 1.5, outside the range 0 to 1"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"tint": [0, 0, 0, -0.25]}}}]})",
         "field 'tint': channel a is -0.25, outside the range 0 to 1"},
        {R"({"entities": [{"name": "A", "components": {"Camera": {"fieldOfView": 180}}}]})",
         "fieldOfView is 180: it must be more than 0 and less than 180 degrees"},
        {R"({"entities": [{"name": "A", "components": {"Camera": {"fieldOfView": 0}}}]})",
         "fieldOfView is 0: it must be more than 0 and less than 180 degrees"},
        {R"({"entities": [{"name": "A", "components": {"Image": {"fillAmount": 1.5}}}]})",
         "fillAmount is 1.5, outside the range 0 to 1"},
        {R"({"entities": [{"name": "A", "components": {"Image": {"fillAmount": -1}}}]})",
         "fillAmount is -1, outside the range 0 to 1"},
        // A name that is not text says so.
        {R"({"entities": [{"name": 5}]})", "entity under '(scene)': field 'name': expected text, got an integer"},
        {R"({"entities": [{"name": "A", "children": [{"name": "a/b"}]}]})",
         "entity under 'A': field 'name': expected a name without '/', got \"a/b\""},
    };
    for (auto& c : cases) {
        // A new capture for each case starts the error count from zero, so the check for exactly
        // one error is not affected by earlier cases.
        LogCapture log;
        std::string err = load(c.text);
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(err.rfind("scene.json: ", 0), 0u) << err;
        EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1) << c.text;
        // The current scene carries on, and nothing of the refused one stays.
        EXPECT_TRUE(world.findByPath("Keep")) << c.text;
        // The scenes that name their top entity call it "A", so finding it would mean a refused
        // document had been partly applied.
        EXPECT_FALSE(world.findByPath("A")) << c.text;
        // The one entity is Keep. The count also catches leftovers under other names, such as
        // children or templates.
        EXPECT_EQ(world.entityCount(), 1u) << c.text;
    }
}

TEST_F(SceneFixture, DeepNestingIsRefusedBeforeItCanOverflowTheStack) {
    // Children 50,000 levels deep, built in memory (no parser limit on the way).
    Json doc = Json::object();
    // level points at the array that holds the next entity to fill in, starting with the scene's
    // top-level list.
    Json* level = &doc["entities"];
    *level = Json::array({Json::object()});
    // Each pass names the single entity in the current array, gives it a children array with one
    // empty object and steps into that array. The address is taken after both keys are set, so
    // adding a key cannot move what level points to.
    for (int i = 0; i < 50000; ++i) {
        Json& e = (*level)[0];
        e["name"] = "E";
        e["children"] = Json::array({Json::object()});
        level = &e["children"];
    }
    // The document goes straight to loadDocument, so the loader's own limit of 100 levels is what
    // stops it, not the parser's limit of 256.
    std::string err = scenes->loadDocument(doc, "deep.json", 0);
    EXPECT_NE(err.find("children nest deeper than 100 levels"), std::string::npos) << err;
    EXPECT_EQ(world.entityCount(), 0u);

    // Lists 200,000 deep in one field never reach the parser.
    std::string text = R"({"entities": [{"name": "A", "components": {"Holder": {"list": )" +
                       std::string(200000, '[') + std::string(200000, ']') + "}}}]}";
    // Calls the parser itself because a failure is wanted here; the parse helper would report it
    // as a test failure.
    auto f = parseJsonText(text, "deep.json");
    EXPECT_FALSE(f.value);
    // The column follows from the text: 62 characters come before the brackets and already open 5
    // levels. Another 251 brackets reach the limit of 256, and the 252nd goes past it, at column
    // 62 + 252 = 314. Changing the text before the brackets changes this number.
    EXPECT_NE(f.error.find("deep.json: line 1, column 314: lists and objects nest deeper than 256 levels"),
              std::string::npos)
        << f.error;
    // At the limit it parses.
    EXPECT_TRUE(parseJsonText(std::string(256, '[') + std::string(256, ']'), "ok.json").value);
}

TEST(ContentFile, MalformedJsonNamesLineAndColumn) {
    auto f = parseJsonText("{\n  \"entities\": [,]\n}", "bad.json");
    EXPECT_FALSE(f.value);
    // The check ends at the word "column", leaving the exact column open.
    EXPECT_NE(f.error.find("bad.json: line 2, column"), std::string::npos) << f.error;
    auto missing = readJsonFile("/nonexistent/scene.json");
    EXPECT_NE(missing.error.find("no such file"), std::string::npos);
    // Brackets inside strings and comments do not count as nesting.
    EXPECT_TRUE(parseJsonText("// " + std::string(300, '[') + "\n{\"a\": \"" + std::string(300, '{') + "\"}", "c").value);
}

// Each folder carries the name of the file a reader is about to open, so the path exists but
// cannot be read as a file. The three readers are expected to use the same wording for it.
TEST(ContentFile, AFolderWhereAFileShouldBeIsNamedAsSuch) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path / "project.json");
    std::filesystem::create_directories(dir.path / "scene.json");
    std::filesystem::create_directories(dir.path / "controllers.json");
    EXPECT_EQ(readJsonFile(dir.path / "scene.json").error, (dir.path / "scene.json").string() + ": is a folder, not a file");
    ProjectLoad project = loadProjectSettings(dir.path / "project.json");
    EXPECT_FALSE(project.settings);
    EXPECT_NE(project.error.find("project.json: is a folder, not a file"), std::string::npos) << project.error;
    LogCapture log;
    auto controllers = loadAnimatorControllers(dir.path / "controllers.json");
    EXPECT_NE(controllers.error.find("controllers.json: is a folder, not a file"), std::string::npos)
        << controllers.error;
}

// A component whose content check refuses a negative value.
struct Checked : Component {
    int value = 0;
    // An empty string means the value is accepted. Other text becomes the end of the load error,
    // after the entity path and the component name.
    static std::string validate(const Checked& c) {
        return c.value < 0 ? "value is " + std::to_string(c.value) : std::string();
    }
};
// Adds no field and no check of its own, so a refusal of this type can only come from the check
// registered for Checked.
struct CheckedChild : Checked {};
TF_COMPONENT(Checked, Component) { t.field("value", &Checked::value).check(&Checked::validate); }
TF_COMPONENT(CheckedChild, Checked) {}

// The last load has -1 in template T and 1 in the entity built from it. It succeeds only if the
// check sees the merged value and leaves the template alone.
TEST_F(SceneFixture, ContentChecksRunAfterReferencesResolveAndNameTheEntity) {
    EXPECT_EQ(load(R"({"entities": [{"name": "A", "components": {"Checked": {"value": 2}}}]})"), "");
    EXPECT_EQ(load(R"({"entities": [{"name": "A", "children": [{"name": "B",
                 "components": {"CheckedChild": {"value": -3}}}]}]})"),
              "scene.json: entity 'A/B': component 'CheckedChild': value is -3")
        << "a base class's check runs on derived types";
    // Templates are models: only the scene's own entities are checked.
    EXPECT_EQ(load(R"({"templates": {"T": {"components": {"Checked": {"value": -1}}}},
                      "entities": [{"name": "A", "template": "T", "components": {"Checked": {"value": 1}}}]})"),
              "");
}

// The first list has four entries and the second has one, so a reference still aimed at the old
// third element would have no place to go. Both loads of the field must end with the second list
// alone.
TEST_F(SceneFixture, OverridingOneListTwiceKeepsTheLastValue) {
    // "C" and "C/" name the same child: the second read replaces the list the first one
    // recorded references into.
    auto err = load(R"({
      "templates": {"T": {"children": [{"name": "C", "components": {"Holder": {}}}]}},
      "entities": [
        {"name": "X"}, {"name": "Y"},
        {"name": "A", "template": "T", "overrides": {
          "C": {"components": {"Holder": {"list": ["X", "X", "X", "X"], "records": [{"marker": "X"}]}}},
          "C/": {"components": {"Holder": {"list": ["Y"], "records": [{"marker": "Y"}, {"marker": "Y"}]}}}}}
      ]})");
    ASSERT_EQ(err, "");
    auto* h = world.findByPath("A/C")->getComponent<Holder>();
    Entity* y = world.findByPath("Y");
    // One element, not five: the later list replaces the earlier one and is not appended to it.
    ASSERT_EQ(h->list.size(), 1u);
    EXPECT_EQ(h->list[0].get(), y);
    ASSERT_EQ(h->records.size(), 2u);
    // Looks at the second record, which exists only in the later list, so its marker must have
    // been resolved from that list.
    EXPECT_EQ(h->records[1].marker.get(), y);
}

struct SharedTemplates : SceneFixture {
    testsupport::TempDir dir;
    // Replaces the base SetUp without calling it, because the content folder has to be in the
    // settings before the manager is built and the World should hold just one manager.
    void SetUp() override {
        ProjectSettings p = testProject();
        p.contentDir = dir.path;
        auto sm = std::make_unique<SceneManager>(world, p);
        scenes = sm.get();
        world.addSystem(std::move(sm));
        // Opening an output file does not create its folder, so this has to exist before write is
        // used.
        std::filesystem::create_directories(dir.path / "templates");
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a load reads it.
    void write(const std::string& name, const char* text) {
        std::ofstream(dir.path / "templates" / (name + ".json")) << text;
    }
};

TEST_F(SharedTemplates, SceneTemplatesComeFirstThenTheSharedFolder) {
    write("Shell", R"(// a shared model
      {"tag": "Enemy", "components": {"Holder": {"number": 3, "target": "#Shell/Core", "peer": "#Shell"}},
       "children": [{"name": "Core", "components": {"Other": {"value": 9}}}]})");
    // The same name exists in the scene with value 2; B shows which of the two was used.
    write("Local", R"({"components": {"Other": {"value": 1}}})");
    auto err = load(R"({
      "templates": {"Local": {"components": {"Other": {"value": 2}}}},
      "entities": [
        {"name": "A", "template": "Shell", "components": {"Holder": {"speed": 4}},
         "overrides": {"Core": {"components": {"Other": {"value": 5}}}}},
        {"name": "B", "template": "Local"},
        {"name": "C", "components": {"Holder": {"target": "#Shell/Core"}}}
      ]})");
    ASSERT_EQ(err, "");
    auto* h = world.findByPath("A")->getComponent<Holder>();
    EXPECT_EQ(h->number, 3);
    EXPECT_FLOAT_EQ(h->speed, 4);
    EXPECT_EQ(h->target.get(), world.findByPath("A/Core"));
    // "#Shell" names the template's root, so in the copy it becomes a reference to the copy's own
    // Holder.
    EXPECT_EQ(h->peer.get(), h);
    EXPECT_EQ(world.findByPath("A/Core")->getComponent<Other>()->value, 5);
    EXPECT_EQ(world.findByPath("B")->getComponent<Other>()->value, 2) << "the scene's own template wins";
    // C is not built from Shell, so its reference is not remapped and stays on the model's own
    // child.
    EXPECT_EQ(world.findByPath("C")->getComponent<Holder>()->target.get(), world.findByPath("#Shell/Core"));
}

// Part comes from Base, yet Derived refers to it by its own name, "#Derived/Part". A reference
// therefore has to be moved along at each step, from Base to Derived to Again to the entity.
TEST_F(SharedTemplates, ATemplateBuiltFromAnotherKeepsItsOwnReferences) {
    write("Base", R"({"components": {"Holder": {"target": "#Base/Part"}}, "children": [{"name": "Part"}]})");
    // Listed before the template it is built from, and referring to parts of both.
    auto err = load(R"({
      "templates": {
        "Derived": {"template": "Base", "components": {"Holder": {"peer": "#Derived"}},
                    "children": [{"name": "Extra", "components": {"Holder": {"target": "#Derived/Part"}}}]},
        "Again": {"template": "Derived"}
      },
      "entities": [{"name": "D", "template": "Derived"}, {"name": "G", "template": "Again"}]})");
    ASSERT_EQ(err, "");
    // Covers the template itself, an entity built from it directly and one built through a further
    // template. The references must stay inside whichever root is looked at.
    for (const char* root : {"#Derived", "D", "G"}) {
        SCOPED_TRACE(root);
        std::string r = root;
        Entity* e = world.findByPath(r);
        ASSERT_TRUE(e);
        auto* h = e->getComponent<Holder>();
        EXPECT_EQ(h->target.get(), world.findByPath(r + "/Part"));
        EXPECT_EQ(h->peer.get(), h);
        EXPECT_EQ(world.findByPath(r + "/Extra")->getComponent<Holder>()->target.get(), world.findByPath(r + "/Part"));
    }
    EXPECT_FALSE(world.findByPath("#Derived")->activeInHierarchy()) << "a template built from another stays a model";
}

// Wrong.json exists, and "../templates/Wrong" would lead to it if joined to the folder as a path.
// The expected answer is still that there is no such template, so a template name is not treated
// as a path.
TEST_F(SharedTemplates, BadSharedTemplatesAreRefusedNamingTheirFile) {
    write("Broken", "{\"components\": ");
    write("Wrong", R"({"components": {"Holder": {"number": "x"}}})");
    write("Loop", R"({"template": "Loop"})");
    struct Case {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"entities": [{"name": "A", "template": "Broken"}]})", "template 'Broken': "},
        {R"({"entities": [{"name": "A", "template": "Wrong"}]})", "Wrong.json: entity '#Wrong': component 'Holder'"},
        {R"({"entities": [{"name": "A", "template": "Loop"}]})", "template 'Loop' is built from itself"},
        {R"({"entities": [{"name": "A", "template": "../templates/Wrong"}]})", "no template '../templates/Wrong'"},
        {R"({"entities": [{"name": "A", "components": {"Holder": {"target": "#Nowhere/X"}}}]})",
         "no entity at path '#Nowhere/X'"},
    };
    for (auto& c : cases) {
        std::string err = load(c.scene);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        // Nothing was loaded beforehand, so zero also shows that no model from a refused template
        // was left behind.
        EXPECT_EQ(world.entityCount(), 0u) << c.scene;
    }
}

TEST_F(SceneFixture, LoadsApplyAfterTheFrameAndPersistentEntitiesStay) {
    testsupport::TempDir tmp;
    const std::filesystem::path& dir = tmp.path;
    std::ofstream(dir / "first.json") << R"({"entities": [{"name": "One"}, {"name": "Keeper", "persistent": true}]})";
    std::ofstream(dir / "second.json") << R"({"entities": [{"name": "Two"}]})";
    ProjectSettings p = testProject();
    p.contentDir = dir;
    // Uses a World of its own, since the fixture's manager was built without a content folder.
    World w;
    auto sm = std::make_unique<SceneManager>(w, p);
    // The reference stays valid after the move below, because moving a unique_ptr leaves the
    // object at the same address.
    SceneManager& m = *sm;
    w.addSystem(std::move(sm));
    ASSERT_EQ(m.loadNow("first"), "");
    EXPECT_TRUE(w.findByPath("One"));

    // True means only that the request was accepted; the scene changes when the next frame runs.
    ASSERT_TRUE(m.loadScene(1));
    EXPECT_TRUE(w.findByPath("One")) << "the switch waits for the next frame";
    w.frame(1 / 60.f);
    EXPECT_FALSE(w.findByPath("One"));
    EXPECT_TRUE(w.findByPath("Two"));
    EXPECT_TRUE(w.findByPath("Keeper")) << "persistent entities survive";
    EXPECT_EQ(m.activeIndex(), 1);

    ASSERT_TRUE(m.loadSceneAsync(0));
    // Waits for the background work to finish, so that the single frame below is enough to switch
    // scenes.
    m.waitForBackground();
    w.frame(1 / 60.f);
    EXPECT_TRUE(w.findByPath("One"));
    EXPECT_FALSE(w.findByPath("Two"));

    LogCapture log;
    // The project lists two scenes, so 7 is out of range: the request is refused at once and
    // logged.
    EXPECT_FALSE(m.loadScene(7));
    EXPECT_TRUE(log.contains("no scene with index 7"));
}

} // namespace
} // namespace tf
