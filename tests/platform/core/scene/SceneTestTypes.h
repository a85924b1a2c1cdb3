/*
 * Gives the scene tests two components and a record whose fields cover numbers, text, vectors,
 * references, lists and an enum, and passes the enum's names and the record to the reflection
 * macros.
 */
#pragma once
// Components and a record type used by the scene tests.
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace scenetest {

enum class Mode { Walk, Drive, Fly };

struct Record {
    int count = 0;
    tf::vec3 where{0};
    tf::EntityRef marker;
};

class Holder : public tf::Component {
public:
    int number = 7;
    float speed = 1.5f;
    bool flag = false;
    std::string label;
    tf::vec3 offset{0};
    tf::Color tint;
    tf::EntityRef target;
    tf::Ref<Holder> peer;
    std::vector<tf::EntityRef> list;
    tf::LayerMask mask;
    Mode mode = Mode::Walk;
    std::vector<Record> records;
    int awakes = 0;
    void awake() override { ++awakes; }
};

class Other : public tf::Component {
public:
    int value = 0;
};

} // namespace scenetest

// The names stand in enumerator order, so keep both lists in step when Mode changes.
TF_ENUM_NAMES(scenetest::Mode, "Walk", "Drive", "Fly");
TF_STRUCT(scenetest::Record);
