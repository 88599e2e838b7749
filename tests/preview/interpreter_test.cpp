// The interpreter, construct by construct, and the run-time checks it makes:
// small scripts leave a trace of what they computed, or findings.
#include "preview/interpreter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "preview/page_runner.h"
#include "preview/parser.h"

namespace kestro::preview {
namespace {

// Runs text from its first line and returns trace$ as it ends.
std::string traceOf(const std::string& text) {
    // EXPECT rather than ASSERT: a script with syntax errors still runs. gtest builds the message
    // only when the check fails, that is when the list is not empty, so element 0 exists there.
    Program program = parseProgram(text);
    EXPECT_TRUE(program.syntaxErrors.empty())
        << program.syntaxErrors[0].line << ": " << program.syntaxErrors[0].message;
    // The Machine is built directly, without previewScript, and started at the first line.
    RunOptions options;
    options.render = false;
    Machine machine(program, options);
    runFrom(machine, 0);
    // Any finding fails the case: every trace script must run without findings.
    for (const Finding& finding : machine.findings.list) ADD_FAILURE() << describeFinding(finding, "test.lvs");
    // globalNames and machine.globals are indexed alike, so the slot found by name picks the
    // value.
    for (std::size_t slot = 0; slot < program.globalNames.size(); ++slot) {
        if (program.globalNames[slot] == "trace$") return textOf(machine.globals[slot]);
    }
    // No expected trace in the table equals this text, so a script that never sets trace$ fails.
    return "(no trace)";
}

struct TraceCase {
    const char* construct;
    const char* script;
    const char* trace;
};

class InterpreterTrace : public ::testing::TestWithParam<TraceCase> {};

TEST_P(InterpreterTrace, ComputesTheTrace) { EXPECT_EQ(traceOf(GetParam().script), GetParam().trace); }

// Each trace is traced by hand: in the first case k = 1 gives a, 2 gives b (k < 3), 3 gives c
// through the Or, 4 gives d. The expected values also pin down the language: Div(-7, 2) is -3
// (towards zero), -2 ^ 2 is -4 (power before minus), MidStr counts from 0 ("here" starts at 4),
// a[0] = 2.7 in a #LONG array reads 2, tables count from 0 (t[1] is 20), and r.tint finds the
// field Tint.
const TraceCase kTraceCases[] = {
    {"function-style If, ElseIf, Else",
     "trace$ = \"\"\nFor(k, 1, 4)\nIf(k = 1)\n  trace$ = AddStr(trace$, \"a\")\nElseIf(k < 3)\n"
     "  trace$ = AddStr(trace$, \"b\")\nElseIf((k > 5) Or (k = 3))\n  trace$ = AddStr(trace$, \"c\")\nElse\n"
     "  trace$ = AddStr(trace$, \"d\")\nEndIf()\nNext\n",
     "abcd"},
    {"statement-style If with And, Not and nesting",
     "trace$ = \"\"\nx = 2\nIf x = 2 And Not (x = 3)\n  If x > 5\n    trace$ = \"wrong\"\n  Else\n"
     "    trace$ = \"right\"\n  EndIf\nEndIf\n",
     "right"},
    {"For with a step, a negative step and Break",
     "trace$ = \"\"\nFor(k, 0, 10, 4)\n  trace$ = trace$ .. k\nNext\nFor(k, 3, 1, -1)\n  trace$ = trace$ .. k\nNext\n"
     "For Local i = 0 To 9\n  If i = 2\n    Break\n  EndIf\n  trace$ = trace$ .. \"i\" .. i\nNext\n",
     "048321i0i1"},
    {"For Local keeps the global of the same name",
     "trace$ = \"\"\nk = 7\nFor Local k = 1 To 2\n  trace$ = trace$ .. k\nNext\ntrace$ = trace$ .. k\n", "127"},
    {"While and Wend in both styles",
     "trace$ = \"\"\nn = 3\nWhile(n > 0)\n  trace$ = AddStr(trace$, \"w\")\n  n = Sub(n, 1)\nWend\n"
     "While n < 2\n  trace$ = trace$ .. n\n  n = n + 1\nWend\n",
     "www01"},
    {"Gosub, Return, Goto and Label",
     "trace$ = \"\"\nGosub(TWICE)\nGoto(DONE)\ntrace$ = \"skipped\"\nLabel(TWICE)\nGosub(ONCE)\nGosub(ONCE)\nReturn\n"
     "Label(ONCE)\ntrace$ = AddStr(trace$, \"x\")\nReturn\nLabel(DONE)\ntrace$ = AddStr(trace$, \"!\")\nEnd\n"
     "trace$ = \"after End\"\n",
     "xx!"},
    {"arithmetic functions and operators",
     "trace$ = Add(2, 3) .. \" \" .. Sub(2, 3) .. \" \" .. Mul(4, 2.5) .. \" \" .. Div(7, 2) .. \" \" .. Div(-7, 2) .. "
     "\" \" .. Mod(7, 3) .. \" \" .. Abs(-4) .. \" \" .. 2 + 3 * 4 .. \" \" .. -2 ^ 2 .. \" \" .. 7 \\ 2 .. \" \" .. "
     "7 % 4 .. \" \" .. 3 / 4 .. \" \" .. $1F\n",
     "5 -1 10 3 -3 1 4 14 -4 3 3 0.75 31"},
    {"comparisons give 1 and 0",
     "trace$ = (1 < 2) .. (2 <= 1) .. (3 <> 3) .. (\"a\" = \"a\") .. (\"a\" < \"b\") .. (TRUE And FALSE) .. (TRUE Or "
     "FALSE)\n",
     "1001101"},
    {"strings",
     "s$ = \"Tab\\there \\\"q\\\" \\\\\"\ntrace$ = StrLen(s$) .. \"|\" .. MidStr(s$, 4, 4) .. \"|\" .. FindStr(s$, "
     "Chr(9), 0) .. \"|\" .. "
     "FindStr(s$, \"x\", 0) .. \"|\" .. ReplaceStr(LowerStr(\"A.FONT\"), \".font\", \"\") .. \"|\" .. "
     "FilePart(\"Work:pics/a.iff\")\n",
     "14|here|3|-1|a|a.iff"},
    {"declared arrays, tables and fields",
     "SetVarType(a,#LONG,3)\nSetVarType(n$,#STRING,2)\na[0]=2.7 a[2]=-1\nn$[1] = 5\nt = {10, 20, 30}\n"
     "r = {Tint = 255, TintColor = $FF}\ntrace$ = a[0] .. a[2] .. \"|\" .. n$[1] .. \"|\" .. ListItems(t) .. t[1] .. "
     "\"|\" .. "
     "r.tint .. r.tintcolor .. \"|\" .. GetVersion().platform\n",
     "2-1|5|320|255255|Linux"},
    {"directives declare constants",
     "%CONSTANT()     = #SOUTHEAST / 3\n%CONSTANT()     = #BASETRANSCOLOR / $00A800\n%CODE()\n"
     "trace$ = #SOUTHEAST .. \" \" .. #BASETRANSCOLOR\n",
     "3 43008"},
    {"comments and page markers are no code",
     "/* a box\n** of lines\n*/\ntrace$ = \"\" ; a comment\n/*****/\n; BEGIN Page\ntrace$ = \"kept\"\n", "kept"},
};

// gtest names must be identifiers, so every non-alphanumeric character becomes '_':
// "function-style If, ElseIf, Else" becomes "function_style_If__ElseIf__Else".
INSTANTIATE_TEST_SUITE_P(Constructs, InterpreterTrace, ::testing::ValuesIn(kTraceCases),
                         [](const ::testing::TestParamInfo<TraceCase>& info) {
                             std::string name;
                             for (const char* c = info.param.construct; *c; ++c) name += isalnum(*c) ? *c : '_';
                             return name;
                         });

// ----------------------------------------------------------------------------
// Run-time checks

std::string findingsOf(const std::string& text, uint64_t stepLimit = 10000) {
    // The default limit is the one the "step limit" case expects to see in its message.
    RunOptions options;
    options.render = false;
    options.stepLimit = stepLimit;
    PreviewRun run = previewScript(text, options);
    std::string described;
    // One line per finding, all under the file name "test.lvs".
    for (const Finding& finding : run.findings.list) described += describeFinding(finding, "test.lvs") + "\n";
    return described;
}

struct CheckCase {
    const char* check;
    const char* script;
    const char* findings;
};

class RunTimeCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RunTimeCheck, ReportsItWithTheLine) { EXPECT_EQ(findingsOf(GetParam().script), GetParam().findings); }

const CheckCase kCheckCases[] = {
    {"variable read before it is set", "x = 1\ny = Add(x, z)\nw = z\n",
     "test.lvs:2: z is read before it is set [2 times]\n"},
    {"copies of nothing are not reported again", "x = z\ny = Add(x, 1)\nSetVarType(a,#LONG,2)\nb = a[0]\nc = b\n",
     "test.lvs:1: z is read before it is set\ntest.lvs:4: a[0] is read before it is set\n"},
    {"element read before it is set", "SetVarType(a,#LONG,4)\na[1] = 5\nx = a[1]\ny = a[2]\n",
     "test.lvs:4: a[2] is read before it is set\n"},
    {"index outside the declared size", "SetVarType(a,#LONG,4)\na[4] = 1\nx = a[-1]\n",
     "test.lvs:2: index 4 is outside a (4 elements)\ntest.lvs:3: index -1 is outside a (4 elements)\n"},
    {"label that does not exist", "Gosub(NOWHERE)\nEnd\n", "test.lvs:1: there is no label NOWHERE\n"},
    {"label defined twice", "Label(TWICE)\nLabel(TWICE)\nEnd\n",
     "test.lvs:2: label TWICE is defined twice (first at line 1) (in TWICE)\n"},
    {"Return without Gosub", "x = 1\nReturn\n", "test.lvs:2: Return without a Gosub to return to\n"},
    {"string where a number is expected", "x$ = \"ten\"\ny = Add(x$, 1)\n",
     "test.lvs:2: \"ten\" is a string where a number is expected (argument 1 of Add)\n"},
    {"step limit", "Label(LOOP)\nx = 1\nGoto(LOOP)\n",
     "test.lvs:3: the page runs 10000 steps without coming to an end\n"},
    {"unknown command and constant", "Frobnicate(1)\nx = #NOSUCH\n",
     "test.lvs:1: Frobnicate is not known to the previewer\ntest.lvs:2: #NOSUCH is not known to the previewer\n"},
    {"line that does not parse", "x = (1 +\ny = 2\n", "test.lvs:1: expected a value\n"},
    {"block never closed", "If(1 = 1)\nx = 1\n", "test.lvs:1: If is never closed\n"},
};

// Same naming rule as the trace cases.
INSTANTIATE_TEST_SUITE_P(Checks, RunTimeCheck, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                             std::string name;
                             for (const char* c = info.param.check; *c; ++c) name += isalnum(*c) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace kestro::preview
