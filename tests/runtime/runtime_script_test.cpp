/*
 * Checks the embedded runtime script text against its source file and against rules about how the
 * script is laid out. The helpers split the text into lines and then into labelled subroutines.
 * subroutinesOf records each label's name, the line above the label and the subroutine's last code
 * line. subroutineCode keeps each subroutine's code lines, without comments or empty lines, under
 * its name. The tests use these to check the subroutine order, the header box, the ending, byte
 * equality with the file on disk, which subroutines assign style variables, that brush drawing
 * ends back on the page, one exact block of DRAWLINE, and the shared structural check.
 */
#include "runtime/runtime_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/structural_check.h"

namespace kestro::test {
namespace {

// Builds the string from the pointer and the explicit length, so an embedded zero byte would not
// cut it short; a test below checks separately that there is none.
std::string runtimeText() { return std::string(kRuntimeScript, kRuntimeScriptLength); }

// Splits on line feeds and drops them. A text ending "Return\n\n" gives "Return" and one empty
// line, because getline reports no line after the final feed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only lines starting in column zero count as comments. Indented ";" lines are caught separately
// in subroutineCode.
bool isCommentLine(const std::string& line) {
  return line.rfind(";", 0) == 0 || line.rfind("/*", 0) == 0 || line.rfind("**", 0) == 0;
}

// One labelled subroutine: its name, the line above its label and its last
// code line.
struct Subroutine {
  // The text between "Label(" and the first ")".
  std::string name;
  // Empty when the label is on the first line.
  std::string lineAbove;
  // Filled in only when the next label, or the end of the text, is reached.
  std::string lastCodeLine;
};

std::vector<Subroutine> subroutinesOf(const std::string& text) {
  std::vector<std::string> lines = linesOf(text);
  std::vector<Subroutine> result;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // rfind with position 0 is a prefix test, used the same way throughout this file.
    if (line.rfind("Label(", 0) != 0) continue;
    if (!result.empty()) {
      // The previous subroutine ends at the last code line before this
      // subroutine's comment block.
      size_t j = i - 1;
      while (j > 0 && (lines[j].empty() || isCommentLine(lines[j]))) --j;
      result.back().lastCodeLine = lines[j];
    }
    // "Label(" is six characters, so "Label(GETMAIN)" yields "GETMAIN". The last code line stays
    // empty until the entry is closed.
    result.push_back({line.substr(6, line.find(')') - 6), i > 0 ? lines[i - 1] : "", ""});
  }
  if (!result.empty()) {
    // The last subroutine ends at the last non-empty line of the text. Comment lines are not
    // skipped here, unlike for the earlier subroutines.
    size_t j = lines.size() - 1;
    while (j > 0 && lines[j].empty()) --j;
    result.back().lastCodeLine = lines[j];
  }
  return result;
}

// The code lines (comments and empty lines left out) of each subroutine,
// from its label to its last line, by name.
std::vector<std::pair<std::string, std::vector<std::string>>> subroutineCode(const std::string& text) {
  std::vector<std::pair<std::string, std::vector<std::string>>> result;
  for (const std::string& line : linesOf(text)) {
    // The label line itself becomes the first code line, because it is pushed before the filter
    // below and is neither empty nor a comment.
    if (line.rfind("Label(", 0) == 0) result.push_back({line.substr(6, line.find(')') - 6), {}});
    // Lines before the first label, such as the header box, are dropped because no entry exists
    // yet.
    if (result.empty() || line.empty() || isCommentLine(line)) continue;
    std::size_t indent = line.find_first_not_of(' ');
    // Skips indented comments such as "    ; note" by looking at the first non-space character.
    if (line.compare(indent, 1, ";") == 0) continue;
    result.back().second.push_back(line);
  }
  return result;
}

// Removes leading spaces only, so that statements can be compared by prefix whatever their nesting
// depth.
std::string trimmed(const std::string& line) {
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first);
}

