#pragma once
// The scene harness for tests of the scenes the game ships: its host is built before the
// test starts, and frames run at the game's 60 a second.
#include "support/SceneHarness.h"

namespace tf::testsupport {

class ShippedContent : public SceneHarness {
  protected:
    ShippedContent() { step = 1.0f / 60.0f; }
    void SetUp() override { makeHost(); }
};

} // namespace tf::testsupport
