// Every real Scala script of the corpus converts, with stand-in media made
// under the names it uses, into a sound script whose page blocks follow its
// EVENT lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "convert/options.h"
#include "convert/page_names.h"
#include "host/host_tables.h"
#include "tests/support/iff_builder.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

// The real scripts, and the fuzzing seeds, which together use every command
// and option.
std::vector<std::string> corpusScripts() {
    std::vector<std::string> scripts;
    for (const char* folder : {KESTRO_CORPUS_DIR, KESTRO_SOURCE_DIR "/tests/fuzz/seeds/conversion"}) {
        std::vector<std::string> found;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() != ".md") found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        scripts.insert(scripts.end(), found.begin(), found.end());
    }
    return scripts;
}

// The words of a line: quoted strings (without their quotes) or bare words.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size()) break;
        std::string word;
        if (line[at] == '"') {
            std::size_t end = line.find('"', at + 1);
            if (end == std::string::npos) end = line.size();
            word = line.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            std::size_t end = line.find_first_of(" \t", at);
            if (end == std::string::npos) end = line.size();
            word = line.substr(at, end - at);
            at = end;
        }
        words.push_back(word);
    }
    return words;
}

std::string upper(std::string word) {
    for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return word;
}

struct ScriptFacts {
    std::vector<std::string> pages;    // EVENT names in order
    std::set<std::string> pictures, animations, sounds;
};

ScriptFacts factsOf(const std::string& text) {
    ScriptFacts facts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        std::string command = upper(words[0]);
        if (command == "EVENT") facts.pages.push_back(words.size() > 1 ? words[1] : "");
        if (words.size() < 2) continue;
        if (command == "PICTURE") facts.pictures.insert(words[1]);
        if (command == "ANIM") facts.animations.insert(words[1]);
        if (command == "SOUND") {
            std::string sub = upper(words[1]);
            if (sub == "PLAY" && words.size() > 2) facts.sounds.insert(words[2]);
            if (sub != "PLAY" && sub != "STOP" && sub != "WAIT" && sub != "VOLUME") facts.sounds.insert(words[1]);
        }
    }
    return facts;
}

// Where a script's media name lands in the scratch folder; volume names
// become assigns to sub-folders of it.
std::string placeMedia(const std::string& folder, const std::string& name, AssignList& assigns) {
    std::size_t colon = name.find(':');
    if (colon == std::string::npos) return folder + "/" + name;
    // Volume names are compared without regard to case: one folder each.
    std::string volume = name.substr(0, colon);
    for (char& c : volume) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    addAssigns(assigns, volume + "=" + folder + "/volumes/" + volume);
    return folder + "/volumes/" + volume + "/" + name.substr(colon + 1);
}

// Stand-in media under the names a script uses, reached through assigns
// and from the script's folder as working folder while it is converted.
class StandInMedia {
public:
    explicit StandInMedia(const ScriptFacts& facts) : folder_(makeScratchFolder()) {
        AssignList assigns;
        for (const std::string& name : facts.pictures) writeFile(placeMedia(folder_, name, assigns), ilbmPicture(640, 480));
        for (const std::string& name : facts.animations) {
            IlbmLayout layout;
            layout.width = 320;
            layout.height = 256;
            layout.colours = rampColours(32);
            layout.body = std::string(64, '\0');
            writeFile(placeMedia(folder_, name, assigns), animForm(layout));
        }
        for (const std::string& name : facts.sounds) {
            bool module = name.find(".mod") != std::string::npos || name.find("mod.") != std::string::npos;
            writeFile(placeMedia(folder_, name, assigns), module ? trackerModule() : soundSample());
        }
        saved_ = hostAssigns();
        setHostAssigns(assigns);
        if (!getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
        if (chdir(folder_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder_;
        initModule(folder_);
    }
    ~StandInMedia() {
        if (previous_[0] && chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
        setHostAssigns(saved_);
    }
    StandInMedia(const StandInMedia&) = delete;
    StandInMedia& operator=(const StandInMedia&) = delete;

private:
    std::string folder_;
    AssignList saved_;
    char previous_[4096] = {};
};

bool isScalaScript(const std::string& text) {
    return text.size() >= 2 && text[0] == 'V' && isdigit(static_cast<unsigned char>(text[1]));
}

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
                             std::string name = std::filesystem::path(info.param).filename().string();
                             std::string clean;
                             for (char c : name) clean += isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return clean + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace kestro::test
