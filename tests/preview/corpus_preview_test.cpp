// Every real script of the corpus, converted with stand-in media, and the
// bundled showcase run under the previewer's check.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/host_tables.h"
#include "preview/page_runner.h"
#include "tests/support/stand_in_media.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

using preview::PreviewRun;
using preview::RunOptions;

// ----------------------------------------------------------------------------
// The converter's faults the check finds today. Each is matched by the kind,
// subject and place of its findings and expected in exactly the scripts
// listed: when a fault is mended, its scripts stop showing it and this list
// must lose it (or the scripts), so the test only ever gets stricter.

bool isStyleVariable(const std::string& name) {
    // Built once on the first call; lookups are exact and case-sensitive, so only these lower-case
    // spellings count as style variables.
    static const std::set<std::string> kStyle = {
        "maincolor",      "isshadow",     "shadowcolor",  "shadowlen",     "shadowdir",     "isedge",
        "edgecolor",      "edgelen",      "isbevel",      "bevellen",      "beveltop",      "bevelleft",
        "bevelright",     "bevelbottom",  "isbg",         "bgcolor",       "rastertype",    "isunderline",
        "underlinecolor", "underlinepos", "underlineair", "underlinesize", "ischarspacing", "charspacing",
        "isantialias",    "linethickness"};
    return kStyle.count(name) > 0;
}

// One entry of the table below: its name is the key compared between found and expected sets, its
// cause is only printed by listed(), and matches is a plain function pointer, which the
// captureless lambdas of the table convert to.
struct KnownFault {
    const char* name;
    const char* cause;
    bool (*matches)(const preview::Finding& finding);
    // Compared with the last path component of the test parameter, so a script of the same name in
    // two folders shares one entry.
    std::set<std::string> scripts;  // file names
};

using preview::FindingKind;

