/*
 * Checks how single kestro.ini lines become converter options and font search paths, and how a
 * conversion reads the whole file. OptionsTest installs the test host, clears its record and
 * restores the module's default options before each test. It then feeds one line at a time to
 * applyOptionLine, which updates options, the linked font path list and the number the next font
 * path line must carry. OptionsFileTest runs whole conversions on ini text in a fresh scratch
 * folder and has the test host fail a chosen read or allocation. It then compares the warnings,
 * requesters and generated text.
 */
#include "convert/options.h"

#include <gtest/gtest.h>

#include "plugin/host.h"
#include "tests/support/test_host.h"

// Declared with C linkage so a test can initialise the module again against a host interface other
// than the default test one.
extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);

namespace kestro::test {
namespace {

class OptionsTest : public ::testing::Test {
protected:
    // The host is installed before its record is cleared and the options reset, so every test
    // starts from the module's default options with no calls counted.
    void SetUp() override {
        setHost(testHostInterface());
        testHost().reset();
        resetModuleOptions();
    }
    // Frees the font path nodes that applyOptionLine appended during the test.
    void TearDown() override { clearFontPaths(paths); }

    // Returns the font path number after the line: it rises by one only when a font path line with
    // the expected number is accepted.
    int apply(const char* line) {
        applyOptionLine(line, options, paths, &fontPathNumber);
        return fontPathNumber;
    }

