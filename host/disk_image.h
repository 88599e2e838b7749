// Amiga disk images unpacked through the packaged tools: ADF through unadf
// (ADFlib), DMS through xdms into an ADF first.
#ifndef KESTRO_HOST_DISK_IMAGE_H
#define KESTRO_HOST_DISK_IMAGE_H

#include <string>

#include "host/helper_process.h"
#include "host/unpacked_volume.h"

namespace kestro {

// Unpacks every file of the ADF image into folder (which exists), with the
// volume name of its root block. unadf lists the tree and hands the files
// over (all in one run, or one at a time when that fails), so
// that a file is written only at a name this command has checked: names that
// would lead out of folder are left out, and so is a file unadf cannot read
// whole (left out as damaged). The image is
// unreadable when unadf cannot mount it or its folders are damaged.
UnpackResult unpackAdfImage(const std::string& image, const std::string& folder, const HelperLimits& limits = {});

// The same for a DMS image: xdms unpacks it into an ADF in a private folder
// first. Unreadable when xdms fails.
UnpackResult unpackDmsImage(const std::string& image, const std::string& folder, const HelperLimits& limits = {});

}  // namespace kestro

#endif
