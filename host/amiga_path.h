// Amiga path rules and volume names (assigns) on this system's folders.
// Shared by the stand-in host, the kestro command and the preferences editor,
// so all three meet at the same files.
#ifndef KESTRO_HOST_AMIGA_PATH_H
#define KESTRO_HOST_AMIGA_PATH_H

#include <cstddef>
#include <string>
#include <vector>

namespace kestro {

struct Assign {
    std::string name;  // without the colon
    std::string folder;
};
using AssignList = std::vector<Assign>;

// The folder of the running program (empty when it cannot be found).
std::string executableFolder();

// $TMPDIR, else /tmp.
std::string temporaryFolder();

// The default assigns for a program in <prefix>/bin: LIBS: is <prefix>/lib,
// KESTRO: is <prefix>/share/kestro, T: is the temporary folder.
AssignList defaultAssigns(const std::string& programFolder);

// Sets the folder of a volume name, replacing an assign of the same name.
void setAssign(AssignList& assigns, const std::string& name, const std::string& folder);

// Adds "NAME=DIR;NAME=DIR" entries; a later entry for a name replaces an
// earlier one. Entries without "=" or with an empty name are skipped.
void addAssigns(AssignList& assigns, const std::string& entries);

// defaultAssigns, then the entries of KESTRO_ASSIGNS.
AssignList assignsFromEnvironment(const std::string& programFolder);

// The assign of a volume name (written without its colon, compared as
// AmigaDOS compares names); null when there is none.
const Assign* findAssign(const AssignList& assigns, const std::string& volume);

// The folder a volume name stands for: its assign, else for the standard
// volumes RAM: and "Ram Disk:" a private folder of this run under the
// temporary folder, and for SYS: and PROGDIR: scriptFolder. Empty when the
// name stands for nothing (or the private folder cannot be made).
std::string volumeFolder(const AssignList& assigns, const std::string& volume, const std::string& scriptFolder);

// The private folder behind RAM:, made at the first call (empty when it
// cannot be made) and removed at exit when nothing was left in it.
std::string ramDiskFolder();

// The first assign whose folder does not exist (an empty folder stands for
// the current one); null when every folder exists.
const Assign* missingAssignFolder(const AssignList& assigns);

// "NAME:rest" becomes <folder of NAME>/rest when NAME is assigned (names
// compared without regard to case); anything else is returned unchanged.
std::string resolveAmigaPath(const AssignList& assigns, const std::string& path);

// Position just after the directory part: after the last '/' or ':'.
std::size_t amigaPathPartEnd(const char* path);
// Position of the last component.
std::size_t amigaFilePartStart(const char* path);
// Appends a component, inserting '/' unless the path is empty or ends in
// ':' or '/'. Returns false, leaving the path unchanged, when it would not fit.
bool amigaAppendPath(char* path, const char* component, std::size_t size);

}  // namespace kestro

#endif
