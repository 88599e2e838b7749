// The stand-in host's function tables, served from the C library, with Amiga
// path rules and volume names.
#ifndef KESTRO_HOST_HOST_TABLES_H
#define KESTRO_HOST_HOST_TABLES_H

#include <cstdint>

#include "host/amiga_path.h"
#include "plugin/plugin_abi.h"

namespace kestro {

// The assigns that file names are resolved through (default: none but the
// ones the caller sets).
void setHostAssigns(const AssignList& assigns);
const AssignList& hostAssigns();

// The tables of the standard host; valid for the life of the process.
const HostInterface* standardHostInterface();

// The picture size query of the standard host: IFF ILBM through its bitmap
// header, the formats of stb_image through stbi_info.
int measurePicture(const char* name, int32_t* width, int32_t* height, int32_t* depth);

}  // namespace kestro

#endif
