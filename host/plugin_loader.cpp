/*
 * Loads a plug-in module with dlopen, checks its exported header and fills LoadedPlugin with four
 * function pointers obtained through the header's own lookup function. loadPlugin must succeed
 * before initPlugin, which fills plugin.info. unloadPlugin calls ClosePlugin before dlclose and
 * resets the struct, so a second call does nothing.
 */
#include "host/plugin_loader.h"

#include <dlfcn.h>

#include <cstring>

namespace kestro {

static bool failLoad(LoadedPlugin& plugin, std::string& error, const std::string& message) {
    // Resetting after dlclose leaves no pointer into the unloaded module.
    if (plugin.handle) dlclose(plugin.handle);
    plugin = LoadedPlugin{};
    error = message;
    return false;
}

bool loadPlugin(const std::string& path, LoadedPlugin& plugin, std::string& error) {
    plugin = LoadedPlugin{};
    // RTLD_NOW makes unresolved symbols fail here rather than during a conversion; RTLD_LOCAL
    // keeps the module's symbols from serving later loads.
    plugin.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin.handle) {
        const char* reason = dlerror();
        return failLoad(plugin, error, "cannot load " + path + (reason ? std::string(": ") + reason : ""));
    }
    auto* header = static_cast<const PluginHeader*>(dlsym(plugin.handle, KESTRO_PLUGIN_HEADER_SYMBOL));
    if (!header) return failLoad(plugin, error, "no plug-in header in " + path);
    if (std::memcmp(header->magic, KESTRO_PLUGIN_MAGIC, 8) != 0) {
        return failLoad(plugin, error, "wrong magic in the plug-in header of " + path);
    }
    if (header->format != KESTRO_PLUGIN_FORMAT) {
        return failLoad(plugin, error,
                        "unknown header format " + std::to_string(header->format) + " in " + path);
    }
    if (!header->lookupExport) return failLoad(plugin, error, "no lookup function in " + path);
    struct Wanted {
        const char* name;
        void** slot;
    };
    // Filled in table order, so the indices below match the names.
    void* functions[4] = {};
    const Wanted wanted[] = {{"InitPlugin", &functions[0]},
                             {"ClosePlugin", &functions[1]},
                             {"GetScript", &functions[2]},
                             {"FreeScript", &functions[3]}};
    for (const Wanted& entry : wanted) {
        *entry.slot = header->lookupExport(entry.name);
        if (!*entry.slot) return failLoad(plugin, error, std::string("no entry point ") + entry.name + " in " + path);
    }
    plugin.initPlugin = reinterpret_cast<InitPluginFunction>(functions[0]);
    plugin.closePlugin = reinterpret_cast<ClosePluginFunction>(functions[1]);
    plugin.getScript = reinterpret_cast<GetScriptFunction>(functions[2]);
    plugin.freeScript = reinterpret_cast<FreeScriptFunction>(functions[3]);
    return true;
}

bool initPlugin(LoadedPlugin& plugin, const HostInterface* host, const std::string& path, std::string& error) {
    // Only a return of exactly 1 counts as success.
    if (plugin.initPlugin(&plugin.info, host, path.c_str()) != 1) {
        error = "InitPlugin of " + path + " failed";
        return false;
    }
    return true;
}

void unloadPlugin(LoadedPlugin& plugin) {
    if (!plugin.handle) return;
    // ClosePlugin runs while the module is still mapped.
    if (plugin.closePlugin) plugin.closePlugin();
    dlclose(plugin.handle);
    plugin = LoadedPlugin{};
}

}  // namespace kestro
