// Disk images (.adf, .dms) and archives (.lha, .lzh) as volumes of the
// kestro command: each is unpacked once into a private folder, which then
// stands for it as an assigned folder does, so names on it are found by the
// same rules.
#ifndef KESTRO_HOST_VOLUME_MOUNTS_H
#define KESTRO_HOST_VOLUME_MOUNTS_H

#include <string>
#include <vector>

#include "host/amiga_path.h"
#include "host/unpacked_volume.h"

namespace kestro {

enum class ContainerKind { None, AdfImage, DmsImage, LhaArchive };

// What the file's extension (in any case) says it is.
ContainerKind containerKindOf(const std::string& path);

struct MountedVolume {
    std::string shown;       // the image or archive as the user named it
    std::string folder;      // the private folder its files are unpacked into
    std::string volumeName;  // the disk's own name, or the archive's name without extension
    std::vector<LeftOutMember> leftOut;
};

// The volume of the image or archive at path (named shown), unpacked at the
// first call for that file. Null when it cannot be read, with failure set:
// "show.adf: not a readable Amiga disk image", with the reason in brackets
// when one is known.
const MountedVolume* mountVolume(const std::string& shown, const std::string& path, std::string& failure);

// Turns every assign to an existing image or archive into an assign to its
// unpacked folder. One that cannot be read is printed ("kestro: FAILURE")
// and ends the command: returns its exit status; otherwise -1.
int mountAssignedVolumes(AssignList& assigns);

// True once an image or archive has been mounted.
bool volumesMounted();

// "NAME=PATH" entries (';' between several) with every image or archive
// mounted so far replaced by its unpacked folder, one entry an element, for a
// program that reads folders only.
std::vector<std::string> withImagesUnpacked(const std::vector<std::string>& entries);

// The names inside (sorted by their bytes) of the files on the volume that
// begin with "V" and a digit, as Scala scripts do.
std::vector<std::string> scriptsInside(const MountedVolume& volume);

// A text with every unpacked folder written as the place it stands for:
// "/tmp/kestro-volume-x/Pics" becomes "show.adf:Pics".
std::string withPlacesShown(std::string text);

// Reports what was left out of each volume: refused names and links as
// warnings, damaged data as errors. Returns the number of errors.
int reportLeftOutMembers();

}  // namespace kestro

#endif
