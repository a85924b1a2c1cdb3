#pragma once
// The shipped game for the screen tests: frames at 60 per second, entities by path, and a
// player's click on a widget (which must take it).
#include "support/ShippedContent.h"

#include "platform/core/Entity.h"
#include "platform/ui/UiSystem.h"

#include <string>

namespace tf::screentest {

class ScreenHost : public testsupport::ShippedContent {
  protected:
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world().frame(1.0f / 60);
    }
    Entity* find(const std::string& path) {
        Entity* e = world().findByPath(path);
        EXPECT_NE(e, nullptr) << path;
        return e;
    }
    void click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(UiSystem::click(world(), path, &why)) << path << ": " << why;
        frame();
    }
};

} // namespace tf::screentest