    ConverterOptions options;
    FontPathList paths;
    // The first font path line accepted must be numbered 1.
    int fontPathNumber = 1;
};

// Keys match regardless of case, and tabs around "=" are allowed. A value that is not accepted
// leaves the field as it was: "yes" and "02" (2 is above the range) keep 0, "-1" keeps the default
// 1, and an empty value keeps 0. A value word followed by more letters still reads as the word
// ("onwards" gives 1), and a number followed by letters reads as the number ("2x" gives 2). A key
// with an extra word is not recognised, so emulatePauseEnd keeps its default 1.
TEST_F(OptionsTest, NumericKeysAndValueWords) {
    apply("LOOP SCRIPT = off");
    EXPECT_EQ(options.loopScript, 0);
    apply("Hide pointer=yes");
    EXPECT_EQ(options.hidePointer, 0);
    apply("Hide pointer=onwards");
    EXPECT_EQ(options.hidePointer, 1);
    apply("BGPic FX speed=2x");
    EXPECT_EQ(options.backgroundFxSpeed, 2);
    apply("Play anims from disk=0");
    EXPECT_EQ(options.playAnimsFromDisk, 0);
    EXPECT_EQ(options.playAnims, 1);
    apply("Accurate pause\t=\tTRUE");
    EXPECT_EQ(options.accuratePause, 1);
    apply("Object FX speed=-1");
    EXPECT_EQ(options.objectFxSpeed, 1);
    apply("Show busy pointer=02");
    EXPECT_EQ(options.showBusyPointer, 0);
    apply("Default object FX=");
    EXPECT_EQ(options.defaultObjectFx, 0);
    apply("Emulate pause end x=0");
    EXPECT_EQ(options.emulatePauseEnd, 1);
}

// A quoted path ends at its closing quote and the rest of the line is ignored. A bare path ends at
// the first space or carriage return. A path longer than the buffer is cut to kSavePathSize - 1
// characters and flagged, and a path of exactly that length clears the flag again.
TEST_F(OptionsTest, SavePathQuotedOrBare) {
    apply("Save script = \"Work:my scripts/out.lvs\" trailing");
    EXPECT_STREQ(options.saveScript, "Work:my scripts/out.lvs");
    apply("save script=Work:my scripts/out.lvs");
    EXPECT_STREQ(options.saveScript, "Work:my");
    apply("Save script=\"\"");
    EXPECT_STREQ(options.saveScript, "");
    apply("Save script=a\rb");
    EXPECT_STREQ(options.saveScript, "a");
    std::string longPath = "Save script=" + std::string(400, 'p');
    apply(longPath.c_str());
    EXPECT_EQ(std::string(options.saveScript), std::string(kSavePathSize - 1, 'p'));
    EXPECT_EQ(options.saveScriptTooLong, 1);
    std::string fullPath = "Save script=" + std::string(kSavePathSize - 1, 'p');
    apply(fullPath.c_str());
    EXPECT_EQ(options.saveScriptTooLong, 0);
}

// Path 3 arrives while path 2 is due, so it is rejected and the number stays 2. Once path 2 is in,
// the same path 3 line is accepted.
TEST_F(OptionsTest, FontPathsMustBeNumberedInOrder) {
    EXPECT_EQ(apply("Font search path 1=Fonts:a"), 2);
    EXPECT_EQ(apply("Font search path 3=Fonts:c"), 2);
    EXPECT_EQ(apply("Font search path 2=\"Fonts:b\\x \\\"q\\\"\""), 3);
    EXPECT_EQ(apply("Font search path 3=Fonts:c"), 4);
    ASSERT_NE(paths.first, nullptr);
    EXPECT_STREQ(paths.first->path, "Fonts:a");
    // Inside quotes each backslash is stored doubled for the script string, and a quote ends the
    // value even after a backslash, so "q" and what follows are dropped.
    EXPECT_STREQ(paths.first->next->path, "Fonts:b\\\\x \\\\");
    EXPECT_STREQ(paths.first->next->next->path, "Fonts:c");
    EXPECT_EQ(paths.first->next->next->next, nullptr);
}

// The empty line ends the reading, so "Enable escape quit=0" is never applied and EscapeQuit(TRUE)
// stays. Loop script=0 leaves only "End" in the body.
TEST_F(OptionsTest, TheFileIsReadUpToItsFirstEmptyLine) {
    ConversionResult result = convertText(
        "V1\n", {"Loop script=0\nHide pointer=1\nFont search path 1=Fonts:x\\y\n\nEnable escape quit=0\n"});
    ASSERT_TRUE(result.converted);
    std::string header = scriptHeader(result.text);
    std::string tail = header.substr(header.find("relativepath"));
    EXPECT_EQ(tail,
              "relativepath = 1\nneverfailfonts = 0\nAddFontPath(\"Fonts:x\\\\y\")\nEscapeQuit(TRUE)\nHidePointer\n"
              "\nLabel(STARTSCRIPT)\n");
    EXPECT_EQ(programBody(result.text), "End\n");
}

// The first conversion reads an ini; the second has none. The two plain options keep the values
// read before, but the font path list is emptied, so no AddFontPath line is written.
TEST_F(OptionsTest, MissingFileKeepsEarlierValuesAndFontPathsAreDropped) {
    ASSERT_TRUE(convertText("V1\n", {"Try relative path=0\nNever fail on fonts=1\nFont search path 1=F:\n"}).converted);
    ConversionResult result = convertText("V1\n");
    std::string header = scriptHeader(result.text);
    EXPECT_EQ(header.substr(header.find("relativepath")),
              "relativepath = 0\nneverfailfonts = 1\nEscapeQuit(TRUE)\n\nLabel(STARTSCRIPT)\n");
    EXPECT_EQ(fontPaths().first, nullptr);
}

// The rows run in order on the same options, so a rejected row leaves whatever an earlier row set.
// For example, the overflowing 2147483647 keeps the 141 applied one row before, and 99999999999 is
// rejected rather than wrapped.
TEST_F(OptionsTest, ValuesOutsideTheKeysRangeAreRejected) {
    struct Case {
        const char* line;
        IniLineKind kind;
        // A pointer to member lets one loop check a different field for each row.
        int32_t ConverterOptions::*field;
        int32_t value;  // afterwards
    } cases[] = {
        {"Default BGPic FX=141", IniLineKind::Applied, &ConverterOptions::defaultBackgroundFx, 141},
        {"Default BGPic FX=2147483647", IniLineKind::BadValue, &ConverterOptions::defaultBackgroundFx, 141},
        {"Default object FX=142", IniLineKind::BadValue, &ConverterOptions::defaultObjectFx, 0},
        {"Default object FX=99999999999", IniLineKind::BadValue, &ConverterOptions::defaultObjectFx, 0},
        {"BGPic FX speed=2", IniLineKind::Applied, &ConverterOptions::backgroundFxSpeed, 2},
        {"BGPic FX speed=3", IniLineKind::BadValue, &ConverterOptions::backgroundFxSpeed, 2},
        {"Object FX speed=-1", IniLineKind::BadValue, &ConverterOptions::objectFxSpeed, 1},
        {"Loop script=2", IniLineKind::BadValue, &ConverterOptions::loopScript, 1},
        {"Try relative path=0", IniLineKind::Applied, &ConverterOptions::tryRelativePath, 0},
        {"Try relative path=on", IniLineKind::Applied, &ConverterOptions::tryRelativePath, 1},
        {"Never fail on fonts=maybe", IniLineKind::BadValue, &ConverterOptions::neverFailOnFonts, 0},
    };
    for (const Case& c : cases) {
        IniLineOutcome outcome = applyOptionLine(c.line, options, paths, &fontPathNumber);
        EXPECT_EQ(outcome.kind, c.kind) << c.line;
        EXPECT_EQ(options.*c.field, c.value) << c.line;
    }
    // The highest accepted value of each key, which bounds the range the rows above test against.
    EXPECT_EQ(highestOptionValue("Hide pointer"), 1);
    EXPECT_EQ(highestOptionValue("Object FX speed"), 2);
    EXPECT_EQ(highestOptionValue("Default object FX"), 141);
}

// kestro.ini beside the module as a conversion reads it.
class OptionsFileTest : public OptionsTest {
protected:
    // Options are reset and a new folder is made on each call, so every conversion reads its ini
    // afresh and nothing is left from an earlier call.
    ConversionResult convert(const std::string& ini) {
        resetModuleOptions();
        folder = makeScratchFolder();
        ConversionResult result = convertText("V1\n", {ini, "test.scala", folder});
        // The script is a bare version line: only what the ini reports counts here.
        std::erase_if(result.reports, [](const HostReport& report) { return report.code == "no-page"; });
        return result;
    }
    // The folder of the latest conversion, used to build the ini path the reports name.
    std::string folder;
};

TEST_F(OptionsFileTest, AReadErrorEndsTheReadingBeforeTheLineItCut) {
    // Characters are read one call each: the nth read fails on byte n - 1.
    // A line counts only once its line feed is read, so the save path is
    // never a cut part of itself.
    std::string saveTo = makeScratchFolder() + "/out/copy.lvs";
    std::string first = "Loop script=0\n";
    std::string second = "Save script=" + saveTo + "\n";
    std::string ini = first + second + "Hide pointer=1\n";
    int afterFirst = static_cast<int>(first.size()), afterSecond = afterFirst + static_cast<int>(second.size());
    for (int n = 1; n <= static_cast<int>(ini.size()); ++n) {
        testHost().reset();
        testHost().failNth(HostCall::Read, n, "kestro.ini");
        ConversionResult result = convert(ini);
        ASSERT_TRUE(result.converted) << n;
        const ConverterOptions& read = converterOptions();
        int32_t line = n <= afterFirst ? 1 : n <= afterSecond ? 2 : 3;
        EXPECT_EQ(read.loopScript, line > 1 ? 0 : 1) << n;
        EXPECT_EQ(std::string(read.saveScript), line > 2 ? saveTo : "") << n;
        // Every n fails some byte of the file, including any byte of the last line, so "Hide
        // pointer=1" is never complete and never applied.
        EXPECT_EQ(read.hidePointer, 0) << n;
        std::string path = folder + "/kestro.ini";
        // Exactly one warning, naming the line the failed read fell in.
        EXPECT_EQ(result.reports, (std::vector<HostReport>{{KESTRO_REPORT_WARNING, "ini-read-error", line, path,
                                                            "read error: this line and the rest of the file are ignored"}}))
            << n;
    }
}

TEST_F(OptionsFileTest, IgnoredLinesAreToldWithTheirPlaceAndTheTextStaysTheSame) {
    const std::string ini =
        "Play anim=0\nLoop script=maybe\nDefault BGPic FX=2147483647\nBGPic FX speed=3\n\r\n"
        "Font search path 2=Fonts:\nFont search path 1=Fonts:\nHide pointer = 1\nSave script\n";
    ConversionResult told = convert(ini);
    ASSERT_TRUE(told.converted);
    std::string path = folder + "/kestro.ini";
    auto warning = [&](const char* code, int32_t line, const char* message) {
        return HostReport{KESTRO_REPORT_WARNING, code, line, path, message};
    };
    EXPECT_EQ(told.reports,
              (std::vector<HostReport>{
                  warning("unknown-ini-key", 1, "unknown key \"Play anim\" (line ignored)"),
                  warning("bad-ini-value", 2,
                          "bad value \"maybe\" for \"Loop script\" (0 or 1, on or off, true or false; line ignored)"),
                  warning("bad-ini-value", 3,
                          "bad value \"2147483647\" for \"Default BGPic FX\" (0 to 141; line ignored)"),
                  warning("bad-ini-value", 4, "bad value \"3\" for \"BGPic FX speed\" (0 to 2; line ignored)"),
                  warning("unordered-ini-font-path", 6,
                          "\"Font search path 2\" out of order: path 1 is due (line ignored)"),
                  warning("unknown-ini-key", 9, "unknown key \"Save script\" (line ignored)"),
              }));
    EXPECT_EQ(scriptHeader(told.text).substr(scriptHeader(told.text).find("AddFontPath")),
              "AddFontPath(\"Fonts:\")\nEscapeQuit(TRUE)\nHidePointer\n\nLabel(STARTSCRIPT)\n");
    // Loop script=maybe was rejected, so looping stays on and the body jumps back to STARTSCRIPT.
    EXPECT_EQ(programBody(told.text), "Goto(STARTSCRIPT)\n");

    // A host without the message channel gets the same text.
    resetModuleOptions();
    PluginInfo info{};
    // The module path puts the scratch folder's kestro.ini beside the module, and the older
    // interface has no channel for reports.
    InitPlugin(&info, olderTestHostInterface(), (folder + "/kestro.lvp").c_str());
    ConversionResult silent = convertFile(folder + "/test.scala");
    // The default test interface is put back before the checks, so a failing check cannot leave
    // the older host installed.
    setHost(testHostInterface());
    EXPECT_EQ(silent.text, told.text);
    EXPECT_TRUE(silent.reports.empty());
}

TEST_F(OptionsFileTest, AFontPathThatCannotBeAllocatedFailsTheConversion) {
    // The allocations of the script text and the output come first.
    std::string ini = "Font search path 1=Fonts:\n";
    ConversionResult reference = convert(ini);
    // Fails the first, second, third and later allocations in turn until a run makes fewer
    // allocations than n.
    for (int n = 1;; ++n) {
        testHost().reset();
        testHost().failNth(HostCall::Allocate, n);
        ConversionResult result = convert(ini);
        // No failure was injected, so every allocation of the conversion has been tried.
        if (!testHost().injected.happened) break;
        if (result.converted) {
            // A failed allocation may hit an allocation whose loss the conversion survives; the
            // text must then be unchanged, and any other outcome must be only the out-of-memory
            // requester.
            EXPECT_EQ(result.text, reference.text) << n;
        } else {
            EXPECT_EQ(result.requesters,
                      std::vector<std::string>{"Kestro: Out of memory!\n(current line: 1 - last processed command: none)"})
                << n;
        }
    }
}

}  // namespace
}  // namespace kestro::test
