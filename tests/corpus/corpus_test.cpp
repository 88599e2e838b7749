// Every real Scala script of the corpus converts, with stand-in media made
// under the names it uses, into a sound script whose page blocks follow its
// EVENT lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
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

// How the stand-in media are named on disk: as the script writes them, in
// another case (every component, folders included), in UTF-8 instead of
// Latin-1, or as written but beside a copy of the script while the working
// folder is another one.
enum class Layout { AsWritten, OtherCase, Utf8, BesideScript };

bool isLatin1Capital(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
bool isLatin1Small(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7); }

std::string foldedName(std::string name) {
    for (char& c : name) {
        if (isLatin1Capital(static_cast<unsigned char>(c))) c = static_cast<char>(c + 0x20);
    }
    return name;
}

std::string diskSpelling(const std::string& component, Layout layout) {
    std::string spelled;
    for (char c : component) {
        auto byte = static_cast<unsigned char>(c);
        if (layout == Layout::OtherCase && isLatin1Capital(byte)) {
            spelled += static_cast<char>(byte + 0x20);
        } else if (layout == Layout::OtherCase && isLatin1Small(byte)) {
            spelled += static_cast<char>(byte - 0x20);
        } else if (layout == Layout::Utf8 && byte >= 0x80) {
            spelled += static_cast<char>(0xC0 | byte >> 6);
            spelled += static_cast<char>(0x80 | (byte & 0x3F));
        } else {
            spelled += c;
        }
    }
    return spelled;
}

// One disk as AmigaDOS would hold it: every folder and file under one
// spelling, the one its first reference gives it (a script may name the same
// folder in two cases), turned into the layout's spelling. Names as written
// are placed as written, a folder for each spelling.
class DiskNames {
public:
    explicit DiskNames(Layout layout) : layout_(layout) {}

    // The file on disk for path (components separated by '/') under root.
    std::string place(const std::string& root, const std::string& path) {
        if (layout_ == Layout::AsWritten || layout_ == Layout::BesideScript) return root + "/" + path;
        std::string key = root;
        std::string disk = root;
        std::size_t at = 0;
        while (at <= path.size()) {
            std::size_t end = std::min(path.find('/', at), path.size());
            std::string component = path.substr(at, end - at);
            key += "/" + foldedName(component);
            auto known = spelled_.find(key);
            disk = known != spelled_.end() ? known->second : disk + "/" + diskSpelling(component, layout_);
            spelled_[key] = disk;
            at = end + 1;
        }
        return disk;
    }

    // A volume: the assign (spelled for the layout, as its user would type
    // it) of one folder for all its spellings.
    std::string volumeFolder(const std::string& root, const std::string& volume, AssignList& assigns) {
        std::string folder = root + "/volumes/" + foldedName(volume);
        setAssign(assigns, diskSpelling(volume, layout_), folder);
        return folder;
    }

private:
    Layout layout_;
    std::map<std::string, std::string> spelled_;
};

// Where a script's media name lands: a name without a volume in mediaFolder,
// a volume name in an assigned sub-folder of root.
std::string placeMedia(const std::string& root, const std::string& mediaFolder, const std::string& name,
                       AssignList& assigns, DiskNames& disk) {
    std::size_t colon = name.find(':');
    if (colon == std::string::npos) return disk.place(mediaFolder, name);
    std::string folder = disk.volumeFolder(root, name.substr(0, colon), assigns);
    return disk.place(folder, name.substr(colon + 1));
}

