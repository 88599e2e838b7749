// Every real Scala script of the corpus converts, with stand-in media made
// under the names it uses, into a sound script whose page blocks follow its
// EVENT lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/options.h"
#include "convert/page_names.h"
#include "host/host_tables.h"
#include "tests/support/stand_in_media.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class CorpusTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
    }
};

TEST_P(CorpusTest, ConvertsIntoASoundScript) {
    std::string script = readFile(GetParam());
    ScriptFacts facts = factsOf(script);
    StandInMedia media(facts);
    ConversionResult result = convertFile(GetParam());
    EXPECT_TRUE(result.requesters.empty()) << result.requesters[0];
    // Layout files of the same presentations start with "S" and are no
    // scripts; the host must be free to hand them to another importer.
    ASSERT_EQ(result.converted, isScalaScript(script));
    if (!result.converted) return;
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");

    std::string body = programBody(result.text);
    std::vector<std::string> begun;
    for (std::size_t at = body.find("\n; BEGIN "); at != std::string::npos; at = body.find("\n; BEGIN ", at + 1)) {
        std::size_t end = body.find('\n', at + 1);
        begun.push_back(body.substr(at + 9, end - at - 9));
    }
    EXPECT_EQ(begun, facts.pages);
}

TEST_P(CorpusTest, SurvivesInjectedFailures) {
    // The first 32 allocations, opens, reads and writes fail in turn, later
    // ones at doubling distances: each run gives the exact text or one
    // requester, and leaves nothing allocated, open or on disk.
    std::string script = readFile(GetParam());
    if (!isScalaScript(script)) return;
    StandInMedia media(factsOf(script));
    ConversionResult reference = convertFile(GetParam());
    ASSERT_TRUE(reference.converted);
    struct Kind {
        int FailurePlan::*planned;
        int TestHost::*counted;
    } kinds[] = {{&FailurePlan::allocation, &TestHost::allocations},
                 {&FailurePlan::open, &TestHost::opens},
                 {&FailurePlan::read, &TestHost::reads},
                 {&FailurePlan::write, &TestHost::writes}};
    for (const Kind& kind : kinds) {
        for (int n = 1;; n = n < 32 ? n + 1 : n * 2) {
            // The current font outlives a conversion: start each run alike.
            testHost().reset();
            resetModuleOptions();
            testHost().plan.*kind.planned = n;
            ConversionResult result = convertFile(GetParam());
            if (result.converted) {
                ASSERT_EQ(result.text, reference.text) << "failure " << n;
            } else {
                ASSERT_EQ(result.requesters.size(), 1u) << "failure " << n;
            }
            ASSERT_TRUE(testHost().liveBlocks.empty()) << "failure " << n;
            ASSERT_TRUE(testHost().openFiles.empty()) << "failure " << n;
            ASSERT_EQ(pageNames().count, 0);
            ASSERT_EQ(fontPaths().first, nullptr);
            if (testHost().*kind.counted < n) break;
        }
    }
    for (const std::string& name : testHost().tempFiles) EXPECT_FALSE(fileExists(name)) << name;
    testHost().reset();
    resetModuleOptions();
    EXPECT_EQ(convertFile(GetParam()).text, reference.text);
}

// The real scripts lie beside the checkout; without them only the seeds
// are converted, and the run says so instead of passing quietly.
TEST(CorpusFolder, HoldsTheRealScripts) {
    if (!std::filesystem::is_directory(KESTRO_CORPUS_DIR)) {
        GTEST_SKIP() << "no corpus at " KESTRO_CORPUS_DIR ": the real Scala scripts are not converted";
    }
    int scripts = 0;
    for (const std::string& path : corpusScripts()) {
        if (path.rfind(KESTRO_CORPUS_DIR, 0) == 0 && isScalaScript(readFile(path))) ++scripts;
    }
    EXPECT_EQ(scripts, 34);
}

INSTANTIATE_TEST_SUITE_P(RealScripts, CorpusTest, ::testing::ValuesIn(corpusScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return scriptTestName(info.param, info.index);
                         });

}  // namespace
}  // namespace kestro::test
