/*
 * Checks guidePlainText on a small AmigaGuide text. Command lines vanish and inline styles drop
 * out, and links show only their label with its spaces. Escaped @ and backslash appear once and
 * carriage returns are removed. Each node after the first starts with a line of dashes.
 */
#include "prefs/guide_text.h"

#include <gtest/gtest.h>

namespace kestro::prefs {
namespace {

TEST(GuidePlainText, CommandsGoLinksShowTheirLabels) {
    const std::string guide =
        "@database Test.guide\n"
        "@$VER: Test.guide 1.0\n"
        "@wordwrap\n"
        "@node Main \"Test\"\n"
        "   @{b}Title@{ub}\r\n"
        "   @{\" First  \" link First}  the first page\n"
        "mail \\@ home, a \\\\ and @{i}slanted@{ui}, open @{b\n"
        "@endnode\n"
        "\n"
        "@NODE First \"First\"\n"
        "@{\"bare\" link Main} and @{\"unclosed link\n"
        "@endnode\n";
    EXPECT_EQ(guidePlainText(guide),
              "   Title\n"
              "    First    the first page\n"
              "mail @ home, a \\ and slanted, open \n"
              "\n"
              "------------------------------------------------------------------------------\n"
              "bare and unclosed link\n");
}

}  // namespace
}  // namespace kestro::prefs
