/*
 * Checks the flow commands GOTO, IF, SET, EXECUTE and SCRIPT, and the expression rewriting they
 * rely on. Each translate call is run on a harness and the exact host text it writes is compared.
 * FlowPage sets up the flow pass (pageOpen 0) on page 1 with pages Intro and Menu known, and
 * rewrite wraps rewriteExpression with a fixed buffer. The last test converts a whole script to
 * show which pass writes each command and where in the page it lands.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/flow.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

// A flow-pass harness on page KESTRO1 (Intro), with Menu as page 2.
struct FlowPage {
    // pageOpen 0 is the flow pass. start and brushes become the startbrushcount and endbrushcount
    // written before every jump.
    explicit FlowPage(const std::string& line, int32_t start = 1, int32_t brushes = 4) : h(line) {
        h.state.pageOpen = 0;
        h.state.startBrushCount = start;
        h.state.brushCount = brushes;
        addPageName(h.pages, "Intro");
        addPageName(h.pages, "Menu");
    }
    TranslatorHarness h;
};

// rewriteExpression fills the 1024-byte buffer up to its size, so the result has at most 1023
// characters.
std::string rewrite(const std::string& expression) {
    char result[1024];
    rewriteExpression(expression.c_str(), result, sizeof result);
    return result;
}

const char kJumpToMenu[] = "startbrushcount = 1\nendbrushcount = 4\nGosub(KESTRO2)\nGoto(KESTRO1)\n";
const char kReturn[] = "startbrushcount = 1\nendbrushcount = 4\nisevent = TRUE\nBreakWhileMouseOn\nReturn\n";

// ----------------------------------------------------------------------------
// Expressions

TEST_F(FlowTest, EveryOperatorOfTheTable) {
    struct Row {
        const char* scala;
        const char* host;
    };
    // Each row gives the exact host text, spacing included: "%" becomes "\\", "//" becomes "%",
    // "~" forms become negations, and "~done" gains a leading space before Not. A row with nothing
    // to rewrite, "(1+2)-<>", comes back unchanged.
    const Row rows[] = {
        {"a**2", "scala_a^2"},        {"a*2", "scala_a*2"},          {"7 % 2", "7 \\ 2"},
        {"x // 2", "scala_x % 2"},    {"x/2", "scala_x/2"},          {"a~=3", "scala_a<>3"},
        {"a~==3", "scala_a<>3"},      {"a~<3", "scala_a>=3"},        {"a~>3", "scala_a<=3"},
        {"~done", " Not scala_done"}, {"a==2", "scala_a=2"},         {"a=2", "scala_a=2"},
        {"a&b", "scala_a And scala_b"}, {"a&&b", "scala_aOrscala_b"}, {"a^b", "scala_aOrscala_b"},
        {"a ^ b", "scala_a Or scala_b"}, {"a|b", "scala_a Or scala_b"}, {"(1+2)-<>", "(1+2)-<>"},
    };
    for (const Row& row : rows) EXPECT_EQ(rewrite(row.scala), row.host) << row.scala;
}

TEST_F(FlowTest, VariableNamesKeepTheirCharacters) {
    // The characters $ ? _ and ! stay part of a name. A "." splits "x.y" into two names, each
    // prefixed.
    EXPECT_EQ(rewrite("name$ ok? a_1! x.y Count"), "scala_name$ scala_ok? scala_a_1! scala_x.scala_y scala_Count");
    EXPECT_EQ(rewrite("random(1,10,time('S'))"), "scala_random(1,10,scala_time('scala_S'))");
}

TEST_F(FlowTest, ALongExpressionIsCutBeforeAPieceThatDoesNotFit) {
    // "scala_a " is 8 characters. Adding " And " would need 13 plus the terminator, which is more
    // than 12, so the whole piece is left out instead of being cut in half.
    char small[12];
    rewriteExpression("a & b", small, sizeof small);
    EXPECT_STREQ(small, "scala_a ");  // " And " would not fit whole
    std::string many;
    for (int i = 0; i < 400; ++i) many += "a&";
    std::string result = rewrite(many);
    EXPECT_LE(result.size(), 1023u);
    EXPECT_EQ(result.substr(result.size() - 12), "scala_a And ");
}

// ----------------------------------------------------------------------------
// Commands

TEST_F(FlowTest, GotoCallsTheTargetAndComesBackToThisPage) {
    // Page names match regardless of case, so "menu" finds Menu's number 2.
    FlowPage page("Menu\n");
    translateGoto(page.h.state);
    FlowPage lower("menu\n");
    translateGoto(lower.h.state);
    EXPECT_EQ(page.h.output(), kJumpToMenu);
    EXPECT_EQ(lower.h.output(), kJumpToMenu);
}

TEST_F(FlowTest, GotoANewNameGivesItTheNextNumber) {
    // A name not yet known is added as page 3 and can then be found in any case.
    FlowPage page("\"Later on\"\n");
    translateGoto(page.h.state);
    EXPECT_EQ(page.h.output(), "startbrushcount = 1\nendbrushcount = 4\nGosub(KESTRO3)\nGoto(KESTRO1)\n");
    EXPECT_EQ(findPageName(page.h.pages, "later ON"), 3);
}

TEST_F(FlowTest, AJumpWithoutTargetWritesNothing) {
    // A missing target and an empty quoted target both write nothing.
    FlowPage bare("\n");
    translateGoto(bare.h.state);
    FlowPage empty("\"\"\n");
    translateGoto(empty.h.state);
    EXPECT_EQ(bare.h.output(), "");
    EXPECT_EQ(empty.h.output(), "");
}

TEST_F(FlowTest, IfForms) {
    struct Case {
        const char* line;
        std::string expected;
    };
    // Spaces in a quoted condition are kept, and "&" adds its own spaces around And. An unknown
    // action, or a GOTO without a target, leaves an empty If/EndIf(). A missing or empty condition
    // writes nothing at all.
    const Case cases[] = {
        {"\"a ~= 3 & b == 2\" GOTO Menu\n",
         std::string("If scala_a <> 3  And  scala_b = 2\n") + kJumpToMenu + "EndIf()\n"},
        {"\"x // 2 = 1\" RETURN\n", std::string("If scala_x % 2 = 1\n") + kReturn + "EndIf()\n"},
        {"\"score = total\" goto \"Menu\"\n", std::string("If scala_score = scala_total\n") + kJumpToMenu + "EndIf()\n"},
        {"x=1 SOMETHING\n", "If scala_x=1\nEndIf()\n"},
        {"x=1 GOTO\n", "If scala_x=1\nEndIf()\n"},
        {"\n", ""},
        {"\"\" GOTO Menu\n", ""},
    };
    for (const Case& c : cases) {
        FlowPage page(c.line);
        translateIf(page.h.state);
        EXPECT_EQ(page.h.output(), c.expected) << c.line;
    }
}

TEST_F(FlowTest, SetWritesTheAssignment) {
    // The value may be quoted or bare; a name with no value writes nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"count \"count + 1\"\n", "scala_count = scala_count + 1\n"},
        {"total total+1\n", "scala_total = scala_total+1\n"},
        {"score 0\n", "scala_score = 0\n"},
        {"score\n", ""},
        {"\n", ""},
    };
    for (const auto& [line, expected] : cases) {
        TranslatorHarness h(line);
        translateSet(h.state);
        EXPECT_EQ(h.output(), expected) << line;
    }
}

TEST_F(FlowTest, ALongVariableNameIsCutTo255Characters) {
    // The 300-character name is cut to 255 characters before the scala_ prefix is added.
    TranslatorHarness h(std::string(300, 'v') + " 1\n");
    translateSet(h.state);
    EXPECT_EQ(h.output(), "scala_" + std::string(255, 'v') + " = 1\n");
}

TEST_F(FlowTest, ExecuteWaitsOnlyWithTheWordWait) {
    // "wait", in any case and anywhere after the command, chooses Execute; otherwise Run. Escaped
    // quotes and backslashes pass through as written.
    const std::pair<const char*, const char*> cases[] = {
        {"\"list >ram:out\" wait\n", "Execute(\"list >ram:out\")\n"},
        {"\"list >ram:out\" now WAIT\n", "Execute(\"list >ram:out\")\n"},
        {"\"list >ram:out\"\n", "Run(\"list >ram:out\")\n"},
        {"\"echo \\\"hi\\\" c:\\\\x\"\n", "Run(\"echo \\\"hi\\\" c:\\\\x\")\n"},
        {"\n", ""},
    };
    for (const auto& [line, expected] : cases) {
        FlowPage page(line);
        translateExecute(page.h.state);
        EXPECT_EQ(page.h.output(), expected) << line;
    }
}

TEST_F(FlowTest, ExecuteCutsTheCommandLineTo255Characters) {
    FlowPage page(std::string(300, 'c') + "\n");
    translateExecute(page.h.state);
    EXPECT_EQ(page.h.output(), "Run(\"" + std::string(255, 'c') + "\")\n");
}

TEST_F(FlowTest, ScriptHandsOverWithThisScriptsPath) {
    // entry$ is the current page's label, KESTRO1. The backslash in the current script path is
    // doubled, while the escapes in the quoted target are kept as written.
    FlowPage page("\"Work:Main \\\"2\\\".scr\"\n");
    copyText(page.h.state.scriptPath, "Work:Shows\\Intro.scr", kFileNameSize);
    translateScript(page.h.state);
    FlowPage bare("\n");
    translateScript(bare.h.state);
    EXPECT_EQ(page.h.output(),
              "entry$=\"KESTRO1\"\nscript$=\"Work:Main \\\"2\\\".scr\"\ncurscript$=\"Work:Shows\\\\Intro.scr\"\n"
              "Gosub(DISPLAYSCRIPT)\n");
    EXPECT_EQ(bare.h.output(), "");
}

// ----------------------------------------------------------------------------
// Whole scripts

// A conversion with the given kestro.ini text.
ConvertOptions withIni(const char* ini) {
    ConvertOptions options;
    options.ini = ini;
    return options;
}

TEST_F(FlowTest, EachCommandActsInItsOwnPass) {
    // SET is written in the definition pass, before StartTimer. GOTO, IF, EXECUTE and EXIT come
    // after it, in the flow pass, in source order. "GOTO Later" and "EVENT later" name the same
    // page 2, and "goto intro" finds page 1.
    ConversionResult result = convertText(
        "V3\n"
        "EVENT Intro\n"
        "GOTO Later\n"
        "SET n \"n // 2\"\n"
        "IF \"n ~< 1\" RETURN\n"
        "EXECUTE \"c:list\"\n"
        "EXIT\n"
        "END\n"
        "EVENT later\n"
        "IF \"n = 0\" GOTO intro\n"
        "END\n",
        withIni("Loop script=0\n"));
    ASSERT_TRUE(result.converted);
    std::string body = programBody(result.text);
    EXPECT_EQ(body,
              "/**********************************************************************/\n\n"
              "; BEGIN Intro\nGosub(KESTRO1)\nGoto(STARTSCRIPT)\nLabel(KESTRO1)\nisevent=FALSE\nClearEvents()\n"
              "scala_n = scala_n % 2\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO2)\nGoto(KESTRO1)\n"
              "If scala_n >= 1\n"
              "startbrushcount = 1\nendbrushcount = 1\nisevent = TRUE\nBreakWhileMouseOn\nReturn\n"
              "EndIf()\n"
              "Run(\"c:list\")\n"
              "End\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO1\n\n"
              "/**********************************************************************/\n\n"
              "; BEGIN later\nGosub(KESTRO2)\nGoto(KESTRO1)\nLabel(KESTRO2)\nisevent=FALSE\nClearEvents()\n"
              "basebrushcount = 1\nStartTimer(1)\n"
              "If scala_n = 0\n"
              "startbrushcount = 1\nendbrushcount = 1\nGosub(KESTRO1)\nGoto(KESTRO2)\n"
              "EndIf()\n"
              "startbrushcount = 1\nendbrushcount = 1\n; END KESTRO2\n\n"
              "End\n");
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");
}

}  // namespace
}  // namespace kestro::test
