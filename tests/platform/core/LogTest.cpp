// The log file: a header, one stamped and tagged line per line of text, nothing that can
// drive a terminal.
#include "platform/core/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tf {
namespace {

// Checks the text that logging leaves in its file and how long text is made printable. This helper
// reads a log file back and cuts each line after the first space that precedes a bracket, which
// drops the stamp and keeps the tag. If there is no such place, npos + 1 wraps to 0 and the whole
// line is kept.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find(" [") + 1));
    return out;
}

TEST(LogTest, EveryLineOfAnEntryGetsItsTagAndControlCharactersAreEscaped) {
    testsupport::TempDir dir;
    LogCapture capture;
    ASSERT_TRUE(log::setFile(dir.path / "run.log", "run header"));
    log::warning("Current Level 1\nLevel Complete 0");
    // The literal is split after \x9b because the digits 31 would otherwise be read as part of the
    // hex escape. The pair c2 9b encodes a control character and is escaped, while c3 a9 is a
    // letter and stays.
    log::info("title \x1b]0;x\x07 and \xc2\x9b" "31m, caf\xc3\xa9");
    log::setFile({});
    EXPECT_EQ(linesOf(dir.path / "run.log"),
              (std::vector<std::string>{"[info] run header", "[warning] Current Level 1", "[warning] Level Complete 0",
                                        "[info] title \\x1b]0;x\\x07 and \\xc2\\x9b31m, caf\xc3\xa9"}));
    EXPECT_TRUE(capture.contains("Current Level 1\nLevel Complete 0")) << "captures keep the text as written";
}

TEST(LogTest, PrintableCutsLongTextOnACharacterBoundary) {
    EXPECT_EQ(printable("a\tb\r\n"), "a\\tb\\r\\n");
    EXPECT_EQ(printable("abcdef", 3), "abc...");
    // The bytes c3 a9 form one character, so the cut at 3 keeps both and drops only the z.
    EXPECT_EQ(printable("ab\xc3\xa9z", 3), "ab\xc3\xa9...");
    EXPECT_EQ(printable("abc", 3), "abc");
}

} // namespace
} // namespace tf
