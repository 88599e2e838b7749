#include "prefs/prefs_options.h"
#include "prefs/transition_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kestro::prefs {
namespace {

// A new record holds what the plug-in uses without a file.
const char kDefaultText[] =
    "Loop script=1\nEmulate pause end=1\nEmulate pause page=1\nPlay anims=1\nPlay anims from disk=1\n"
    "Try relative path=1\nBGPic FX speed=1\nObject FX speed=1\nShow busy pointer=0\n"
    "Enable escape quit=1\nHide pointer=0\nDefault BGPic FX=0\nDefault object FX=0\n"
    "Replace intelli fonts=0\nEmulate antialias=0\nAccurate pause=0\nNever fail on fonts=0\n"
    "Save script=\"\"\n";

// A fresh folder per test, standing in for LIBS:.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("kestro_prefs_") + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "Lumivesta" / "kestro.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeIni(const std::string& text) {
        std::filesystem::create_directories(folder_ / "Lumivesta");
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string readIni() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Loads `text` and returns the options as the window would get them.
    PrefsOptions load(const std::string& text) {
        writeIni(text);
        PrefsOptions options;
        EXPECT_EQ(loadPrefsOptions(options, sorted_, path_).state, PrefsFileState::Read);
        return options;
    }
    // Loads `text`, saves it untouched and returns what was written.
    std::string loadAndSave(const std::string& text) {
        PrefsOptions options = load(text);
        std::string error;
        EXPECT_TRUE(savePrefsOptions(options, sorted_, path_, error)) << error;
        return readIni();
    }
    // The default text with one line changed.
    static std::string defaultsWith(const std::string& from, const std::string& to) {
        std::string text = kDefaultText;
        text.replace(text.find(from), from.size(), to);
        return text;
    }

