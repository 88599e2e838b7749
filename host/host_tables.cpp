#include "host/host_tables.h"

#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "host/large_blocks.h"
#include "host/regular_file.h"

namespace kestro {

// ----------------------------------------------------------------------------
// Names the module asks for

static AssignList gAssigns;
static void warnOfAmbiguousName(const std::string& name, const std::string& message);

// Made once and never taken apart: the process ends with the listings and
// answers of a whole run, and freeing them one by one cost more than many
// look-ups.
static NameResolver& resolver() {
    static NameResolver* names = [] {
        auto* made = new NameResolver;
        made->warn = warnOfAmbiguousName;
        return made;
    }();
    return *names;
}

// The last lookup of every name during the current script, for the messages
// (never taken apart, as the resolver).
static std::unordered_map<std::string, ResolvedName>& gLookups = *new std::unordered_map<std::string, ResolvedName>;
// Files the module made (by the name it used): the only ones it may delete.
static std::unordered_map<std::string, std::string> gMadeFiles;

void setHostAssigns(const AssignList& assigns) {
    gAssigns = assigns;
    resolver().assigns = assigns;
}
const AssignList& hostAssigns() { return gAssigns; }

static std::string folderOf(const std::string& path);

void beginHostScript(const std::string& script, const std::string& folderGiven) {
    NameResolver& names = resolver();
    names.scriptName = script;
    names.scriptFolder.clear();  // so that a relative folder is the current one's
    std::string folder;
    if (folderGiven.empty()) {
        folder = resolveName(names, script).path;
        folder = folderOf(folder.empty() ? script : folder);
    } else {
        ResolvedName given = resolveName(names, folderGiven);
        folder = given.found ? given.path : folderGiven;
    }
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
    names.scriptFolder = ignored ? folder : absolute.lexically_normal().string();
    gLookups.clear();
}

void forgetHostListings() { forgetListings(resolver()); }

NameResolver& hostNameResolver() { return resolver(); }

const ResolvedName* hostLookup(const char* name) {
    auto found = gLookups.find(name ? name : "");
    return found == gLookups.end() ? nullptr : &found->second;
}

// The file a name stands for ("" when there is none), remembered for the
// messages.
static std::string resolvedForReading(const char* name) {
    std::string written = name ? name : "";
    const ResolvedName& resolved = resolveName(resolver(), written);
    if (!written.empty()) gLookups[written] = resolved;
    return resolved.found ? resolved.path : std::string();
}

static std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

static void rememberMadeFile(const std::string& name, const std::string& path) {
    gMadeFiles[name] = path;
    forgetFolder(resolver(), folderOf(path));
}

// ----------------------------------------------------------------------------
// Runtime group

// Large blocks (the converted text, a big script) get huge pages and grow
// without copying.
static void* allocate(size_t size) { return allocateBlock(size); }
static void release(void* block) { releaseBlock(block); }

// Reading opens the file the name stands for; any other mode makes the file
// part as written in the folder the folder part stands for.
static HostFile* openFile(const char* name, const char* mode) {
    if (!mode) return nullptr;
    if (mode[0] == 'r' && !std::strchr(mode, '+')) {
        std::string path = resolvedForReading(name);
        if (path.empty()) {
            errno = ENOENT;
            return nullptr;
        }
        return reinterpret_cast<HostFile*>(openRegularFile(path.c_str(), mode));
    }
    std::string written = name ? name : "";
    ResolvedName target = resolveNameForWriting(resolver(), written);
    if (!target.found) {
        errno = ENOENT;
        return nullptr;
    }
    FILE* file = openRegularFile(target.path.c_str(), mode);
    if (file) rememberMadeFile(written, target.path);
    return reinterpret_cast<HostFile*>(file);
}
static FILE* asFile(HostFile* file) { return reinterpret_cast<FILE*>(file); }
static int closeFile(HostFile* file) { return fclose(asFile(file)); }
static int seekFile(HostFile* file, long offset, int origin) {
    int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
    return fseek(asFile(file), offset, whence);
}
static long tellFile(HostFile* file) { return ftell(asFile(file)); }
static size_t readBlock(void* into, size_t size, size_t count, HostFile* file) {
    return fread(into, size, count, asFile(file));
}
static size_t writeBlock(const void* from, size_t size, size_t count, HostFile* file) {
    return fwrite(from, size, count, asFile(file));
}
static int readChar(HostFile* file) {
    int c = fgetc(asFile(file));
    return c == EOF ? -1 : c;
}
static int formatToFile(HostFile* file, const char* format, va_list args) {
    return vfprintf(asFile(file), format, args);
}
static int formatToBuffer(char* into, size_t size, const char* format, va_list args) {
    return vsnprintf(into, size, format, args);
}
static double textToDouble(const char* text, char** end) { return strtod(text, end); }
static int compareNoCase(const char* a, const char* b) { return strcasecmp(a, b); }
static int compareNoCaseN(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }

static const HostRuntime kRuntime = {
    allocate, release, openFile, closeFile, seekFile, tellFile, readBlock, writeBlock,
    readChar, formatToFile, formatToBuffer, textToDouble, compareNoCase, compareNoCaseN,
};

// ----------------------------------------------------------------------------
// File-system group

// Only a file the module made itself: a name that happens to match another
// file is never a reason to remove it.
static int deleteFile(const char* name) {
    auto made = gMadeFiles.find(name ? name : "");
    if (made == gMadeFiles.end()) {
        errno = EPERM;
        return -1;
    }
    int result = unlink(made->second.c_str());
    forgetFolder(resolver(), folderOf(made->second));
    gMadeFiles.erase(made);
    return result;
}

// A fresh, private file in the temporary folder; its name is returned for the
// module to open and delete.
static int makeTempName(char* into, size_t size) {
    std::string folder = resolveAmigaPath(gAssigns, "T:");
    if (folder == "T:") {
        const char* tmp = getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = folder + "/kestro-XXXXXX";
    if (pattern.size() + 1 > size) return 0;
    std::memcpy(into, pattern.c_str(), pattern.size() + 1);
    int descriptor = mkstemp(into);
    if (descriptor < 0) {
        into[0] = '\0';
        return 0;
    }
    close(descriptor);
    rememberMadeFile(into, into);
    return 1;
}

static int appendPath(char* path, const char* component, size_t size) {
    return amigaAppendPath(path, component, size) ? 1 : 0;
}
static const char* pathPart(const char* path) { return path + amigaPathPartEnd(path); }
static const char* filePart(const char* path) { return path + amigaFilePartStart(path); }

static const HostFileSystem kFileSystem = {deleteFile, makeTempName, appendPath, pathPart, filePart};

// ----------------------------------------------------------------------------
// Picture and requester groups

static int imageSize(const char* name, int32_t* width, int32_t* height, int32_t* depth) {
    std::string path = resolvedForReading(name);
    return path.empty() ? 0 : measurePicture(path.c_str(), width, height, depth);
}
static const HostPicture kPicture = {imageSize};

static int showRequester(const char* title, const char* body, const char* button, void*) {
    (void)button;
    fprintf(stderr, "%s: %s\n", title, body);
    fflush(stderr);
    return 1;
}
static const HostRequester kRequester = {showRequester};

// ----------------------------------------------------------------------------
// Optional additions

static ReportSink gReportSink = nullptr;

static void warnOfAmbiguousName(const std::string& name, const std::string& message) {
    if (gReportSink) gReportSink(KESTRO_REPORT_WARNING, "ambiguous-name", 0, name.c_str(), message.c_str());
}

static const char* gResultText = nullptr;
static size_t gResultLength = 0;

static void report(int32_t level, const char* code, int32_t line, const char* subject, const char* message) {
    if (gReportSink) gReportSink(level, code, line, subject, message);
}
static void resultLength(const char* text, size_t length) {
    gResultText = text;
    gResultLength = length;
}
static void* reallocate(void* block, size_t size) { return reallocateBlock(block, size); }
// Like deleteFile, only a file the module made may be moved; it lands where
// a file opened for writing under the target name would be.
static int renameFile(const char* from, const char* to) {
    auto made = gMadeFiles.find(from ? from : "");
    ResolvedName target = resolveNameForWriting(resolver(), to ? to : "");
    if (made == gMadeFiles.end() || !target.found) {
        errno = made == gMadeFiles.end() ? EPERM : ENOENT;
        return -1;
    }
    std::string path = made->second;
    if (rename(path.c_str(), target.path.c_str()) != 0) return -1;
    gMadeFiles.erase(made);
    forgetFolder(resolver(), folderOf(path));
    rememberMadeFile(to, target.path);
    return 0;
}
static int sameFile(const char* a, const char* b) {
    ResolvedName first = resolveName(resolver(), a ? a : "");
    ResolvedName second = resolveName(resolver(), b ? b : "");
    struct stat firstFile {};
    struct stat secondFile {};
    if (!first.found || !second.found || stat(first.path.c_str(), &firstFile) != 0 ||
        stat(second.path.c_str(), &secondFile) != 0) {
        return 0;
    }
    return firstFile.st_dev == secondFile.st_dev && firstFile.st_ino == secondFile.st_ino;
}
static void forget(void* block, size_t length) { forgetBlockStart(block, length); }
static void* mapFile(HostFile* file, size_t size) {
    FILE* open = asFile(file);
    return open ? mapFileBlock(fileno(open), size) : nullptr;
}

static TextSink gTextSink{};
static void takeText(const char* from, size_t length) { gTextSink.take(gTextSink.context, from, length); }
static void rewriteText(size_t offset, size_t count, const char* text, size_t length) {
    gTextSink.rewrite(gTextSink.context, offset, count, text, length);
}

// takeText and rewriteText are offered only while a sink is set.
static HostExtensions gExtensions = {
    sizeof(HostExtensions), 0, report, resultLength, reallocate, renameFile, sameFile, forget, mapFile, nullptr,
    nullptr,
};

void setHostTextSink(const TextSink* sink) {
    gTextSink = sink ? *sink : TextSink{};
    gExtensions.takeText = sink ? takeText : nullptr;
    gExtensions.rewriteText = sink ? rewriteText : nullptr;
}

void setHostReportSink(ReportSink sink) { gReportSink = sink; }
void setHostFlags(uint32_t flags) { gExtensions.flags = flags; }
bool reportedResultLength(const char* text, std::size_t* length) {
    if (!text || text != gResultText) return false;
    *length = gResultLength;
    return true;
}

static const HostInterface kHostInterface = {KESTRO_HOST_INTERFACE_EXTENDED, &kRuntime, &kFileSystem, &kPicture,
                                             &kRequester, &gExtensions};

const HostInterface* standardHostInterface() { return &kHostInterface; }

}  // namespace kestro
