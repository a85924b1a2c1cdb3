#pragma once
// The shipped game for the screen tests: frames at 60 per second, entities by path (which
// must be there), and a player's click on a widget (which must take it).
#include "support/ShippedContent.h"

#include "platform/core/Entity.h"
#include "platform/ui/UiSystem.h"

#include <string>

namespace tf::screentest {

class ScreenHost : public testsupport::ShippedContent {
  protected:
    void frame(int n = 1) { frames(n); }
    Entity* find(const std::string& path) const { return need(path); }
    void click(const std::string& path) {
        std::string why;
        EXPECT_TRUE(UiSystem::click(world(), path, &why)) << path << ": " << why;
        frame();
    }
};

} // namespace tf::screentest
