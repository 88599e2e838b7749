// The binary contract between a Lumivesta host and a plug-in module.
// Both the module and the stand-in host include this header, so the layout
// is written exactly once.
#ifndef KESTRO_PLUGIN_ABI_H
#define KESTRO_PLUGIN_ABI_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// An open file of the host; the module never looks inside.
typedef struct HostFile HostFile;

// Memory, files, formatted output and text helpers, each with the semantics
// of the C library function named in its comment.
typedef struct HostRuntime {
    void* (*allocate)(size_t size);                                   // malloc
    void (*release)(void* block);                                     // free
    HostFile* (*openFile)(const char* name, const char* mode);        // fopen ("rb", "wb")
    int (*closeFile)(HostFile* file);                                 // fclose
    int (*seek)(HostFile* file, long offset, int origin);             // fseek, 0 start / 1 current / 2 end
    long (*tell)(HostFile* file);                                     // ftell
    size_t (*readBlock)(void* into, size_t size, size_t count, HostFile* file);        // fread
    size_t (*writeBlock)(const void* from, size_t size, size_t count, HostFile* file); // fwrite
    int (*readChar)(HostFile* file);                                  // fgetc, -1 at the end
    int (*formatToFile)(HostFile* file, const char* format, va_list args);              // vfprintf
    int (*formatToBuffer)(char* into, size_t size, const char* format, va_list args);   // vsnprintf
    double (*textToDouble)(const char* text, char** end);             // strtod
    int (*compareNoCase)(const char* a, const char* b);               // strcasecmp, 0 when equal
    int (*compareNoCaseN)(const char* a, const char* b, size_t n);    // strncasecmp, 0 when equal
} HostRuntime;

// Amiga path rules: "VOL:dir/file"; the directory part ends after the last
// '/' or ':'.
typedef struct HostFileSystem {
    int (*deleteFile)(const char* name);                              // 0 on success
    int (*makeTempName)(char* into, size_t size);                     // non-zero on success
    int (*appendPath)(char* path, const char* component, size_t size); // non-zero on success
    const char* (*pathPart)(const char* path);                        // end of the directory part
    const char* (*filePart)(const char* path);                        // start of the last component
} HostFileSystem;

typedef struct HostPicture {
    // Non-zero on success; writes width, height and depth.
    int (*imageSize)(const char* name, int32_t* width, int32_t* height, int32_t* depth);
} HostPicture;

typedef struct HostRequester {
    // Shows a message and returns when the user has closed it.
    int (*show)(const char* title, const char* body, const char* button, void* reserved);
} HostRequester;

// Optional additions of interface version 6. The module reads the group only
// from a host of version 6 or later, each entry only when the group's size
// covers it and it is not null; a host without them works unchanged, and none
// of them changes the converted text.
#define KESTRO_REPORT_WARNING 1
#define KESTRO_REPORT_ERROR 2

// flags: a picture, brush, animation or sound that cannot be found or read is
// a warning and the conversion goes on (the command's --keep-going).
#define KESTRO_HOST_KEEP_GOING 1u

typedef struct HostExtensions {
    uint32_t size;   // sizeof (HostExtensions) as the host was built
    uint32_t flags;  // KESTRO_HOST_KEEP_GOING
    // One message of the conversion: a level (KESTRO_REPORT_*), a stable code
    // ("unknown-command"), the script line (0: none), the file name or word
    // concerned (may be null) and the text.
    void (*report)(int32_t level, const char* code, int32_t line, const char* subject, const char* message);
    // Told the length of the text just before GetScript returns it, so the
    // host need not measure it.
    void (*resultLength)(const char* text, size_t length);
    // realloc: a block of allocate grown or shrunk; null on failure, the old
    // block then kept.
    void* (*reallocate)(void* block, size_t size);
    // rename: the file from takes the place of the file to, replacing it; 0
    // on success.
    int (*renameFile)(const char* from, const char* to);
    // 1 when both names reach one existing file (the same device and inode),
    // otherwise 0.
    int (*sameFile)(const char* a, const char* b);
    // The module reads the first length bytes of a block of allocate no more:
    // the host may take their memory back, their contents then undefined.
    void (*forget)(void* block, size_t length);
    // The whole of an open file of size bytes (as the module measured it) in
    // memory, followed by a zero byte; the module may write over any of it.
    // Freed with release like a block of allocate, and forget applies to it.
    // Null when the host will not: the module then reads the file.
    void* (*mapFile)(HostFile* file, size_t size);
    // The converted text in pieces while it is made: each call hands over the
    // next length bytes, and the text GetScript returns is what follows them.
    // A null return from GetScript means the pieces are to be dropped. The
    // module hands pieces over only to a host that offers rewriteText too.
    void (*takeText)(const char* from, size_t length);
    // Replaces count bytes at offset (from the start of the text) of what was
    // handed over with length bytes, what follows them moving along.
    void (*rewriteText)(size_t offset, size_t count, const char* text, size_t length);
} HostExtensions;

typedef struct HostInterface {
    uint32_t version;  // KESTRO_HOST_INTERFACE_VERSION or later
    const HostRuntime* runtime;
    const HostFileSystem* fileSystem;
    const HostPicture* picture;
    const HostRequester* requester;
    const HostExtensions* extensions;  // version 6 and later; may be null
} HostInterface;

// The version the module requires, and the one that adds the extensions.
#define KESTRO_HOST_INTERFACE_VERSION 5u
#define KESTRO_HOST_INTERFACE_EXTENDED 6u

// Filled by InitPlugin; owned by the host. Words 0 to 4 are numbers, the
// rest point to constant texts of the module.
typedef struct PluginInfo {
    uint32_t capabilities;
    uint32_t version;
    uint32_t revision;
    uint32_t hostInterfaceVersion;
    uint32_t hostInterfaceRevision;
    const char* displayName;
    const char* moduleName;
    const char* author;
    const char* description;
    const char* rights;
    const char* webAddress;
    const char* buildDate;
    const char* prefsProgram;
    const char* helpDocument;
} PluginInfo;

typedef void* (*LookupExportFunction)(const char* name);

// Found by the host through the exported symbol KESTRO_PLUGIN_HEADER_SYMBOL.
typedef struct PluginHeader {
    char magic[8];              // "LUMIVEST", no terminator
    uint32_t format;            // 3
    LookupExportFunction lookupExport;
} PluginHeader;

#define KESTRO_PLUGIN_MAGIC "LUMIVEST"
#define KESTRO_PLUGIN_FORMAT 3u
#define KESTRO_PLUGIN_HEADER_SYMBOL "LumivestaPluginHeader"

typedef struct ExportEntry {
    const char* name;
    void* function;
} ExportEntry;

// The four entry points, as the host calls them.
typedef int32_t (*InitPluginFunction)(PluginInfo* info, const HostInterface* host, const char* modulePath);
typedef void (*ClosePluginFunction)(void);
typedef char* (*GetScriptFunction)(const char* fileName);
typedef void (*FreeScriptFunction)(char* text);

#ifdef __cplusplus
}
#endif

#endif