    std::vector<std::string> sorted_ = sortedTransitionEffects();
    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(PrefsFileTest, DefaultsAreWrittenByteForByteIntoANewFolder) {
    PrefsOptions options;
    EXPECT_EQ(loadPrefsOptions(options, sorted_, path_).state, PrefsFileState::Missing);
    EXPECT_EQ(options.defaultBgPicFx, sortedPositionOfEffect(sorted_, 0));
    std::string error;
    ASSERT_TRUE(savePrefsOptions(options, sorted_, path_, error)) << error;
    EXPECT_EQ(readIni(), kDefaultText);
    // Nothing but the file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder_ / "Lumivesta")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(PrefsFileTest, SavedFileReadsBackToTheSameText) {
    std::string text = defaultsWith("Loop script=1", "Loop script=0");
    text = text.substr(0, text.find("Save script")) + "Save script=\"Work:copy of script\"\n";
    EXPECT_EQ(loadAndSave(text), text);
}

TEST_F(PrefsFileTest, NumericValues) {
    // Key in capitals, blanks around "=", the word off.
    EXPECT_EQ(load("LOOP SCRIPT = off\n").loopScript, 0);
    EXPECT_EQ(load("loop script\t=\tFALSE\n").loopScript, 0);
    // Words other than true, on, false and off are ignored; only their start counts.
    EXPECT_EQ(load("Loop script=yes\n").loopScript, 1);
    EXPECT_EQ(load("Hide pointer=yes\n").hidePointer, 0);
    EXPECT_EQ(load("Hide pointer=onwards\n").hidePointer, 1);
    EXPECT_EQ(load("Hide pointer=True\n").hidePointer, 1);
    EXPECT_EQ(load("Play anims=offside\n").playAnims, 0);
    // Digits up to the first other character; signs and empty values are not numbers.
    EXPECT_EQ(load("BGPic FX speed=2x\n").bgPicFxSpeed, 2);
    EXPECT_EQ(load("Object FX speed=-1\n").objectFxSpeed, 1);
    EXPECT_EQ(load("Object FX speed=\n").objectFxSpeed, 1);
    EXPECT_EQ(load("Object FX speed 0\n").objectFxSpeed, 1);
    // Above the key's range (as the plug-in's): not accepted, the default stays.
    EXPECT_EQ(load("Emulate antialias=99999999999\n").emulateAntialias, 0);
}

TEST_F(PrefsFileTest, ValuesAboveTheKeysRangeAreNotAccepted) {
    struct Case {
        const char* text;
        int32_t PrefsOptions::*field;
        int32_t value;
    } cases[] = {
        {"Hide pointer=1\n", &PrefsOptions::hidePointer, 1},
        {"Hide pointer=2\n", &PrefsOptions::hidePointer, 0},
        {"BGPic FX speed=2\n", &PrefsOptions::bgPicFxSpeed, 2},
        {"BGPic FX speed=3\n", &PrefsOptions::bgPicFxSpeed, 1},
        {"Object FX speed=7\n", &PrefsOptions::objectFxSpeed, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(load(c.text).*c.field, c.value) << c.text;
    // The transition keys take table positions 0 to 141.
    EXPECT_EQ(sorted_[load("Default object FX=141\n").defaultObjectFx], "FADETOBLACK");
    PrefsOptions options = load("Default object FX=117\nDefault object FX=142\n");
    EXPECT_EQ(sorted_[options.defaultObjectFx], "FADE");
}

TEST_F(PrefsFileTest, KeysThatStartAlike) {
    PrefsOptions options = load("Play anims from disk=0\n");
    EXPECT_EQ(options.playAnims, 1);
    EXPECT_EQ(options.playAnimsFromDisk, 0);
    options = load("Play anims=0\n");
    EXPECT_EQ(options.playAnims, 0);
    EXPECT_EQ(options.playAnimsFromDisk, 1);
}

TEST_F(PrefsFileTest, ReadingStopsAtTheFirstEmptyLine) {
    PrefsOptions options = load("Loop script=0\nHide pointer=1\n\nAccurate pause=1\n");
    EXPECT_EQ(options.loopScript, 0);
    EXPECT_EQ(options.hidePointer, 1);
    EXPECT_EQ(options.accuratePause, 0);
    // A carriage return alone is not an empty line, and ends a bare value.
    options = load("\r\nSave script=RAM:copy\r\nLoop script=0");
    EXPECT_EQ(options.saveScript, "RAM:copy");
    EXPECT_EQ(options.loopScript, 0);
}

TEST_F(PrefsFileTest, SaveScriptValues) {
    EXPECT_EQ(load("Save script=Work:My Scripts/x\n").saveScript, "Work:My");
    EXPECT_EQ(load("Save script = \"Work:My Scripts/x\" tail\n").saveScript, "Work:My Scripts/x");
    EXPECT_EQ(load("Save script=\"Work:open ended\n").saveScript, "Work:open ended");
    EXPECT_EQ(load("Save script=\"\"\n").saveScript, "");
    EXPECT_EQ(load("save SCRIPT\t=\tRAM:a\tb\n").saveScript, "RAM:a");
    // Without "=" the line is not a Save script line.
    EXPECT_EQ(load("Save script RAM:a\n").saveScript, "");
}

TEST_F(PrefsFileTest, SavePathsTheFileCannotHoldAreRefused) {
    // No escape exists for a quote, and a line break would end the line.
    writeIni("Loop script=0\n");
    for (const char* path : {"RAM:say \"hi\"", "RAM:two\nlines"}) {
        PrefsOptions options;
        options.saveScript = path;
        std::string error;
        EXPECT_FALSE(savePrefsOptions(options, sorted_, path_, error));
        EXPECT_EQ(error, savePathProblem(path));
        EXPECT_EQ(readIni(), "Loop script=0\n");
    }
    EXPECT_EQ(savePathProblem("RAM:say \"hi\""),
              "The path of \"Save script to\" cannot hold a double quote: kestro.ini has no way to store one.");
    EXPECT_EQ(savePathProblem("Work:Pr\xe4sentation/\xdc" "bersicht.lvs"), "");
}

TEST_F(PrefsFileTest, Latin1PathsAreKeptByteForByte) {
    std::string text = defaultsWith("Save script=\"\"", "Save script=\"Work:Pr\xe4sentation/\xdc" "bersicht.lvs\"");
    EXPECT_EQ(load(text).saveScript, "Work:Pr\xe4sentation/\xdc" "bersicht.lvs");
    EXPECT_EQ(loadAndSave(text), text);
}

TEST_F(PrefsFileTest, TheKeysTheFileNamesAreReported) {
    writeIni("Accurate pause=1\nLoop script=0\nHide pointer=yes\n");
    PrefsOptions options;
    uint32_t named = loadPrefsOptions(options, sorted_, path_).namedKeys;
    EXPECT_EQ(named, (1u << 15) | (1u << 0));
    EXPECT_EQ(std::string(kNumericKeys[15].name), "Accurate pause");
}

TEST_F(PrefsFileTest, AnIniThatCannotBeReadChangesNothing) {
    // A folder, and a FIFO that would block a reader; the record stays as it was.
    std::filesystem::create_directories(folder_ / "Lumivesta");
    std::string fifo = (folder_ / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(folder_ / "Lumivesta" / "kestro.ini");
    struct Case {
        std::string path;
        std::string error;
    };
    for (const Case& c : {Case{path_, "Is a directory"}, Case{fifo, "not a regular file"}}) {
        PrefsOptions options;
        options.loopScript = 7;
        PrefsLoad load = loadPrefsOptions(options, sorted_, c.path);
        EXPECT_EQ(load.state, PrefsFileState::Unreadable);
        EXPECT_EQ(load.error, c.error);
        EXPECT_EQ(options.loopScript, 7);
    }
}

TEST_F(PrefsFileTest, DefaultTransitionPositions) {
    // 117 is FADE in the file's table; the window works on the sorted list.
    PrefsOptions options = load("Default BGPic FX=117\nDefault object FX=999\n");
    EXPECT_EQ(sorted_[options.defaultBgPicFx], "FADE");
    EXPECT_EQ(sorted_[options.defaultObjectFx], "random transition");
    std::string error;
    ASSERT_TRUE(savePrefsOptions(options, sorted_, path_, error));
    EXPECT_EQ(readIni(), defaultsWith("Default BGPic FX=0", "Default BGPic FX=117"));
    // No entry active in a list writes 0.
    options.defaultBgPicFx = -1;
    options.defaultObjectFx = static_cast<int32_t>(sorted_.size());
    EXPECT_EQ(formatPrefsText(options, sorted_), kDefaultText);
}

TEST_F(PrefsFileTest, LongLinesAreCutAndTheirRestIsDropped) {
    // A line fills the buffer; what follows must not pass for a line.
    std::string padding = "Comment " + std::string(kLineBufferSize - 9, 'x');
    PrefsOptions options = load(padding + "Hide pointer=1\nLoop script=0\n");
    EXPECT_EQ(options.hidePointer, 0);
    EXPECT_EQ(options.loopScript, 0);
    // A quoted path is cut to the 255 characters of its field; one of the
    // full length is read back whole.
    options = load("Save script=\"" + std::string(400, 'p') + "\"\nAccurate pause=1\n");
    EXPECT_EQ(options.saveScript, std::string(kSavePathMax, 'p'));
    EXPECT_EQ(options.accuratePause, 1);
    options = load("Save script=\"" + std::string(kSavePathMax, 'q') + "\"\n");
    EXPECT_EQ(options.saveScript, std::string(kSavePathMax, 'q'));
    // A key right at the end of a long line is not read from the cut text.
    options = load(std::string(kLineBufferSize - 5, ' ') + "Loop script=0\n");
    EXPECT_EQ(options.loopScript, 1);
}

TEST_F(PrefsFileTest, LinesTheEditorDoesNotOwnAreHandedOn) {
    std::string longPath = "Font search path 2=\"" + std::string(300, 'f') + "\"";
    std::string text =
        "Font search path 1=\"Fonts:Scala\"\n"
        "Loop script=0\n"
        "Hide pointer=yes\n"      // an own key with a bad value: dropped
        "Future key=5\n" +
        longPath + "\n"
        "Loop script=1\n"         // a second own line: read, not handed on
        "\n"
        "Font search path 3=\"after the end\"\n";
    std::string expected = std::string(kDefaultText) + "Font search path 1=\"Fonts:Scala\"\n" +
                           "Future key=5\n" + longPath + "\n";
    EXPECT_EQ(loadAndSave(text), expected);
}

TEST_F(PrefsFileTest, SavingReplacesTheOldFileAndKeepsItsMode) {
    writeIni(std::string(5000, 'z'));
    ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
    PrefsOptions options;
    loadPrefsOptions(options, sorted_, path_ + ".missing");
    std::string error;
    ASSERT_TRUE(savePrefsOptions(options, sorted_, path_, error)) << error;
    // Saving does not read the old file: the window loaded it at start-up.
    EXPECT_EQ(readIni(), kDefaultText);
    struct stat info;
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(PrefsFileTest, SavingGoesThroughALinkIntoItsTarget) {
    // kestro.ini -> ../real/prefs.ini: the link stays, the file it names is
    // replaced in its own folder, with its permissions.
    std::filesystem::create_directories(folder_ / "Lumivesta");
    std::filesystem::create_directories(folder_ / "real");
    std::string real = (folder_ / "real" / "prefs.ini").string();
    std::ofstream(real) << "Loop script=0\n";
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink("../real/prefs.ini", path_);
    EXPECT_EQ(saveTargetOf(path_).path, (folder_ / "Lumivesta" / ".." / "real" / "prefs.ini").string());

    PrefsOptions options = load(readIni());
    std::string error;
    ASSERT_TRUE(savePrefsOptions(options, sorted_, path_, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(readIni(), defaultsWith("Loop script=1", "Loop script=0"));
    struct stat info;
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder_ / "real")) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(PrefsFileTest, SaveTargets) {
    EXPECT_FALSE(saveTargetOf(path_).exists);
    writeIni("Loop script=0\n");
    EXPECT_FALSE(saveTargetOf(path_).readOnly);
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
    SaveTarget target = saveTargetOf(path_);
    EXPECT_TRUE(target.exists && target.readOnly);
}

TEST_F(PrefsFileTest, SavingIntoAnImpossiblePlaceFails) {
    writeIni("Loop script=0\n");
    std::string error;
    PrefsOptions options;
    EXPECT_FALSE(savePrefsOptions(options, sorted_, path_ + "/below/a/file", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readIni(), "Loop script=0\n");
}

TEST(PrefsFilePath, LibsFollowsTheAssigns) {
    ::setenv("KESTRO_ASSIGNS", "LIBS=/opt/kestro-libs", 1);
    EXPECT_EQ(prefsFilePath(), "/opt/kestro-libs/Lumivesta/kestro.ini");
    ::unsetenv("KESTRO_ASSIGNS");
    std::string path = prefsFilePath();
    EXPECT_TRUE(path.ends_with("/../lib/Lumivesta/kestro.ini")) << path;
}

TEST(PrefsLine, SingleKeys) {
    int32_t value = 7;
    EXPECT_FALSE(readNumericValue("Loop scripts=1", "Loop script", value));
    EXPECT_FALSE(readNumericValue("Loop script=+1", "Loop script", value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(readNumericValue("Loop script=012", "Loop script", value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(namesOwnKey("hide POINTER =banana"));
    EXPECT_FALSE(namesOwnKey("Hide pointers=1"));
    EXPECT_FALSE(namesOwnKey("Font search path 1=x"));
}

}  // namespace
}  // namespace kestro::prefs