TEST(RuntimeScript, HoldsTheSubroutinesInOrderEachWithCommentAndEnding) {
  // The labels in the order they appear in the text.
  const std::vector<std::string> expected = {
      "GETALIGN",      "LOADMOD",        "LOADSMP",         "SETFONTEXT",      "PLAYANMDISK",
      "PLAYANM",       "LOADANM",        "LOADFRAME",       "CROPBRUSH",       "LOADBSH",
      "LOADBG",        "WAITSOUND",      "STOPSOUNDS",      "PLAYMOD",         "PLAYSMP",
      "FADEVOLUME",    "DISPLAYSCRIPT",  "NUCLEAR",         "CCCCUTBG",        "CCCCUTBRUSH",
      "GETMAIN",       "GETEDGE",        "GETSHADOW",       "GETBEVELTOP",     "GETBEVELLEFT",
      "GETBEVELRIGHT", "GETBEVELBOTTOM", "GETBACKGROUND",   "GETUNDERLINE",    "FREEBRUSHES",
      "PREPAREREPLACE", "CHECKTRANSCOLOR", "DRAWBG",        "DRAWELLIPSE",     "DRAWBOX",
      "PRINTCHARSPACING", "DRAWTEXT",    "DRAWTHICKLINE",   "DRAWLINE",        "MAKEBGPICCOPY",
      "CHECKBRUSH"};
  std::vector<Subroutine> found = subroutinesOf(runtimeText());
  std::vector<std::string> names;
  for (const Subroutine& subroutine : found) names.push_back(subroutine.name);
  EXPECT_EQ(expected, names);
  for (const Subroutine& subroutine : found) {
    SCOPED_TRACE(subroutine.name);
    // Every label must have exactly ";" on the line above it.
    EXPECT_EQ(";", subroutine.lineAbove);
    // DISPLAYSCRIPT is the only subroutine that must end with "End"; every other one must end with
    // "Return".
    EXPECT_EQ(subroutine.name == "DISPLAYSCRIPT" ? "End" : "Return", subroutine.lastCodeLine);
  }
}

TEST(RuntimeScript, OpensWithTheHeaderBox) {
  const std::string header =
      "/****************************************************************\n"
      "**                                                             **\n"
      "** Name:        Anchorvale                                     **\n"
      "** Version:     1.4                                            **\n"
      "** Date:        04.11.17                                       **\n"
      "** Interpreter: Lumivesta 1.9                                  **\n"
      "**                                                             **\n"
      "** Function:    Micro-kernel of Kestro. Provides functions for **\n"
      "**              Scala compatibility.                           **\n"
      "**                                                             **\n"
      "** Notes:       -                                              **\n"
      "**                                                             **\n"
      "** History:     1.4 (04.11.17)                                 **\n"
      "**              - fixed some text issues                       **\n"
      "**              - added support for font scaling               **\n"
      "**              - added support for brush shadow and outline   **\n"
      "**              - updated for Kestro 1.4                       **\n"
      "**              1.3 (22.12.10)                                 **\n"
      "**              - some small changes                           **\n"
      "**              1.2 (29.03.08)                                 **\n"
      "**              - the kernel still uses the 1.x style code     **\n"
      "**              1.1 (20.06.04)                                 **\n"
      "**              - updated for Kestro 1.1                       **\n"
      "**              1.0 (28.05.03)                                 **\n"
      "**              - initial release                              **\n"
      "**                                                             **\n"
      "****************************************************************/\n"
      "\n"
      ";\n";
  // Compares exactly header.size() bytes, so a text shorter than the header fails as well.
  EXPECT_EQ(header, runtimeText().substr(0, header.size()));
}

