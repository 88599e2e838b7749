// What unpacking a disk image or an archive into a private folder gives,
// and the rule every unpacker keeps: a file is written only at a name that
// stays inside that folder.
#ifndef KESTRO_HOST_UNPACKED_VOLUME_H
#define KESTRO_HOST_UNPACKED_VOLUME_H

#include <string>
#include <vector>

namespace kestro {

// A file inside that was not unpacked.
struct LeftOutMember {
    bool damaged = false;  // its data are damaged (else its name or kind was refused)
    std::string name;      // as stored inside
    std::string reason;    // "the name leads outside the archive"
};

struct UnpackResult {
    bool readable = false;   // false: unreadable as a whole, nothing of it is to be used
    std::string detail;      // why not, when known ("" none)
    std::string volumeName;  // the name a disk carries ("" none)
    std::string missingTool; // the packaged tool that reads it is not installed ("unadf")
    std::vector<LeftOutMember> leftOut;
};

// True when a stored name ('/' between folders) may be unpacked: relative,
// not naming a volume (no colon), no empty, "." or ".." component.
bool isSafeMemberName(const std::string& name);

// The file of this system for a safe member name below folder, its folders
// made; "" when they cannot be made (a file of that name is in the way).
std::string prepareMemberFile(const std::string& folder, const std::string& name);

// The extension of a file name in lower case, without the dot ("" none).
std::string lowerCaseExtension(const std::string& path);

}  // namespace kestro

#endif
