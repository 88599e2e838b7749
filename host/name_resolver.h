// File names resolved as AmigaDOS resolves them, on this system's folders.
// A volume name goes through the assigns and the standard volumes; a name
// without one is looked up in the script's folder, then in the current
// folder. Every component is matched without regard to case and whether its
// bytes are Latin-1 or UTF-8; a leading or doubled slash is the parent
// folder, never above the folder of the volume. Folder listings are read
// once and kept, so a script with thousands of references stays linear.
#ifndef KESTRO_HOST_NAME_RESOLVER_H
#define KESTRO_HOST_NAME_RESOLVER_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/amiga_path.h"

namespace kestro {

// What a name stands for on disk, or where it was looked for.
struct ResolvedName {
    bool found = false;
    // The file found; for writing, the file to create (its folder found, its
    // own name as written).
    std::string path;
    // Not found: the deepest folder reached in each place looked in, in order.
    std::vector<std::string> searched;
    // Not found because this volume name stands for no folder.
    std::string unknownVolume;
    // Not found because the name leads above this folder (its volume's).
    std::string climbedAbove;
};

enum class EntryKind : unsigned char { Unknown, Folder, Other };

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Unknown;
};

// One folder as read once: its names in byte order, and where each folded
// reading of a name (amiga_names.h) leads.
struct FolderListing {
    std::vector<FolderEntry> entries;
    std::unordered_map<std::u32string, std::vector<std::uint32_t>> byFoldedName;
};

// Told once of every tie that the byte order of the names decided: the name
// as written and a sentence for the user.
using AmbiguityWarning = void (*)(const std::string& name, const std::string& message);

struct NameResolver {
    AssignList assigns;        // the defaults and the user's, the user's overriding
    std::string scriptFolder;  // of the script being converted ("": the current folder)
    // The script itself as named to the module: given on this system's
    // command line, a relative name of it belongs to the current folder.
    std::string scriptName;
    AmbiguityWarning warn = nullptr;
    std::unordered_map<std::string, FolderListing> listings;
    std::unordered_set<std::string> warned;
    // Names already resolved for reading, kept with the listings and for as
    // long as the folders and assigns they were resolved against.
    std::unordered_map<std::string, ResolvedName> resolved;
    std::string resolvedIn;       // current folder, script folder and name of them
    AssignList resolvedAssigns;
    // The current folder, when the host never changes it during a run: then
    // it is not asked for again with every name.
    std::string fixedCurrentFolder;
    std::string askedCurrentFolder;  // otherwise, as last asked for
};

// An existing file or folder that the name as written stands for. The
// answer is the resolver's kept one: valid until the resolver is used again.
const ResolvedName& resolveName(NameResolver& resolver, const std::string& written);

// Where a file of that name is to be written: the folder part resolved as
// for reading (a relative one in the current folder), the file part kept as
// written. Not found when the folder does not exist.
ResolvedName resolveNameForWriting(NameResolver& resolver, const std::string& written);

// Drops the kept listing of a folder (after a file was made or removed in
// it), or of every folder.
void forgetFolder(NameResolver& resolver, const std::string& folder);
void forgetListings(NameResolver& resolver);

// "cannot find NAME (looked in FOLDER)" for a name that was not found.
std::string describeMissing(const std::string& written, const ResolvedName& resolved);

}  // namespace kestro

#endif
