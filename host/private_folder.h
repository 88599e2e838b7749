// Private scratch folders of the kestro command (copies of piped scripts,
// unpacked disk images): made under the temporary folder, readable only by
// the user, and removed with everything in them when the command ends, also
// after Ctrl+C or a termination signal.
#ifndef KESTRO_HOST_PRIVATE_FOLDER_H
#define KESTRO_HOST_PRIVATE_FOLDER_H

#include <string>

namespace kestro {

// A fresh folder "kestro-<purpose>-XXXXXX" under TMPDIR (or /tmp); empty when
// it cannot be made. The first call installs the clean-up.
std::string makePrivateFolder(const std::string& purpose);

// Removes every private folder made so far (also run at exit).
void removePrivateFolders();

// The tool now writing into a private folder (0: none), ended first when a
// signal ends the command, so that it cannot refill a folder being removed.
void setHelperProcess(int pid);

}  // namespace kestro

#endif
