// LhA archives (.lha, .lzh) unpacked through liblhasa.
#ifndef KESTRO_HOST_LHA_ARCHIVE_H
#define KESTRO_HOST_LHA_ARCHIVE_H

#include <string>

#include "host/unpacked_volume.h"

namespace kestro {

// Unpacks every member of the archive into folder (which exists). Folders
// are made as the names need; links and names that would lead out of folder
// are left out; a member whose data do not match its checksum is left out
// as damaged. The archive is unreadable when it is empty, ends inside a
// member or a header, or a header cannot be read; then whatever was written
// is for the caller to remove with folder. The archive is read
// once, from start to end, so a pipe will do.
UnpackResult unpackLhaArchive(const std::string& archive, const std::string& folder);

}  // namespace kestro

#endif
