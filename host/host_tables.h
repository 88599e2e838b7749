// The stand-in host's function tables, served from the C library, with Amiga
// path rules and volume names.
#ifndef KESTRO_HOST_HOST_TABLES_H
#define KESTRO_HOST_HOST_TABLES_H

#include <cstddef>
#include <cstdint>

#include <string>

#include "host/amiga_path.h"
#include "host/name_resolver.h"
#include "plugin/plugin_abi.h"

namespace kestro {

// The assigns that file names are resolved through (default: none but the
// ones the caller sets; the standard volumes RAM:, SYS: and PROGDIR: come
// on top).
void setHostAssigns(const AssignList& assigns);
const AssignList& hostAssigns();

// Tells the host the script about to be converted, named as it will be to
// GetScript, and its folder ("": the folder it lies in), which is searched
// first for relative names. Forgets the lookups of the script before.
void beginHostScript(const std::string& script, const std::string& folder = "");
// Forgets the folder listings read so far (a fresh run).
void forgetHostListings();
// The standard host's resolver (its assigns as set above).
NameResolver& hostNameResolver();
// The last lookup of a name the module asked for during this script, or null
// when it asked for none of that name.
const ResolvedName* hostLookup(const char* name);

// The tables of the standard host; valid for the life of the process.
const HostInterface* standardHostInterface();

// The optional additions the standard host offers: the command installs a
// sink for the module's messages (and the host's own warnings, such as a name
// that matched two files) and its flags (KESTRO_HOST_KEEP_GOING).
using ReportSink = void (*)(int32_t level, const char* code, int32_t line, const char* subject,
                            const char* message);
void setHostReportSink(ReportSink sink);
void setHostFlags(uint32_t flags);
// While a sink is set (null: none), the module may hand the converted text
// over in pieces, which go to it; GetScript then returns the rest.
struct TextSink {
    void (*take)(void* context, const char* from, std::size_t length);
    void (*rewrite)(void* context, std::size_t offset, std::size_t count, const char* text, std::size_t length);
    void* context;
};
void setHostTextSink(const TextSink* sink);
// The length the module told for text, the last one it returned; false when
// it told none for that text.
bool reportedResultLength(const char* text, std::size_t* length);

// The picture size query of the standard host: IFF ILBM through its bitmap
// header, the formats of stb_image through stbi_info.
int measurePicture(const char* name, int32_t* width, int32_t* height, int32_t* depth);

}  // namespace kestro

#endif
