/*
 * Tests the structural check through its text report: a script with no faults despite tricky
 * comments, strings and names, then each kind of fault, with the report text and its line order
 * checked exactly.
 */
#include "tests/support/structural_check.h"

#include <gtest/gtest.h>

namespace kestro::test {
namespace {

std::string problemsOf(std::string_view script) {
  return describeStructureProblems(checkScriptStructure(script));
}

TEST(StructuralCheck, SoundScriptHasNoProblems) {
  const char* script =
      "/****************\n"
      "** Name: demo  Gosub(NOWHERE) If(\n"
      "****************/\n"
      "%CODE()\n"
      "%TITLE()        = \"Lumivesta [Scala emulation mode]\"\n"
      "SetVarType(tabtext$,#STRING,32)\n"
      "\n"
      "Label(STARTSCRIPT)\n"
      "Gosub(KESTRO1)\n"
      "Goto(KESTRO1)\n"
      "Label(KESTRO1)\n"
      "if(a = 1) ; a comment with Wend and an open \" quote\n"
      "    t$ = \"say \\\"EndIf\\\" (\\\\\"\n"
      "ElseIf(a = 2)\n"
      "    For Local k = 0 To ListItems(fontsizes)-1\n"
      "        size = fontsizes[k] /* Next */\n"
      "    Next\n"
      "Else\n"
      "    WhileMouseOn()\n"
      "    BreakWhileMouseOn\n"
      "EndIf()\n"
      "While(n > 0)\n"
      "    Repeat\n"
      "        n = Sub(n, 1)\n"
      "    Until(n < 5)\n"
      "WEND\n"
      "Label(ONBUTTONOVER3)\n"
      "Function p_Show(x)\n"
      "    DisplayBrush(x, 0, 0, {Tint = 255})\n"
      "EndFunction\n"
      "End\n"
      "%DISPLAYSIZE()  = 640 / 480\n";
  EXPECT_EQ("", problemsOf(script));
  EXPECT_TRUE(checkScriptStructure(script).empty());
}

TEST(StructuralCheck, ReportsJumpsToUndefinedLabelsAndDuplicates) {
  const char* script =
      "Label(START)\n"
      "Gosub(MISSING)\n"
      "Goto(start)\n"
      "Gosub(START)\n"
      "Label(START)\n"
      "Label(ONKEYDOWN2)\n";
  EXPECT_EQ(
      "line 2: Gosub to undefined label MISSING\n"
      "line 3: Goto to undefined label start\n"
      "line 5: label START already defined at line 1\n",
      problemsOf(script));
}

TEST(StructuralCheck, ReportsBlocksLeftOpenOrClosedByTheWrongWord) {
  EXPECT_EQ("line 1: If not closed\n", problemsOf("If(a = 1)\n    b = 2\n"));
  EXPECT_EQ("line 2: Wend closes If opened at line 1\n", problemsOf("If(a = 1)\nWend\n"));
  EXPECT_EQ("line 2: For not closed before EndIf at line 3\n",
            problemsOf("If(a = 1)\n    For(k, 1, 3)\nEndIf\n"));
  EXPECT_EQ(
      "line 1: Next without For\n"
      "line 2: Else without If\n"
      "line 3: Until without Repeat\n"
      "line 4: EndFunction without Function\n",
      problemsOf("Next\nElse\nUntil(a)\nEndFunction\n"));
  EXPECT_EQ("line 4: ElseIf after Else of If opened at line 1\n",
            problemsOf("If(a)\nElse\n    b = 1\nElseIf(c)\nEndIf\n"));
  EXPECT_EQ(
      "line 1: Repeat not closed\n"
      "line 2: Function not closed\n"
      "line 3: While not closed\n",
      problemsOf("Repeat\nFunction p_A()\nwhile (x)\n"));
}

TEST(StructuralCheck, ReportsStringsLeftOpen) {
  EXPECT_EQ(
      "line 1: string not closed\n"
      "line 2: string not closed\n",
      problemsOf("t$ = \"abc\nTextOut(0, 0, \"say \\\"hi\\\")\nf$ = \"c:\\\\\"\n"));
}

TEST(StructuralCheck, ReportsBracketsThatDoNotMatchOnTheirLine) {
  EXPECT_EQ(
      "line 1: '(' not closed\n"
      "line 2: ')' closes '['\n"
      "line 3: ')' without opening bracket\n"
      "line 4: '{' not closed\n",
      problemsOf("Box(0, 0, 10, 10\nx = a[1)\ny = 1)\nt = {1, \"}\"\nTextOut(0, 0, \"(]\")\n"));
}

TEST(StructuralCheck, ReportsACommentLeftOpen) {
  EXPECT_EQ("line 2: comment not closed\n", problemsOf("End\n/* no end\nGosub(NOWHERE)\n"));
}

TEST(StructuralCheck, DescribesNothingWhenThereAreNoProblems) {
  EXPECT_EQ("", describeStructureProblems({}));
  // Each problem becomes one "line N: message" line, in the order given.
  EXPECT_EQ("line 7: x\nline 9: y\n", describeStructureProblems({{7, "x"}, {9, "y"}}));
}

}  // namespace
}  // namespace kestro::test
