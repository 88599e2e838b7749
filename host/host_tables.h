// The stand-in host's function tables, served from the C library, with Amiga
// path rules and volume names.
#ifndef KESTRO_HOST_HOST_TABLES_H
#define KESTRO_HOST_HOST_TABLES_H

#include <cstddef>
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

// The optional additions the standard host offers: the command installs a
// sink for the module's messages and its flags (KESTRO_HOST_KEEP_GOING).
using ReportSink = void (*)(int32_t level, const char* code, int32_t line, const char* subject,
                            const char* message);
void setHostReportSink(ReportSink sink);
void setHostFlags(uint32_t flags);
// The length the module told for text, the last one it returned; false when
// it told none for that text.
bool reportedResultLength(const char* text, std::size_t* length);

// The picture size query of the standard host: IFF ILBM through its bitmap
// header, the formats of stb_image through stbi_info.
int measurePicture(const char* name, int32_t* width, int32_t* height, int32_t* depth);

}  // namespace kestro

#endif
