/*
 * Checks that key and mouse button names survive the trip from enum to text and back, and that the
 * parser accepts any letter case but not near misses.
 */
#include "platform/input/Key.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tf {
namespace {

// Scripts and bindings name keys; every key needs a unique name that parses back to it.
TEST(KeyTest, EveryNameIsUniqueAndParsesBack) {
    std::set<std::string> seen;
    // Relies on the keys being numbered from 0 to kKeyCount - 1 without gaps, since every number
    // is cast to a Key and must have a name.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        Key key = static_cast<Key>(i);
        std::string name(keyName(key));
        ASSERT_FALSE(name.empty()) << "key " << i;
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(parseKey(name), key) << name;
    }
    for (auto b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        EXPECT_EQ(parseMouseButton(mouseButtonName(b)), b);
}

TEST(KeyTest, ParsesTheNamesTheGameUsesInAnyCase) {
    // The space is part of the name: "left shift" parses and "leftshift" does not. Failure is
    // nullopt, also for empty text.
    struct Case {
        const char* text;
        std::optional<Key> key;
    } cases[] = {
        {"a", Key::A},
        {"Z", Key::Z},
        {"1", Key::Num1},
        {"f12", Key::F12},
        {"space", Key::Space},
        {"Escape", Key::Escape},
        {"left shift", Key::LeftShift},
        {"right ctrl", Key::RightCtrl},
        {"up", Key::Up},
        {"return", Key::Return},
        {"keypad 7", Key::Keypad7},
        {"", std::nullopt},
        {"spacebar", std::nullopt},
        {"leftshift", std::nullopt},
        {"f13", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseKey(c.text), c.key) << '"' << c.text << '"';
    EXPECT_EQ(parseMouseButton("Middle"), MouseButton::Middle);
    EXPECT_EQ(parseMouseButton("back"), std::nullopt);
}

} // namespace
} // namespace tf
