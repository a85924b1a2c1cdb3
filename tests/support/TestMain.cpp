// Test entry point: keeps the log quiet on stderr (tests capture it when they care).
#include "platform/core/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tf::log::setStderr(std::getenv("TRIFORM_TEST_LOG") != nullptr);
    tf::log::setLevel(tf::LogLevel::Debug);
    return RUN_ALL_TESTS();
}
