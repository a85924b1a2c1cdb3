// Project settings refuse values the engine could not run with, naming the file and field.
#include "platform/core/ContentFile.h"
#include "platform/core/ProjectSettings.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Feeds settings with one bad field each to the parser and checks that it returns no settings and
// an error naming file and field. A valid document at the end shows that the checks do not refuse
// ordinary values.
TEST(ProjectSettings, ValuesTheEngineCannotRunWithAreRefused) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"fixedTimestep": 1e-9})", "field 'fixedTimestep': must be between 0.001 and 1 second"},
        {R"({"fixedTimestep": 0})", "field 'fixedTimestep': must be between"},
        {R"({"gravity": [0, -1e39, 0]})", "field 'gravity': element 1: number -1e+39 is outside the float range"},
        {R"({"defaultQuality": 18446744073709551615})", "field 'defaultQuality': integer 18446744073709551615 out"},
        {R"({"layers": {"4294967304": "Far"}})", "field 'layers': \"4294967304\" is not a layer number"},
    };
    // Some numbers are chosen to overflow: 4294967304 is 2^32 + 8 and would become layer 8 if cut
    // to 32 bits, and 1e39 exceeds the largest float, about 3.4e38.
    for (auto& c : cases) {
        auto doc = parseJsonText(c.text, "project.json");
        // The text itself must parse, so that the refusal comes from the settings check.
        ASSERT_TRUE(doc.value) << doc.error;
        (*doc.value)["scenes"] = Json::array({"scenes/home.json"});
        ProjectLoad load = parseProjectSettings(*doc.value, "project.json", ".");
        EXPECT_FALSE(load.settings) << c.text;
        // A substring search, so an expected text may stop partway through the message.
        EXPECT_NE(load.error.find(std::string("project.json: ") + c.expected), std::string::npos) << load.error;
    }
    auto fine = parseJsonText(R"({"scenes": ["a.json"], "fixedTimestep": 0.02, "gravity": [0, -9.81, 0]})",
                              "project.json");
    EXPECT_TRUE(parseProjectSettings(*fine.value, "project.json", ".").settings);
}

} // namespace
} // namespace tf