TEST(RuntimeScript, EndsWithReturnAndFiveEmptyLines) {
  const std::string text = runtimeText();
  const std::string tail = "\nLabel(CHECKBRUSH)";
  // The last two code lines of CHECKBRUSH, "Return", then five empty lines, which means six line
  // feeds after "Return".
  const std::string ending = "    brushy[brushcount] = brushy[brushcount] - mainy\nEndIf\nReturn\n\n\n\n\n\n";
  // Guards the substr below, whose start would otherwise wrap round for a short text.
  ASSERT_GE(text.size(), ending.size());
  EXPECT_EQ(ending, text.substr(text.size() - ending.size()));
  // rfind(tail) points at the line feed before the label, so adding one must land on the last
  // "Label(" in the text, which makes CHECKBRUSH the final subroutine.
  EXPECT_EQ(text.rfind("Label("), text.rfind(tail) + 1);
}

TEST(RuntimeScript, IsTheSourceFileByteForByteWithLineFeedsOnly) {
  // Equal lengths show that no zero byte occurs before the end of the embedded text.
  EXPECT_EQ(kRuntimeScriptLength, std::strlen(kRuntimeScript));
  // Binary mode keeps the line endings untranslated, so a carriage return in the file would show
  // up as a mismatch.
  std::ifstream file(std::string(KESTRO_SOURCE_DIR) + "/runtime/anchorvale.lvs", std::ios::binary);
  ASSERT_TRUE(file.is_open());
  std::ostringstream source;
  source << file.rdbuf();
  EXPECT_EQ(source.str(), runtimeText());
  EXPECT_EQ(std::string::npos, runtimeText().find('\r'));
}

TEST(RuntimeScript, OnlyTheColourGettersChangeTheStyleVariables) {
  // The script writes a style variable only when its value changes, so a
  // subroutine that changed one would change every later object.
  const std::vector<std::string> styleVariables = {
      "maincolor",   "isshadow",    "shadowcolor", "shadowlen",   "shadowdir",     "isedge",
      "edgecolor",   "edgelen",     "isbevel",     "bevellen",    "beveltop",      "bevelleft",
      "bevelright",  "bevelbottom", "isbg",        "bgcolor",     "rastertype",    "isunderline",
      "underlinecolor", "underlinepos", "underlineair", "underlinesize", "ischarspacing", "charspacing",
      "isantialias", "linethickness"};
  const std::vector<std::string> colourGetters = {"GETMAIN",      "GETEDGE",        "GETSHADOW",
                                                  "GETBEVELTOP",  "GETBEVELLEFT",   "GETBEVELRIGHT",
                                                  "GETBEVELBOTTOM", "GETBACKGROUND", "GETUNDERLINE"};
  std::vector<std::string> changes;
  // The colour getters are skipped, since they are the only subroutines allowed to set style
  // variables.
  for (const auto& [name, code] : subroutineCode(runtimeText())) {
    if (std::find(colourGetters.begin(), colourGetters.end(), name) != colourGetters.end()) continue;
    for (const std::string& line : code) {
      std::string statement = trimmed(line);
      // Strips "Local " so that a local of the same name also counts as a change.
      if (statement.rfind("Local ", 0) == 0) statement = statement.substr(6);
      for (const std::string& variable : styleVariables) {
        // Both spacings are accepted. Because "=" must follow the name directly, or after one
        // space, a longer name that merely starts with a style variable's name does not match.
        if (statement.rfind(variable + " =", 0) == 0 || statement.rfind(variable + "=", 0) == 0) {
          changes.push_back(name + ": " + statement);
        }
      }
    }
  }
  // Comparing against an empty vector makes a failure print every offending statement.
  EXPECT_EQ(std::vector<std::string>{}, changes);
}

