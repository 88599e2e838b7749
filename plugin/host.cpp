/*
 * Forwards every outside call to the function tables that setHost stores in gHost: runtime, file
 * system, picture and requester. setHost must run before any of the plain wrappers, which use
 * gHost without a check. The optional group is read through extensions(), which returns null with
 * no host or an older interface version, and an entry counts only when the group's stated size
 * covers it and its pointer is set. hostFormat formats %d, %s, %x and %% itself through
 * formatPieces into a BoundedSink, and hands any other format to the host's vsnprintf.
 */
#include "plugin/host.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "plugin/text_format.h"

namespace kestro {

// Null until setHost is called.
static const HostInterface* gHost = nullptr;

void setHost(const HostInterface* host) { gHost = host; }
const HostInterface* currentHost() { return gHost; }

void* hostAllocate(std::size_t size) { return gHost->runtime->allocate(size); }
// A null block is ignored, so callers may release unconditionally.
void hostRelease(void* block) {
    if (block) gHost->runtime->release(block);
}

HostFile* hostOpen(const char* name, const char* mode) { return gHost->runtime->openFile(name, mode); }
int hostClose(HostFile* file) { return gHost->runtime->closeFile(file); }
int hostSeek(HostFile* file, long offset, int origin) { return gHost->runtime->seek(file, offset, origin); }
long hostTell(HostFile* file) { return gHost->runtime->tell(file); }
// The element size is 1, so the result counts bytes read, which may fall short at the end of the
// file.
std::size_t hostRead(void* into, std::size_t size, HostFile* file) {
    return gHost->runtime->readBlock(into, 1, size, file);
}
std::size_t hostWrite(const void* from, std::size_t size, HostFile* file) {
    return gHost->runtime->writeBlock(from, 1, size, file);
}
int hostReadChar(HostFile* file) { return gHost->runtime->readChar(file); }
int hostFormatToFileV(HostFile* file, const char* format, va_list args) {
    return gHost->runtime->formatToFile(file, format, args);
}

int hostFormatV(char* into, std::size_t size, const char* format, va_list args) {
    return gHost->runtime->formatToBuffer(into, size, format, args);
}

namespace {
// Keeps what fits of the pieces and counts them all, as vsnprintf does.
struct BoundedSink {
    char* into;
    std::size_t size;
    std::size_t length = 0;
    void append(const char* from, std::size_t count) {
        // Only while there is room for a byte before the terminator is anything copied. Example:
        // size 8, length 5, count 4 gives room 2, copies 2 bytes, and length becomes 9.
        if (length + 1 < size) {
            std::size_t room = size - 1 - length;
            std::memcpy(into + length, from, count < room ? count : room);
        }
        // Cut and dropped pieces still count, so length ends as the whole text's length, as
        // vsnprintf returns.
        length += count;
    }
    void appendText(const char* text) { append(text, std::strlen(text)); }
    void appendInteger(int value) {
        // Twelve bytes hold the longest 32-bit value, "-2147483648", which has eleven characters.
        char digits[12];
        char* end = digits + sizeof digits;
        char* start = writeInteger(end, value);
        append(start, static_cast<std::size_t>(end - start));
    }
    const char* appendLiteral(const char* p) {
        const char* stop = strchrnul(p, '%');
        append(p, static_cast<std::size_t>(stop - p));
        return stop;
    }
};
}  // namespace

int formatBounded(char* into, std::size_t size, const char* format, va_list args) {
    // formatPieces may use up arguments before it finds a directive it cannot format; the host
    // then needs an untouched copy of the list.
    va_list again;
    va_copy(again, args);
    BoundedSink sink{into, size};
    int result = 0;
    if (formatPieces(sink, format, args)) {
        // The terminator goes after the text, or at size - 1 when the text was cut: size 8 and
        // length 9 put it at into[7]. A size of 0 writes nothing.
        if (size > 0) into[sink.length < size ? sink.length : size - 1] = '\0';
        result = static_cast<int>(sink.length);
    } else {
        result = hostFormatV(into, size, format, again);
        // A formatter that failed may have left the buffer as it was.
        if (result < 0 && size > 0) into[0] = '\0';
    }
    va_end(again);
    return result;
}

int hostFormat(char* into, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = formatBounded(into, size, format, args);
    va_end(args);
    return result;
}

double hostTextToDouble(const char* text, char** end) { return gHost->runtime->textToDouble(text, end); }

int hostDeleteFile(const char* name) { return gHost->fileSystem->deleteFile(name); }
bool hostMakeTempName(char* into, std::size_t size) { return gHost->fileSystem->makeTempName(into, size) != 0; }
bool hostAppendPath(char* path, const char* component, std::size_t size) {
    return gHost->fileSystem->appendPath(path, component, size) != 0;
}
const char* hostPathPart(const char* path) { return gHost->fileSystem->pathPart(path); }
const char* hostFilePart(const char* path) { return gHost->fileSystem->filePart(path); }

bool hostImageSize(const char* name, int32_t* width, int32_t* height) {
    int32_t depth = 0;
    return gHost->picture->imageSize(name, width, height, &depth) != 0;
}

void hostShowMessage(const char* body) { gHost->requester->show("Kestro", body, "OK", nullptr); }

// ----------------------------------------------------------------------------
// Optional additions

static const HostExtensions* extensions() {
    if (!gHost || gHost->version < KESTRO_HOST_INTERFACE_EXTENDED) return nullptr;
    return gHost->extensions;
}

// True when the host's group is large enough to hold the entry at offset.
static bool offers(const HostExtensions* group, std::size_t offset, std::size_t size) {
    // group->size is the length the host gives for its group; an entry must lie wholly inside it,
    // so a host with a shorter group never has its later fields read.
    return group && group->size >= offset + size;
}
#define KESTRO_OFFERS(group, field) \
    (offers(group, offsetof(HostExtensions, field), sizeof(HostExtensions::field)) && group->field)

bool hostKeepsGoing() {
    // flags is a value, not a function, so only the size is checked.
    const HostExtensions* group = extensions();
    return offers(group, offsetof(HostExtensions, flags), sizeof group->flags) &&
           (group->flags & KESTRO_HOST_KEEP_GOING) != 0;
}

bool hostCanReport() {
    const HostExtensions* group = extensions();
    return KESTRO_OFFERS(group, report);
}

void hostReport(int32_t level, const char* code, int32_t line, const char* subject, const char* message) {
    const HostExtensions* group = extensions();
    if (KESTRO_OFFERS(group, report)) group->report(level, code, line, subject, message);
}

void hostTellResultLength(const char* text, std::size_t length) {
    const HostExtensions* group = extensions();
    if (KESTRO_OFFERS(group, resultLength)) group->resultLength(text, length);
}

void* hostReallocate(void* block, std::size_t oldSize, std::size_t newSize) {
    const HostExtensions* group = extensions();
    // The host's own reallocate is not told the old size; only the fallback uses it.
    if (KESTRO_OFFERS(group, reallocate)) return group->reallocate(block, newSize);
    void* grown = hostAllocate(newSize);
    if (!grown) return nullptr;
    // The smaller size is copied, so a shrink keeps just the first newSize bytes. When the
    // allocation fails, the old block is returned to nobody but left intact.
    if (block) std::memcpy(grown, block, oldSize < newSize ? oldSize : newSize);
    hostRelease(block);
    return grown;
}

bool hostCanRename() {
    const HostExtensions* group = extensions();
    return KESTRO_OFFERS(group, renameFile);
}

bool hostRenameFile(const char* from, const char* to) {
    const HostExtensions* group = extensions();
    return KESTRO_OFFERS(group, renameFile) && group->renameFile(from, to) == 0;
}

bool hostSameFile(const char* a, const char* b) {
    const HostExtensions* group = extensions();
    if (KESTRO_OFFERS(group, sameFile)) return group->sameFile(a, b) != 0;
    // Without the host's test, two spellings of one file count as different files.
    return std::strcmp(a, b) == 0;
}

void hostForget(void* block, std::size_t length) {
    const HostExtensions* group = extensions();
    if (KESTRO_OFFERS(group, forget)) group->forget(block, length);
}

void* hostMapFile(HostFile* file, std::size_t size) {
    const HostExtensions* group = extensions();
    return KESTRO_OFFERS(group, mapFile) ? group->mapFile(file, size) : nullptr;
}

bool hostTakesText() {
    const HostExtensions* group = extensions();
    // Both entries are required, since text once handed over may have to be rewritten.
    return KESTRO_OFFERS(group, takeText) && KESTRO_OFFERS(group, rewriteText);
}

void hostTakeText(const char* from, std::size_t length) {
    const HostExtensions* group = extensions();
    if (KESTRO_OFFERS(group, takeText)) group->takeText(from, length);
}

void hostRewriteText(std::size_t offset, std::size_t count, const char* text, std::size_t length) {
    const HostExtensions* group = extensions();
    if (KESTRO_OFFERS(group, rewriteText)) group->rewriteText(offset, count, text, length);
}

}  // namespace kestro
