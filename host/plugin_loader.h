// Loads a plug-in module the way Lumivesta does: finds its header, checks
// the magic and format, and resolves the four entry points by name.
#ifndef KESTRO_HOST_PLUGIN_LOADER_H
#define KESTRO_HOST_PLUGIN_LOADER_H

#include <string>

#include "plugin/plugin_abi.h"

namespace kestro {

struct LoadedPlugin {
    void* handle = nullptr;
    InitPluginFunction initPlugin = nullptr;
    ClosePluginFunction closePlugin = nullptr;
    GetScriptFunction getScript = nullptr;
    FreeScriptFunction freeScript = nullptr;
    PluginInfo info{};
};

// Loads the module; on failure returns false with a message naming what
// failed ("cannot load ...", "no entry point GetScript in ...") and leaves
// nothing open.
bool loadPlugin(const std::string& path, LoadedPlugin& plugin, std::string& error);

// Calls InitPlugin with the host tables and the module's path.
bool initPlugin(LoadedPlugin& plugin, const HostInterface* host, const std::string& path, std::string& error);

// Calls ClosePlugin and unloads the module.
void unloadPlugin(LoadedPlugin& plugin);

}  // namespace kestro

#endif