TEST(RuntimeScript, EverySubroutineThatDrawsIntoABrushSelectsThePageAgain) {
  std::vector<std::string> leftOnABrush;
  for (const auto& [name, code] : subroutineCode(runtimeText())) {
    // Follows the selections in text order, not run order: the last selection statement in a
    // subroutine decides the result.
    bool onBrush = false;
    for (const std::string& line : code) {
      std::string statement = trimmed(line);
      if (statement.rfind("SelectBrush(", 0) == 0) onBrush = true;
      // Only this exact statement counts as returning to the page.
      if (statement == "SelectBGPic(1)") onBrush = false;
    }
    if (onBrush) leftOnABrush.push_back(name);
  }
  EXPECT_EQ(std::vector<std::string>{}, leftOnABrush);
}

TEST(RuntimeScript, DrawLineKeepsItsOutlineInsideTheBrush) {
  // The outline is drawn edgelen around the line on every side and the
  // brush is 2 x edgelen larger: the line, and its shadow with it, sit
  // edgelen in from the corner, and the brush is placed by that corner.
  const std::string expected =
      "If(isedge = TRUE)\n"
      "    mainx = Add(mainx, edgelen)\n"
      "    mainy = Add(mainy, edgelen)\n"
      "    shadx = Add(shadx, edgelen)\n"
      "    shady = Add(shady, edgelen)\n"
      "EndIf\n"
      "If(isshadow = TRUE)\n"
      "    addx = shadx\n"
      "    addy = shady\n"
      "    color = shadowcolor\n"
      "    Gosub(DRAWTHICKLINE)\n"
      "EndIf\n"
      "If(isedge = TRUE)\n"
      "    color = edgecolor\n"
      "    addx = Sub(mainx, edgelen)\n"
      "    addy = mainy\n"
      "    Gosub(DRAWTHICKLINE)\n"
      "    addx = mainx\n"
      "    addy = Sub(mainy, edgelen)\n"
      "    Gosub(DRAWTHICKLINE)\n"
      "    addx = Add(mainx, edgelen)\n"
      "    addy = mainy\n"
      "    Gosub(DRAWTHICKLINE)\n"
      "    addx = mainx\n"
      "    addy = Add(mainy, edgelen)\n"
      "    Gosub(DRAWTHICKLINE)\n"
      "EndIf\n"
      "addx = mainx\n"
      "addy = mainy\n"
      "color = maincolor\n"
      "Gosub(DRAWTHICKLINE)\n"
      "SelectBGPic(1)\n"
      "If(transcolor <> #NOTRANSPARENCY)\n"
      "    SetBrushTransparency(brushcount, transcolor)\n"
      "EndIf\n"
      "If(x1 < x2)\n"
      "    dx = x1\n"
      "Else\n"
      "    dx = x2\n"
      "EndIf\n"
      "If(y1 < y2)\n"
      "    dy = y1\n"
      "Else\n"
      "    dy = y2\n"
      "EndIf\n"
      "If(linethickness > 1)\n"
      "    If(y1 = y2)\n"
      "        dy = Sub(dy, Div(linethickness, 2))\n"
      "    Else\n"
      "        dx = Sub(dx, Div(linethickness, 2))\n"
      "    EndIf\n"
      "EndIf\n"
      "brushx[brushcount] = Sub(dx, mainx)\n"
      "brushy[brushcount] = Sub(dy, mainy)\n"
      "Return\n";
  std::string drawing;
  for (const auto& [name, code] : subroutineCode(runtimeText())) {
    if (name != "DRAWLINE") continue;
    // From the end of the shadow layout to the end of the subroutine.
    auto from = std::find(code.begin(), code.end(), "    mainx = Add(mainx, edgelen)");
    ASSERT_NE(from, code.end());
    for (auto line = from - 1; line != code.end(); ++line) drawing += *line + "\n";
  }
  // If DRAWLINE is missing, drawing stays empty and this comparison fails.
  EXPECT_EQ(expected, drawing);
}

TEST(RuntimeScript, PassesTheStructuralCheck) {
  // An empty description means the structural check found no problems.
  EXPECT_EQ("", describeStructureProblems(checkScriptStructure(runtimeText())));
}

}  // namespace
}  // namespace kestro::test
