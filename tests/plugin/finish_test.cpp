/*
 * Tests composeErrorBody, which builds requester text from an error code, its argument, the script
 * line and the last command. Each text is the code's message, a newline, and a suffix naming the
 * line and the command. The last test checks that a conversion failure reaches a host's message
 * channel as a structured report when the host offers one.
 */
#include "plugin/finish.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/host.h"
#include "tests/support/test_host.h"

extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);

namespace kestro::test {
namespace {

// The test host is set before composing so that the result does not depend on what an earlier test
// installed; the buffer is the message size plus the suffix size.
std::string body(uint32_t code, const char* argument, int32_t line, const char* command) {
    setHost(testHostInterface());
    char text[kMessageSize + kSuffixSize];
    composeErrorBody(text, code, argument, line, command);
    return text;
}

TEST(FinishTest, MessagesOfEveryCode) {
    EXPECT_EQ(body(2, "x.scala", 1, "none"),
              "Cannot open file x.scala for reading!\n(current line: 1 - last processed command: none)");
    EXPECT_EQ(body(3, "pic.iff", 12, "PICTURE"),
              "Cannot load picture pic.iff !\n(current line: 12 - last processed command: PICTURE)");
    EXPECT_EQ(body(4, "a.anim", 3, "ANIM"), "Cannot load animation a.anim !\n(current line: 3 - last processed command: ANIM)");
    EXPECT_EQ(body(5, "T:x", 1, "none"), "Cannot open file T:x for writing!\n(current line: 1 - last processed command: none)");
    EXPECT_EQ(body(6, "ignored", 7, "TEXT"), "Out of memory!\n(current line: 7 - last processed command: TEXT)");
    // Codes outside 2 to 6 fall back to the unknown-code message, and codes without a file (6, 1
    // and 7) ignore their argument.
    EXPECT_EQ(body(1, "ignored", 2, "BOX"), "Unknown error code!\n(current line: 2 - last processed command: BOX)");
    EXPECT_EQ(body(7, "ignored", 2, "BOX"), "Unknown error code!\n(current line: 2 - last processed command: BOX)");
}

TEST(FinishTest, LongTextsAreCut) {
    std::string command(60, 'C');
    std::string suffix = "(current line: 1 - last processed command: " + command + ")";
    // Each part is cut on its own: a 60-character command leaves the suffix at its first 63
    // characters, and a 400-character name cuts the message to 255 characters while the suffix
    // stays whole.
    EXPECT_EQ(body(6, "", 1, command.c_str()), "Out of memory!\n" + suffix.substr(0, 63));
    std::string name(400, 'n');
    std::string message = ("Cannot open file " + name).substr(0, 255);
    EXPECT_EQ(body(2, name.c_str(), 1, "none"), message + "\n(current line: 1 - last processed command: none)");
}

// A host with the message channel hears the failure with its line and file;
// an older host gets only the requester, and both get the same requester.
TEST(FinishTest, FailuresReachTheMessageChannelWhenOffered) {
    std::string script = "V3\nEVENT A\nPICTURE dh0:none.iff\nEND\n";
    ConversionResult extended = convertText(script);
    ASSERT_EQ(extended.reports.size(), 1u);
    const HostReport& report = extended.reports[0];
    EXPECT_EQ(report.level, KESTRO_REPORT_ERROR);
    EXPECT_EQ(report.code, "cannot-load-picture");
    EXPECT_EQ(report.line, 3);
    EXPECT_EQ(report.subject, "dh0:none.iff");
    EXPECT_EQ(report.message, "Cannot load picture dh0:none.iff !");

    std::string folder = makeScratchFolder();
    PluginInfo info{};
    // InitPlugin installs the older host interface, which has no message channel; the setHost call
    // after it puts the test host back so later tests are not affected.
    InitPlugin(&info, olderTestHostInterface(), (folder + "/kestro.lvp").c_str());
    ConversionResult older = convertFile(writeFile(folder + "/test.scala", script));
    setHost(testHostInterface());
    EXPECT_TRUE(older.reports.empty());
    EXPECT_EQ(older.requesters, extended.requesters);
}

}  // namespace
}  // namespace kestro::test