// Order matters: faultsOf() gives each finding to the first entry that matches, so a finding is
// never counted for two entries. A ReadBeforeSet of "scala_x" falls through the first three
// entries and lands on the fourth.
const KnownFault kKnownFaults[] = {
    {"style variables never set",
     "The header sets none of the style variables (maincolor, isshadow, shadowlen, edgelen, isbevel, isbg, "
     "isunderline, ischarspacing, isantialias, ...): the drawing routines read them unset until an ATTRIBUTES, "
     "STYLE or COLOR line of the script has written each one.",
     [](const preview::Finding& f) { return f.kind == FindingKind::ReadBeforeSet && isStyleVariable(f.subject); },
     {"DesktopBuilding",
      "END",
      "Main",
      "Main.scr",
      "Main10",
      "Main12",
      "Main13",
      "Main8",
      "Main9",
      "OverDaCode",
      "SCaLa.script",
      "SCaLa.script2",
      "SCaLa.script3",
      "SZANSA_030",
      "SZANSA_040",
      "TECHNOVISION.SCRIPT",
      "TWISTEDMINDS.script",
      "adventure2-remake.scala",
      "leftys.scala",
      "pinkfloy.script",
      "script",
      "script.rev23",
      "tad.scala",
      "v1_wipes.scala",
      "v3_everything.scala"}},
    {"brush range of the first page",
     "FREEBRUSHES on the first page reads startbrushcount and endbrushcount, which no page has set yet.",
     [](const preview::Finding& f) {
         // Only reads made inside FREEBRUSHES count; the same two variables read in any other
         // routine stay unmatched findings and fail the test.
         return f.kind == FindingKind::ReadBeforeSet && f.context == "FREEBRUSHES" &&
                (f.subject == "startbrushcount" || f.subject == "endbrushcount");
     },
     {"END",
      "End.scr",
      "Fly5.script",
      "Fly6.script",
      "HaleBopp-Scala",
      "HaleBopp-Scala2",
      "Intro.scr",
      "Main",
      "Main.scr",
      "Main10",
      "Main12",
      "Main13",
      "Main8",
      "Main9",
      "SCaLa.script",
      "SCaLa.script2",
      "SCaLa.script3",
      "SZANSA_030",
      "SZANSA_040",
      "TECHNOVISION.SCRIPT",
      "UPPv1",
      "WWTBAA",
      "adventure2-remake.scala",
      "kassadamo",
      "leftys.scala",
      "odd_gunnar",
      "pinkfloy.script",
      "script",
      "script.rev23",
      "tad.scala",
      "v1_wipes.scala",
      "v3_everything.scala"}},
    {"sound flags never set",
     "STOPSOUNDS and WAITSOUND test moduleplaying and sampleplaying, which only PLAYMOD and PLAYSMP set: a SOUND "
     "STOP or WAIT before any sound has played reads them unset.",
     [](const preview::Finding& f) {
         // Any context counts here, unlike the brush entry, but the subject must be one of the two
         // names exactly.
         return f.kind == FindingKind::ReadBeforeSet && (f.subject == "moduleplaying" || f.subject == "sampleplaying");
     },
     {"End.scr", "HaleBopp-Scala", "HaleBopp-Scala2", "Intro.scr", "Main", "Main.scr", "Main8", "Main9", "SZANSA_030",
      "SZANSA_040", "script", "v3_everything.scala"}},
    {"Scala variables never set",
     "Scala variables become scala_ variables that nothing initialises: a text naming !name, or an IF on a "
     "variable, before any SET of it reads it unset.",
     [](const preview::Finding& f) {
         // rfind with position 0 only tries a match at the start, so this is a prefix test:
         // "scala_name" matches, "my_scala_x" does not.
         return f.kind == FindingKind::ReadBeforeSet && f.subject.rfind("scala_", 0) == 0;
     },
     {"Main12", "TECHNOVISION.SCRIPT", "tad.scala", "v3_everything.scala"}},
    {"Scala functions in expressions",
     "Function calls of Scala expressions (random(), time()) are written as scala_ variables with parentheses and "
     "their quoted arguments unchanged: the line does not parse and the functions do not exist.",
     [](const preview::Finding& f) {
         // Every Syntax finding matches, whatever its subject, so a syntax finding in any script
         // other than tad.scala shows up as an unexpected entry rather than an unknown finding. A
         // ReadBeforeSet on a scala_ name never reaches here, because the entry above takes it
         // first.
         return f.kind == FindingKind::Syntax ||
                (f.kind == FindingKind::UnknownCommand && f.subject.rfind("scala_", 0) == 0);
     },
     {"tad.scala"}},
};

// The known faults a run shows, and its findings that match none.
std::set<std::string> faultsOf(const PreviewRun& run, std::string& unknown, const std::string& name) {
    // Set of entry names, so one entry matched by many findings appears once.
    std::set<std::string> faults;
    for (const preview::Finding& finding : run.findings.list) {
        bool known = false;
        for (const KnownFault& fault : kKnownFaults) {
            if (fault.matches(finding)) {
                faults.insert(fault.name);
                known = true;
                // Stop at the first matching entry, which is what makes the table's order decide
                // ownership.
                break;
            }
        }
        // Unmatched findings are appended to the caller's string, which is not cleared here; the
        // file is named after the script plus ".lvs", so "Main.scr" reads as "Main.scr.lvs".
        if (!known) unknown += preview::describeFinding(finding, name + ".lvs") + "\n";
    }
    return faults;
}

// Every entry whose script list holds this name; the test compares sets for equality, so a listed
// script that no longer shows an entry fails just as an unlisted one that shows it does.
std::set<std::string> expectedFaults(const std::string& name) {
    std::set<std::string> faults;
    for (const KnownFault& fault : kKnownFaults) {
        if (fault.scripts.count(name)) faults.insert(fault.name);
    }
    return faults;
}

// The faults by name, each with its cause.
std::string listed(const std::set<std::string>& names) {
    // Walks the table rather than the names, so lines come out in table order and names the table
    // lacks are skipped.
    std::string text;
    for (const KnownFault& fault : kKnownFaults) {
        if (names.count(fault.name)) text += "  " + std::string(fault.name) + ": " + fault.cause + "\n";
    }
    return text;
}