// Stand-in media under the names a script uses, reached through assigns
// and, for names without a volume, from the working folder (the script's own
// folder for BesideScript, which converts a copy of the script there).
class DiskMedia {
public:
    DiskMedia(const std::string& scriptPath, const ScriptFacts& facts, Layout layout = Layout::AsWritten)
        : folder_(makeScratchFolder()), script_(scriptPath) {
        std::string mediaFolder = folder_;
        std::string workFolder = folder_;
        if (layout == Layout::BesideScript) {
            mediaFolder = folder_ + "/disk";
            workFolder = makeScratchFolder();
            script_ = writeFile(mediaFolder + "/" + std::filesystem::path(scriptPath).filename().string(),
                                readFile(scriptPath));
        }
        DiskNames disk(layout);
        AssignList assigns;
        auto place = [&](const std::string& name) { return placeMedia(folder_, mediaFolder, name, assigns, disk); };
        for (const auto& [name, content] : standInFiles(facts)) writeFile(place(name), content);
        saved_ = hostAssigns();
        setHostAssigns(assigns);
        if (!getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
        if (chdir(workFolder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << workFolder;
        initModule(folder_);
    }
    ~DiskMedia() {
        if (previous_[0] && chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
        setHostAssigns(saved_);
    }
    DiskMedia(const DiskMedia&) = delete;
    DiskMedia& operator=(const DiskMedia&) = delete;

    // The script to convert: the original, or its copy beside the media.
    const std::string& script() const { return script_; }

private:
    std::string folder_;
    std::string script_;
    AssignList saved_;
    char previous_[4096] = {};
};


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
    DiskMedia media(GetParam(), facts);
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
    // The first 32 calls of every kind (allocations, opens, reads, seeks ...)
    // fail in turn, later ones at doubling distances: each run gives the exact text or one
    // requester, and leaves nothing allocated, open or on disk.
    std::string script = readFile(GetParam());
    if (!isScalaScript(script)) return;
    DiskMedia media(GetParam(), factsOf(script));
    ConversionResult reference = convertFile(GetParam());
    ASSERT_TRUE(reference.converted);
    for (int kindNumber = 0; kindNumber < kHostCallCount; ++kindNumber) {
        HostCall kind = static_cast<HostCall>(kindNumber);
        for (int n = 1;; n = n < 32 ? n + 1 : n * 2) {
            // The current font outlives a conversion: start each run alike.
            testHost().reset();
            resetModuleOptions();
            testHost().failNth(kind, n);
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
            if (!testHost().injected.happened) break;
        }
    }
    for (const std::string& name : testHost().tempFiles) EXPECT_FALSE(fileExists(name)) << name;
    testHost().reset();
    resetModuleOptions();
    EXPECT_EQ(convertFile(GetParam()).text, reference.text);
}

// Media copied from old disks differ from the script's names in ways
// AmigaDOS ignores: the conversion finds them all, silently, and writes the
// same text as with media named exactly as the script names them.
TEST_P(CorpusTest, FindsMediaUnderTheNamesOfACopiedDisk) {
    std::string script = readFile(GetParam());
    if (!isScalaScript(script)) return;
    ScriptFacts facts = factsOf(script);
    std::string reference;
    std::vector<HostReport> referenceReports;
    {
        DiskMedia media(GetParam(), facts);
        ConversionResult result = convertFile(media.script());
        reference = result.text;
        referenceReports = result.reports;
    }
    ASSERT_NE(reference, "");
    struct Variation {
        Layout layout;
        const char* name;
    } variations[] = {{Layout::OtherCase, "names in another case"},
                      {Layout::Utf8, "names in UTF-8"},
                      {Layout::BesideScript, "media beside the script, working folder elsewhere"}};
    for (const Variation& variation : variations) {
        SCOPED_TRACE(variation.name);
        resetModuleOptions();
        DiskMedia media(GetParam(), facts, variation.layout);
        ConversionResult result = convertFile(media.script());
        EXPECT_TRUE(result.requesters.empty()) << result.requesters[0];
        // What the script loses is told as before; nothing about its media.
        ASSERT_EQ(result.reports.size(), referenceReports.size());
        for (std::size_t i = 0; i < result.reports.size(); ++i) {
            EXPECT_EQ(result.reports[i].message, referenceReports[i].message);
            EXPECT_EQ(result.reports[i].code.rfind("cannot-", 0), std::string::npos) << result.reports[i].message;
        }
        // SCRIPT pages name the script converted, here perhaps its copy.
        std::string expected = reference;
        for (std::size_t at = expected.find(GetParam()); at != std::string::npos;
             at = expected.find(GetParam(), at + media.script().size())) {
            expected.replace(at, GetParam().size(), media.script());
        }
        EXPECT_EQ(result.text, expected);
    }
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
