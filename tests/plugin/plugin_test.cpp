/*
 * Checks the plugin's exported surface: the header record the host finds first, lookup of the
 * exported functions by name, the information record InitPlugin fills, and how the module path
 * given to InitPlugin is kept for modulePath.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "convert/options.h"
#include "plugin/plugin_abi.h"
#include "tests/support/test_host.h"

extern "C" void* LookupExport(const char* name);
extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);
extern "C" char* GetScript(const char* fileName);
extern "C" const PluginHeader LumivestaPluginHeader;

namespace kestro::test {
namespace {

TEST(PluginTest, HeaderAndExportLookup) {
    EXPECT_EQ(std::memcmp(LumivestaPluginHeader.magic, "LUMIVEST", 8), 0);
    EXPECT_EQ(LumivestaPluginHeader.format, 3u);
    EXPECT_EQ(LumivestaPluginHeader.lookupExport, &LookupExport);
    EXPECT_EQ(LookupExport("GetScript"), reinterpret_cast<void*>(&GetScript));
    EXPECT_EQ(LookupExport("InitPlugin"), reinterpret_cast<void*>(&InitPlugin));
    EXPECT_NE(LookupExport("ClosePlugin"), nullptr);
    EXPECT_NE(LookupExport("FreeScript"), nullptr);
    // Lookup is case-sensitive, and unknown names give null.
    EXPECT_EQ(LookupExport("getscript"), nullptr);
    EXPECT_EQ(LookupExport("Unknown"), nullptr);
}

TEST(PluginTest, InitPluginFillsTheInformationRecord) {
    PluginInfo info{};
    // InitPlugin returns 1 and copies the given path, which modulePath can read back later.
    EXPECT_EQ(InitPlugin(&info, testHostInterface(), "LIBS:Lumivesta/kestro.lvp"), 1);
    EXPECT_EQ(info.capabilities, 1u);
    EXPECT_EQ(info.version, 1u);
    EXPECT_EQ(info.revision, 4u);
    EXPECT_EQ(info.hostInterfaceVersion, 5u);
    EXPECT_EQ(info.hostInterfaceRevision, 0u);
    EXPECT_STREQ(info.displayName, "Kestro");
    EXPECT_STREQ(info.moduleName, "kestro");
    EXPECT_STREQ(info.description, "Loads Scala scripts into Lumivesta");
    EXPECT_STREQ(info.buildDate, "04.11.17");
    EXPECT_STREQ(info.prefsProgram, "Kestro:Prefs");
    EXPECT_STREQ(info.helpDocument, "Kestro:Docs/Kestro.guide");
    EXPECT_STREQ(modulePath(), "LIBS:Lumivesta/kestro.lvp");
}

TEST(PluginTest, ModulePathIsStoredWholeOrCut) {
    PluginInfo info{};
    // A path of 1023 characters is kept whole; a longer one keeps only its first 1023.
    std::string exact(1023, 'p');
    InitPlugin(&info, testHostInterface(), exact.c_str());
    EXPECT_EQ(std::string(modulePath()), exact);
    std::string longer(5000, 'q');
    InitPlugin(&info, testHostInterface(), longer.c_str());
    EXPECT_EQ(std::string(modulePath()), std::string(1023, 'q'));
}

}  // namespace
}  // namespace kestro::test
