#include "convert/options.h"

#include <gtest/gtest.h>

#include "plugin/host.h"
#include "tests/support/test_host.h"

namespace kestro::test {
namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHost(testHostInterface());
        testHost().reset();
        resetModuleOptions();
    }
    void TearDown() override { clearFontPaths(paths); }

    int apply(const char* line) {
        applyOptionLine(line, options, paths, &fontPathNumber);
        return fontPathNumber;
    }

    ConverterOptions options;
    FontPathList paths;
    int fontPathNumber = 1;
};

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
    apply("Default object FX=");
    EXPECT_EQ(options.defaultObjectFx, 0);
    apply("Emulate pause end x=0");
    EXPECT_EQ(options.emulatePauseEnd, 1);
}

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

TEST_F(OptionsTest, FontPathsMustBeNumberedInOrder) {
    EXPECT_EQ(apply("Font search path 1=Fonts:a"), 2);
    EXPECT_EQ(apply("Font search path 3=Fonts:c"), 2);
    EXPECT_EQ(apply("Font search path 2=\"Fonts:b\\x \\\"q\\\"\""), 3);
    EXPECT_EQ(apply("Font search path 3=Fonts:c"), 4);
    ASSERT_NE(paths.first, nullptr);
    EXPECT_STREQ(paths.first->path, "Fonts:a");
    EXPECT_STREQ(paths.first->next->path, "Fonts:b\\\\x \\\\");
    EXPECT_STREQ(paths.first->next->next->path, "Fonts:c");
    EXPECT_EQ(paths.first->next->next->next, nullptr);
}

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

TEST_F(OptionsTest, MissingFileKeepsEarlierValuesAndFontPathsAreDropped) {
    ASSERT_TRUE(convertText("V1\n", {"Try relative path=0\nNever fail on fonts=1\nFont search path 1=F:\n"}).converted);
    ConversionResult result = convertText("V1\n");
    std::string header = scriptHeader(result.text);
    EXPECT_EQ(header.substr(header.find("relativepath")),
              "relativepath = 0\nneverfailfonts = 1\nEscapeQuit(TRUE)\n\nLabel(STARTSCRIPT)\n");
    EXPECT_EQ(fontPaths().first, nullptr);
}

}  // namespace
}  // namespace kestro::test
