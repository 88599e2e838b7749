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

#include "host/host_tables.h"
#include "tests/support/iff_builder.h"
#include "tests/support/structural_check.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

std::vector<std::string> corpusScripts() {
    std::vector<std::string> scripts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KESTRO_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") scripts.push_back(entry.path().string());
    }
    std::sort(scripts.begin(), scripts.end());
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

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, ConvertsIntoASoundScript) {
    std::string script = readFile(GetParam());
    ScriptFacts facts = factsOf(script);
    std::string folder = makeScratchFolder();
    AssignList assigns;
    for (const std::string& name : facts.pictures) writeFile(placeMedia(folder, name, assigns), ilbmPicture(640, 480));
    for (const std::string& name : facts.animations) {
        IlbmLayout layout;
        layout.width = 320;
        layout.height = 256;
        layout.colours = rampColours(32);
        layout.body = std::string(64, '\0');
        writeFile(placeMedia(folder, name, assigns), animForm(layout));
    }
    for (const std::string& name : facts.sounds) {
        bool module = name.find(".mod") != std::string::npos || name.find("mod.") != std::string::npos;
        writeFile(placeMedia(folder, name, assigns), module ? trackerModule() : soundSample());
    }
    AssignList saved = hostAssigns();
    setHostAssigns(assigns);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);

    testHost().reset();
    resetModuleOptions();
    initModule(folder);
    ConversionResult result = convertFile(GetParam());

    ASSERT_EQ(chdir(previous), 0);
    setHostAssigns(saved);
    EXPECT_TRUE(result.requesters.empty()) << result.requesters[0];
    // Layout files of the same presentations start with "S" and are no
    // scripts; the host must be free to hand them to another importer.
    bool isScript = script.size() >= 2 && script[0] == 'V' && isdigit(static_cast<unsigned char>(script[1]));
    ASSERT_EQ(result.converted, isScript);
    if (!isScript) return;
    EXPECT_EQ(describeStructureProblems(checkScriptStructure(result.text)), "");

    std::string body = programBody(result.text);
    std::vector<std::string> begun;
    for (std::size_t at = body.find("\n; BEGIN "); at != std::string::npos; at = body.find("\n; BEGIN ", at + 1)) {
        std::size_t end = body.find('\n', at + 1);
        begun.push_back(body.substr(at + 9, end - at - 9));
    }
    std::vector<std::string> expected;
    for (const std::string& page : facts.pages) expected.push_back(page);
    EXPECT_EQ(begun, expected);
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
