// Reflected fields, operations called by name, and messages.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"

#include <limits>

namespace tf::coretest {

// Checks that fields and operations registered for a component type can be listed, read, written
// and called by name. Gadget has setters that leave a visible trace in its fields, a derived type
// adds members of its own, and a listener records the messages it gets. The macro blocks register
// names for these members, and the tests then reach them through the type information, through a
// call on the world or through a message to an entity. Refusals are checked from both sides: the
// value stays unchanged and an error or warning is given.
class Gadget : public Component {
  public:
    int count = 0;
    float speed = 0;
    bool armed = false;
    std::string label;
    EntityRef aim;
    int resets = 0;

    void reset() { ++resets; }
    void setCount(int n) { count = n; }
    void setSpeed(float s) { speed = s; }
    void arm(bool on) { armed = on; }
    void rename(std::string s) { label = std::move(s); }
    void aimAt(EntityRef e) { aim = e; }
};

// Adds one field and one operation, enough to show that lookups on a derived type also find what
// Gadget registered.
class BoostedGadget : public Gadget {
  public:
    float boost = 1;
    void doBoost() { boost *= 2; }
};

// Stores every damage value in order, so a test can tell how often a message arrived as well as
// what it carried.
class HitListener : public Component {
  public:
    std::vector<int> hits;
    void onHit(int damage) { hits.push_back(damage); }
};

// The string is the name that lookups use, and it need not match the C++ name: the method setCount
// is called as "SetCount". The field resets is not registered, so it is missing from the field
// list.
TF_COMPONENT(Gadget, Component) {
    t.field("count", &Gadget::count);
    t.field("speed", &Gadget::speed);
    t.field("armed", &Gadget::armed);
    t.field("label", &Gadget::label);
    t.field("aim", &Gadget::aim);
    t.op("Reset", &Gadget::reset);
    t.op("SetCount", &Gadget::setCount);
    t.op("SetSpeed", &Gadget::setSpeed);
    t.op("Arm", &Gadget::arm);
    t.op("Rename", &Gadget::rename);
    t.op("AimAt", &Gadget::aimAt);
}
// Registers just the members added here, as those of Gadget come in through the base type.
TF_COMPONENT(BoostedGadget, Gadget) {
    t.field("boost", &BoostedGadget::boost);
    t.op("Boost", &BoostedGadget::doBoost);
}
TF_COMPONENT(HitListener, Component) {
    t.op("OnHit", &HitListener::onHit);
}

namespace {

class Reflection : public CoreTest {};

TEST_F(Reflection, TypesListTheirFieldsBaseClassFirst) {
    const TypeInfo* boosted = TypeRegistry::instance().byName("BoostedGadget");
    ASSERT_NE(boosted, nullptr);
    // Compares addresses: the lookup by name and the lookup by C++ type must give the same object.
    EXPECT_EQ(boosted, &typeInfoOf<BoostedGadget>());
    EXPECT_EQ(boosted->base(), &typeInfoOf<Gadget>());
    EXPECT_TRUE(boosted->isA(typeInfoOf<Gadget>()));
    EXPECT_FALSE(typeInfoOf<Gadget>().isA(*boosted));

    std::vector<std::string> names;
    for (auto* f : boosted->allFields())
        names.push_back(f->name + ":" + f->typeName);
    EXPECT_EQ(names, (std::vector<std::string>{"count:int", "speed:float", "armed:bool", "label:string",
                                               "aim:entity reference", "boost:float"}));
    EXPECT_NE(boosted->findField("count"), nullptr);
    EXPECT_EQ(boosted->findField("Count"), nullptr) << "names match letter for letter";
    EXPECT_NE(boosted->findOp("SetCount"), nullptr);
    // Lookup goes from a type to its bases and not the other way, so Gadget does not know the
    // operation of its derived type.
    EXPECT_EQ(typeInfoOf<Gadget>().findOp("Boost"), nullptr);
}

TEST_F(Reflection, FieldsReadAndWriteThroughTheirAccessors) {
    auto* g = world.createEntity("G")->addComponent<Gadget>();
    const TypeInfo& type = typeInfoOf<Gadget>();
    ReadContext ctx;
    // read returns an empty string on success and an error text on refusal, so "" is the passing
    // result here and the failing one further down.
    EXPECT_EQ(type.findField("count")->read(g, Json(12), ctx), "");
    EXPECT_EQ(type.findField("speed")->read(g, Json(3), ctx), "") << "an integer is a fine float";
    EXPECT_EQ(type.findField("label")->read(g, Json("hello"), ctx), "");
    EXPECT_EQ(g->count, 12);
    EXPECT_EQ(g->speed, 3.0f);
    EXPECT_EQ(type.findField("label")->write(g), Json("hello"));

    EXPECT_NE(type.findField("count")->read(g, Json("twelve"), ctx), "");
    // The number 1 is not taken for true, so a bool field needs a JSON bool.
    EXPECT_NE(type.findField("armed")->read(g, Json(1), ctx), "");
    EXPECT_EQ(g->count, 12) << "a refused value leaves the field alone";
    EXPECT_FALSE(g->armed);
}

TEST_F(Reflection, OperationsAreCalledByNameWithOneArgument) {
    Entity* target = world.createEntity("Target");
    struct Case {
        const char* op;
        Arg arg;
        bool accepted;
        std::function<bool(const BoostedGadget&)> check;
        const char* warning; // part of the warning when refused
    };
    // An empty argument means none, and an operation without a parameter ignores a given one.
    // Numbers convert between int and float, 2.9 being cut to 2, but 3e9 is above the int limit of
    // 2147483647 and NaN has no int value, so both are refused. Neither a string nor a bool is
    // converted from other types. The last case differs from "SetCount" in one letter's case and
    // is not found.
    const Case cases[] = {
        {"Reset", {}, true, [](auto& g) { return g.resets == 1; }, nullptr},
        {"Reset", 5, true, [](auto& g) { return g.resets == 1; }, nullptr},
        {"SetCount", 5, true, [](auto& g) { return g.count == 5; }, nullptr},
        {"SetCount", 2.9f, true, [](auto& g) { return g.count == 2; }, nullptr},
        {"SetSpeed", 2, true, [](auto& g) { return g.speed == 2.0f; }, nullptr},
        {"SetSpeed", 1.5f, true, [](auto& g) { return g.speed == 1.5f; }, nullptr},
        {"Arm", true, true, [](auto& g) { return g.armed; }, nullptr},
        {"Rename", std::string("left"), true, [](auto& g) { return g.label == "left"; }, nullptr},
        {"AimAt", target->id(), true, [&](auto& g) { return g.aim.get() == target; }, nullptr},
        {"Boost", {}, true, [](auto& g) { return g.boost == 2; }, nullptr},
        {"SetCount", std::string("5"), false, [](auto& g) { return g.count == 0; },
         "takes an int, not a string"},
        {"Arm", 1, false, [](auto& g) { return !g.armed; }, "takes a bool, not an int"},
        {"AimAt", std::string("Target"), false, [](auto& g) { return !g.aim; }, "takes an entity"},
        {"Rename", {}, false, [](auto& g) { return g.label.empty(); }, "takes a string, not no argument"},
        {"SetCount", 3e9f, false, [](auto& g) { return g.count == 0; }, "takes an int, not a float"},
        {"SetCount", std::numeric_limits<float>::quiet_NaN(), false, [](auto& g) { return g.count == 0; },
         "takes an int, not a float"},
        {"setCount", 5, false, [](auto& g) { return g.count == 0; }, "no operation setCount"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.op);
        // A new component for each case starts from the defaults, so a refused call can be
        // recognised by its field still being 0, false or empty. Using the derived type makes most
        // cases go through inherited operations.
        auto* g = world.createEntity("G")->addComponent<BoostedGadget>();
        // Created inside the loop, so the counts below cover the warnings of this case alone.
        LogCapture log;
        EXPECT_EQ(world.call(*g, k.op, k.arg), k.accepted);
        EXPECT_TRUE(k.check(*g));
        if (k.accepted) {
            EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
        } else {
            EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1);
            EXPECT_TRUE(log.contains(k.warning));
        }
    }
}

TEST_F(Reflection, MessagesReachEveryComponentWithTheOperation) {
    Entity* e = world.createEntity("E");
    auto* first = e->addComponent<HitListener>();
    auto* gadget = e->addComponent<Gadget>();
    auto* second = e->addComponent<HitListener>();
    second->setEnabled(false);
    Entity* child = world.createEntity("Child", e);
    auto* childListener = child->addComponent<HitListener>();

    LogCapture log;
    // The result counts the components that have the operation: both listeners, but not the
    // gadget, which lacks it, nor the listener on the child.
    EXPECT_EQ(e->sendMessage("OnHit", 3), 2);
    EXPECT_EQ(first->hits, std::vector<int>{3});
    EXPECT_EQ(second->hits, std::vector<int>{3}) << "a disabled component still gets messages";
    EXPECT_TRUE(childListener->hits.empty()) << "messages stay on the entity";
    EXPECT_EQ(gadget->resets, 0);

    EXPECT_EQ(e->sendMessage("NoSuchMessage"), 0);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0) << "no receiver is no error";

    // Both listeners have the operation but refuse the string. Each refusal logs its own warning,
    // hence 2, and the recorded hits stay at one.
    e->sendMessage("OnHit", std::string("hard"));
    EXPECT_EQ(first->hits.size(), 1u);
    EXPECT_EQ(log.count("takes an int, not a string"), 2);
}

} // namespace
} // namespace tf::coretest
