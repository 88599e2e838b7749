// The module's face to the host: the header the host looks for, the export
// table, and the four entry points.
#include <cstring>

#include "convert/driver.h"
#include "convert/options.h"
#include "plugin/host.h"
#include "plugin/plugin_abi.h"

// Gives C linkage and default visibility, so each entry point keeps its plain, unmangled name in
// the dynamic symbol table whatever visibility the build uses by default.
#define KESTRO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// InitPlugin hands these out by pointer. Their static storage keeps those pointers valid for as
// long as the module is loaded, which is what PluginInfo expects of its texts.
const char kDisplayName[] = "Kestro";
const char kModuleName[] = "kestro";
const char kAuthor[] = "The Kestro developers";
const char kDescription[] = "Loads Scala scripts into Lumivesta";
const char kRights[] = "Freely distributable";
const char kWebAddress[] = "Kestro:Docs/Kestro.guide";
const char kBuildDate[] = "04.11.17";
const char kPrefsProgram[] = "Kestro:Prefs";
const char kHelpDocument[] = "Kestro:Docs/Kestro.guide";

}  // namespace

// For the operating system's version tools; nothing reads it.
extern "C" __attribute__((visibility("default"), used)) const char kestroVersionString[] =
    "$VER: kestro.lvp 1.4 (04.11.17) [AmigaOS4]";

// Fills the host's PluginInfo and stores the module path and the host table for later calls. It
// always returns 1.
KESTRO_EXPORT int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path) {
    info->capabilities = 1;
    info->version = 1;
    // Version 1 and revision 4 together make the 1.4 named in the version string.
    info->revision = 4;
    // States the minimum interface the module requires (5), not the extended one (6), so an older
    // host still accepts the module.
    info->hostInterfaceVersion = KESTRO_HOST_INTERFACE_VERSION;
    info->hostInterfaceRevision = 0;
    info->displayName = kDisplayName;
    info->moduleName = kModuleName;
    info->author = kAuthor;
    info->description = kDescription;
    info->rights = kRights;
    info->webAddress = kWebAddress;
    info->buildDate = kBuildDate;
    info->prefsProgram = kPrefsProgram;
    info->helpDocument = kHelpDocument;
    kestro::setModulePath(path);
    kestro::setHost(host);
    return 1;
}

// Nothing is set up that needs tearing down.
KESTRO_EXPORT void ClosePlugin(void) {}

// The host gives the returned text back through FreeScript.
KESTRO_EXPORT char* GetScript(const char* fileName) { return kestro::convertScript(fileName); }

KESTRO_EXPORT void FreeScript(char* text) { kestro::hostRelease(text); }

// The null entry ends the table, and LookupExport stops at it. Any new entry must go before it.
static const ExportEntry kExportTable[] = {
    {"InitPlugin", reinterpret_cast<void*>(&InitPlugin)},
    {"ClosePlugin", reinterpret_cast<void*>(&ClosePlugin)},
    {"GetScript", reinterpret_cast<void*>(&GetScript)},
    {"FreeScript", reinterpret_cast<void*>(&FreeScript)},
    {nullptr, nullptr},
};

// A linear strcmp search. A name that is not in the table gives null, and `name` must be a valid
// string.
KESTRO_EXPORT void* LookupExport(const char* name) {
    for (const ExportEntry* entry = kExportTable; entry->name; ++entry) {
        if (std::strcmp(entry->name, name) == 0) return entry->function;
    }
    return nullptr;
}

// The host finds this object by the symbol name "LumivestaPluginHeader". It holds eight magic
// bytes with no terminator and format 3, and lookupExport is the host's only way to reach the four
// entry points.
KESTRO_EXPORT const PluginHeader LumivestaPluginHeader = {
    {'L', 'U', 'M', 'I', 'V', 'E', 'S', 'T'}, KESTRO_PLUGIN_FORMAT, &LookupExport};
