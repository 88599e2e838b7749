/*
 * Checks the optional saved copy of the converted script, whose path the ini gives as "Save
 * script". Each test starts with a cleared test host, default options and a new scratch folder.
 * convertSaving writes the quoted path into the ini and converts a small three-line script. The
 * tests then inspect the requesters, the target's content and the folder listing. They cover a
 * failed write that must leave the earlier copy and no extra file, an older host that writes in
 * place, and save paths that would replace the conversion's own inputs.
 */
#include "convert/saved_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "plugin/host.h"
#include "tests/support/test_host.h"

extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);

namespace kestro::test {
namespace {

class SavedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        testHost().reset();
        resetModuleOptions();
        folder = makeScratchFolder();
    }

    ConversionResult convertSaving(const std::string& savePath) {
        ConvertOptions options;
        options.folder = folder;
        // Quoted, so a path with spaces is kept whole; a bare value would end at the first space.
        options.ini = "Save script=\"" + savePath + "\"\n";
        return convertText(kScript, options);
    }

    // Names only, so any extra file left beside the target shows up in the set.
    std::set<std::string> filesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string requesterFor(const std::string& path) const {
        return "Kestro: Could not save script to " + path + "!\nCheck your settings!";
    }

    const std::string kScript = "V3\nEVENT A\nEND\n";
    std::string folder;
};

TEST_F(SavedCopyTest, AFailedSaveKeepsTheEarlierCopyAndLeavesNothingBeside) {
    std::string target = writeFile(folder + "/copy.lvs", "the earlier copy\n");
    // The first write of the copy fails. The conversion must still succeed and only report the
    // failure.
    testHost().failNth(HostCall::Write, 1);
    ConversionResult failed = convertSaving(target);
    EXPECT_TRUE(failed.converted);
    EXPECT_EQ(failed.requesters, std::vector<std::string>{requesterFor(target)});
    EXPECT_EQ(readFile(target), "the earlier copy\n");
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"copy.lvs", "kestro.ini", "test.scala"}));

    testHost().reset();
    // With the host reset the same save replaces the earlier copy with the new text, again with no
    // extra file.
    ConversionResult saved = convertSaving(target);
    EXPECT_TRUE(saved.requesters.empty());
    EXPECT_EQ(readFile(target), saved.text);
    EXPECT_EQ(filesInFolder(), (std::set<std::string>{"copy.lvs", "kestro.ini", "test.scala"}));
}

TEST_F(SavedCopyTest, AnOlderHostGetsTheCopyWrittenInPlace) {
    std::string target = folder + "/copy.lvs";
    writeFile(folder + "/kestro.ini", "Save script=" + target + "\n");
    PluginInfo info{};
    // An interface without the newer calls; the module path makes the folder's kestro.ini the one
    // read.
    InitPlugin(&info, olderTestHostInterface(), (folder + "/kestro.lvp").c_str());
    ConversionResult saved = convertFile(writeFile(folder + "/test.scala", kScript));
    // The default interface is restored before the checks, so a failing check cannot leave the
    // older one installed.
    setHost(testHostInterface());
    EXPECT_TRUE(saved.requesters.empty());
    EXPECT_EQ(readFile(target), saved.text);
}

TEST_F(SavedCopyTest, WhatTheConversionReadsIsNeverReplaced) {
    // The script (by its own name and another spelling), kestro.ini, and a
    // path too long for the option, which would have been cut to another file.
    std::string longPath = folder + "/" + std::string(300, 'p') + ".lvs";
    struct Case {
        std::string savePath;
        std::string named;  // as the requester names it
    } cases[] = {
        {folder + "/test.scala", folder + "/test.scala"},
        {folder + "/./test.scala", folder + "/./test.scala"},
        {folder + "/kestro.ini", folder + "/kestro.ini"},
        {longPath, longPath.substr(0, 255)},
    };
    for (const Case& c : cases) {
        ConversionResult result = convertSaving(c.savePath);
        EXPECT_TRUE(result.converted) << c.savePath;
        EXPECT_EQ(result.requesters, std::vector<std::string>{requesterFor(c.named)}) << c.savePath;
        EXPECT_EQ(readFile(folder + "/test.scala"), kScript);
        EXPECT_EQ(readFile(folder + "/kestro.ini"), "Save script=\"" + c.savePath + "\"\n");
        // No copy is written for any of these paths, and no other file is created.
        EXPECT_EQ(filesInFolder(), (std::set<std::string>{"kestro.ini", "test.scala"})) << c.savePath;
    }
}

TEST_F(SavedCopyTest, KestroIniIsNotReplacedWhenItsPathCannotBeBuiltAgain) {
    // The first path is built to read the file, the second to compare.
    std::string ini = folder + "/kestro.ini";
    // The second path build fails, so the module cannot tell the save path from kestro.ini and
    // refuses the copy.
    testHost().failNth(HostCall::AppendPath, 2);
    ConversionResult result = convertSaving(ini);
    EXPECT_TRUE(result.converted);
    EXPECT_EQ(result.requesters, std::vector<std::string>{requesterFor(ini)});
    EXPECT_EQ(readFile(ini), "Save script=\"" + ini + "\"\n");
}

}  // namespace
}  // namespace kestro::test