// With render false the run only checks the script; true also draws the pages. The assigns go into
// the options so file names in the converted text resolve against them.
PreviewRun previewConverted(const std::string& text, const AssignList& assigns, bool render = false) {
    RunOptions options;
    options.render = render;
    options.assigns = assigns;
    return preview::previewScript(text, options);
}

// Uses a fixed file name so two runs of the same text give comparable strings, line for line and
// in order.
std::string described(const PreviewRun& run) {
    std::string text;
    for (const preview::Finding& finding : run.findings.list) text += describeFinding(finding, "show.lvs") + "\n";
    return text;
}

class CorpusPreviewTest : public ::testing::TestWithParam<std::string> {
protected:
    // Each script starts from a reset host and module options, so nothing one conversion sets
    // carries over into the next parameter.
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

TEST_P(CorpusPreviewTest, ChecksWithOnlyTheKnownFaults) {
    std::string script = readFile(GetParam());
    // Corpus entries that are not Scala scripts end the test here, which counts as a pass.
    if (!isScalaScript(script)) return;
    // Built from the script's own facts; its assigns are what the preview resolves the script's
    // media names against.
    StandInMedia media(factsOf(script));
    ConversionResult result = convertFile(GetParam());
    // ASSERT stops here, since without converted text there is nothing to preview.
    ASSERT_TRUE(result.converted);
    PreviewRun run = previewConverted(result.text, media.assigns());
    // Only the file name, e.g. "Main.scr" from a full corpus path, which is the form the table
    // lists.
    std::string name = std::filesystem::path(GetParam()).filename().string();
    std::string unknown;
    std::set<std::string> found = faultsOf(run, unknown, name);
    // Comparing with an empty string prints every unmatched finding in the failure message.
    EXPECT_EQ(unknown, "") << "findings of no known fault";
    // On mismatch, the causes of the entries that were found are printed for comparison with the
    // expected set.
    EXPECT_EQ(found, expectedFaults(name)) << "found:\n" << listed(found);
}

// The bundled example, checked and previewed: both find the same, the
// showcase's pages all render.
TEST(ShowcasePreview, FindsOnlyTheKnownFaultsAndRendersEveryPage) {
    // A plain TEST has no fixture, so the same resets as CorpusPreviewTest::SetUp are done by
    // hand.
    testHost().reset();
    resetModuleOptions();
    // The macro is a string literal, so this concatenates at compile time into a path inside the
    // source tree.
    std::string folder = KESTRO_SOURCE_DIR "/examples/showcase";
    AssignList assigns;
    addAssigns(assigns, "Showcase=" + folder);
    // The host's assigns are swapped in only around the conversion and restored at once, so later
    // tests see the earlier list.
    AssignList saved = hostAssigns();
    setHostAssigns(assigns);
    initModule(makeScratchFolder());
    ConversionResult result = convertFile(folder + "/showcase.scala");
    setHostAssigns(saved);
    ASSERT_TRUE(result.converted);
    // The same text run twice: once only checked, once rendered.
    PreviewRun checked = previewConverted(result.text, assigns);
    PreviewRun shown = previewConverted(result.text, assigns, true);
    std::string unknown;
    std::set<std::string> found = faultsOf(checked, unknown, "showcase.scala");
    EXPECT_EQ(unknown, "");
    // The showcase is expected to show just these two entries, whatever the corpus list says for
    // other scripts.
    EXPECT_EQ(found, (std::set<std::string>{"brush range of the first page", "style variables never set"}))
        << listed(found);
    // Rendering must not add, drop or reorder findings.
    EXPECT_EQ(described(shown), described(checked));
    // ASSERT so the size check below runs only over exactly four pages.
    ASSERT_EQ(shown.pages.size(), 4u);
    // Each drawn picture must have the width and height recorded for its page.
    for (const preview::PageRecord& page : shown.pages) EXPECT_EQ(page.picture.size(), QSize(page.width, page.height));
}

// One test per corpus script; the index is handed to scriptTestName along with the path.
INSTANTIATE_TEST_SUITE_P(RealScripts, CorpusPreviewTest, ::testing::ValuesIn(corpusScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return scriptTestName(info.param, info.index);
                         });

}  // namespace
}  // namespace kestro::test
