/*
 * Wraps the standard host's tables so that each call is counted by kind, live allocations and open
 * files are tracked, and the nth call of one kind can be made to fail; requesters, reports, result
 * lengths and taken text are recorded in one process-wide TestHost. testHostInterface builds the
 * extended table once and refreshes its flags on every call, and a static initializer installs it
 * before any test runs. convertFile runs a whole conversion through GetScript and FreeScript and
 * gathers what the host saw. TranslatorHarness wires a ConversionState to its own reader, output
 * and tables so translators can run without a script file, and scratch folders are removed at
 * program exit.
 */
#include "tests/support/test_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/flow.h"
#include "convert/options.h"
#include "host/host_tables.h"
#include "plugin/host.h"
#include "runtime/runtime_script.h"

#ifdef KESTRO_CHECK_STRUCTURE
#include <gtest/gtest.h>

#include "tests/support/structural_check.h"
#endif

extern "C" int32_t InitPlugin(PluginInfo* info, const HostInterface* host, const char* path);
extern "C" char* GetScript(const char* fileName);
extern "C" void FreeScript(char* text);

namespace kestro::test {

// Lets a failing expectation print a report as its five fields in braces instead of raw bytes.
void PrintTo(const HostReport& report, std::ostream* out) {
    *out << "{" << report.level << ", " << report.code << ", " << report.line << ", " << report.subject << ", "
         << report.message << "}";
}

// A function-local static, built on first use; every wrapper below reads and writes this one
// object, so its state lasts across tests until reset is called.
TestHost& testHost() {
    static TestHost host;
    return host;
}

// liveBlocks, openFiles, tempFiles, takenText and takenPieces are not cleared here; convertFile
// clears the taken text itself.
void TestHost::reset() {
    plan = FailurePlan{};
    planCalls = 0;
    injected = InjectedFailure{};
    calls.fill(0);
    requesters.clear();
    reports.clear();
    resultLengths.clear();
    forgottenBytes = 0;
    hostFlags = 0;
    takesText = false;
    pictureSizes.clear();
    checkStructure = true;
}

// Replacing the plan also zeroes its count and forgets an earlier injected failure, so a new plan
// can fire even after the last one did.
void TestHost::failNth(HostCall call, int nth, const std::string& file) {
    plan = {call, nth, file};
    planCalls = 0;
    injected = InjectedFailure{};
}

// Indexed by the enum's order, so the thirteen names must stay in the order of HostCall; Count
// itself has no name.
const char* hostCallName(HostCall call) {
    static const char* const kNames[kHostCallCount] = {
        "allocate", "open",     "close",      "seek",       "tell",     "read", "write",
        "format",   "append path", "delete file", "make temporary name", "image size", "rename",
    };
    return kNames[static_cast<int>(call)];
}

// The wrappers below only count and fail; the real work is forwarded to the standard host's
// tables.
static const HostInterface& standard() { return *standardHostInterface(); }

// A text shorter than end is false before any comparison; "/tmp/a/test.scala" ends with
// "test.scala".
static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Counts the call and tells whether the plan fails it.
static bool failsNow(HostCall call, const std::string& file = {}) {
    TestHost& host = testHost();
    ++host.calls[static_cast<std::size_t>(call)];
    const FailurePlan& plan = host.plan;
    // Every call is counted above, even with no plan; a plan fails at most one call, because
    // nothing more is injected once happened is set.
    if (plan.nth == 0 || plan.call != call || host.injected.happened) return false;
    // With a file filter, calls on other files don't advance planCalls; a plan {Read, 2, "a.txt"}
    // ignores reads of b.txt and fails the second read of a.txt.
    if (!plan.file.empty() && !endsWith(file, plan.file)) return false;
    if (++host.planCalls != plan.nth) return false;
    // Recorded so a test can check which call and file the failure hit.
    host.injected = {true, call, file};
    return true;
}

// A file not opened through openFile gets an empty name, so a plan with a file filter never
// matches it.
static std::string nameOf(HostFile* file) {
    auto found = testHost().openFiles.find(file);
    return found == testHost().openFiles.end() ? std::string() : found->second;
}

// ----------------------------------------------------------------------------
// Runtime group, counted and failable

static void* allocate(size_t size) {
    TestHost& host = testHost();
    // A planned failure returns null without calling the standard allocator, so nothing is
    // recorded.
    if (failsNow(HostCall::Allocate)) return nullptr;
    void* block = standard().runtime->allocate(size);
    // Each live block keeps its size, so leftover entries show what the module never released.
    if (block) host.liveBlocks[block] = size;
    return block;
}

static void release(void* block) {
    // An unknown block erases nothing but is still passed on.
    testHost().liveBlocks.erase(block);
    standard().runtime->release(block);
}

static HostFile* openFile(const char* name, const char* mode) {
    // The name is recorded as given, so file filters match it and not a resolved path.
    if (failsNow(HostCall::Open, name)) return nullptr;
    HostFile* file = standard().runtime->openFile(name, mode);
    if (file) testHost().openFiles[file] = name;
    return file;
}

// A failed close still lets go of the file, as fclose does.
static int closeFile(HostFile* file) {
    // The failure is decided before the entry is erased, since nameOf still needs it; the real
    // close runs anyway and -1 replaces its result.
    bool fails = failsNow(HostCall::Close, nameOf(file));
    testHost().openFiles.erase(file);
    int closed = standard().runtime->closeFile(file);
    return fails ? -1 : closed;
}

static int seekFile(HostFile* file, long offset, int origin) {
    // Failures follow the C conventions: -1 for seek and tell, 0 items for block reads and writes.
    if (failsNow(HostCall::Seek, nameOf(file))) return -1;
    return standard().runtime->seek(file, offset, origin);
}

static long tellFile(HostFile* file) {
    if (failsNow(HostCall::Tell, nameOf(file))) return -1;
    return standard().runtime->tell(file);
}

static size_t readBlock(void* into, size_t size, size_t count, HostFile* file) {
    if (failsNow(HostCall::Read, nameOf(file))) return 0;
    return standard().runtime->readBlock(into, size, count, file);
}

static size_t writeBlock(const void* from, size_t size, size_t count, HostFile* file) {
    if (failsNow(HostCall::Write, nameOf(file))) return 0;
    return standard().runtime->writeBlock(from, size, count, file);
}

static int readChar(HostFile* file) {
    // Character reads count as Read, so one plan covers both kinds of read.
    if (failsNow(HostCall::Read, nameOf(file))) return -1;
    return standard().runtime->readChar(file);
}

static int formatToFile(HostFile* file, const char* format, va_list args) {
    // Formatted writes count as Write and take the file's name for the filter.
    if (failsNow(HostCall::Write, nameOf(file))) return -1;
    return standard().runtime->formatToFile(file, format, args);
}

static int formatToBuffer(char* into, size_t size, const char* format, va_list args) {
    // No name is passed, so a plan with a file filter never fails a Format call.
    if (failsNow(HostCall::Format)) return -1;
    return standard().runtime->formatToBuffer(into, size, format, args);
}

// Positional, in the order of HostRuntime's fields; the trailing nulls are the entries makeRuntime
// copies from the standard table, neither counted nor failable.
static const HostRuntime kRuntime = {
    allocate, release, openFile, closeFile, seekFile, tellFile, readBlock, writeBlock, readChar, formatToFile,
    formatToBuffer, nullptr, nullptr, nullptr,
};

// The standard functions are known only at run time, so they are copied into a copy of the
// constant table.
static HostRuntime makeRuntime() {
    HostRuntime runtime = kRuntime;
    runtime.textToDouble = standard().runtime->textToDouble;
    runtime.compareNoCase = standard().runtime->compareNoCase;
    runtime.compareNoCaseN = standard().runtime->compareNoCaseN;
    return runtime;
}

// ----------------------------------------------------------------------------
// File system, picture and requester groups

static int makeTempName(char* into, size_t size) {
    // Each name handed out is kept in tempFiles; a planned failure returns 0 and makes no name.
    if (failsNow(HostCall::MakeTempName)) return 0;
    int made = standard().fileSystem->makeTempName(into, size);
    if (made) testHost().tempFiles.push_back(into);
    return made;
}

static int deleteFile(const char* name) {
    if (failsNow(HostCall::DeleteFile, name)) return -1;
    return standard().fileSystem->deleteFile(name);
}

static int appendPath(char* path, const char* component, size_t size) {
    // The file filter is matched against the component being appended, not the whole path.
    if (failsNow(HostCall::AppendPath, component)) return 0;
    return standard().fileSystem->appendPath(path, component, size);
}

// Starts from a copy of the standard table, so any entry not replaced here goes straight through.
static HostFileSystem makeFileSystem() {
    HostFileSystem fileSystem = *standard().fileSystem;
    fileSystem.makeTempName = makeTempName;
    fileSystem.deleteFile = deleteFile;
    fileSystem.appendPath = appendPath;
    return fileSystem;
}

static int imageSize(const char* name, int32_t* width, int32_t* height, int32_t* depth) {
    // The plan is checked first, so a planned failure wins over a served size.
    if (failsNow(HostCall::ImageSize, name)) return 0;
    auto found = testHost().pictureSizes.find(name);
    // Served sizes need the exact name the module asks for and always report depth 8; other names
    // fall back to the standard host.
    if (found != testHost().pictureSizes.end()) {
        *width = found->second.first;
        *height = found->second.second;
        *depth = 8;
        return 1;
    }
    return standard().picture->imageSize(name, width, height, depth);
}
static const HostPicture kPicture = {imageSize};

static int showRequester(const char* title, const char* body, const char*, void*) {
    // No user is asked: every requester is recorded as "title: body" and answered with 1.
    testHost().requesters.push_back(std::string(title) + ": " + body);
    return 1;
}
static const HostRequester kRequester = {showRequester};

// ----------------------------------------------------------------------------
// Optional additions, recorded

static void report(int32_t level, const char* code, int32_t line, const char* subject, const char* message) {
    // Null strings are stored as empty, so reports compare with == and print without a null
    // pointer.
    testHost().reports.push_back({level, code ? code : "", line, subject ? subject : "", message ? message : ""});
}

static void resultLength(const char* text, size_t length) {
    // Only the length is kept.
    testHost().resultLengths.push_back(length);
    (void)text;
}

// Counted and failable like allocate.
static void* reallocate(void* block, size_t size) {
    TestHost& host = testHost();
    // Counted and failed as Allocate; a failed or refused call leaves the old block recorded as
    // live.
    if (failsNow(HostCall::Allocate)) return nullptr;
    void* grown = standard().extensions->reallocate(block, size);
    if (!grown) return nullptr;
    // On success the old address is forgotten and the new one recorded with the new size.
    host.liveBlocks.erase(block);
    host.liveBlocks[grown] = size;
    return grown;
}

static int renameFile(const char* from, const char* to) {
    // The file filter is matched against the target name.
    if (failsNow(HostCall::Rename, to)) return -1;
    return standard().extensions->renameFile(from, to);
}
// Passed through, neither counted nor failable.
static int sameFile(const char* a, const char* b) { return standard().extensions->sameFile(a, b); }

// The given-back bytes are overwritten, so that a conversion that still read
// them would go wrong visibly.
static void forget(void* block, size_t length) {
    // Only the largest single length is kept in forgottenBytes.
    std::memset(block, 0, length);
    if (length > testHost().forgottenBytes) testHost().forgottenBytes = length;
}

static void takeText(const char* from, size_t length) {
    // Pieces are appended in the order they arrive; takenPieces counts the calls.
    testHost().takenText.append(from, length);
    ++testHost().takenPieces;
}

static void rewriteText(size_t offset, size_t count, const char* text, size_t length) {
    // The check below compares count with size - offset, which cannot wrap, rather than offset +
    // count.
    std::string& taken = testHost().takenText;
    // A rewrite past what was handed over is a fault of the module.
    if (offset > taken.size() || count > taken.size() - offset) std::abort();
    // length may differ from count, so offsets in later rewrites refer to the text as rewritten.
    taken.replace(offset, count, text, length);
}

// Not const: testHostInterface and convertFile rewrite flags, takeText and rewriteText before each
// use.
static HostExtensions gExtensions = {
    // No mapped files: the script is read through the calls a failure can
    // be planned for.
    sizeof(HostExtensions), 0, report, resultLength, reallocate, renameFile, sameFile, forget, nullptr, nullptr,
    nullptr,
};

static const HostRuntime& testRuntime() {
    // Built once on first use and shared by both interface tables.
    static const HostRuntime runtime = makeRuntime();
    return runtime;
}
static const HostFileSystem& testFileSystem() {
    static const HostFileSystem fileSystem = makeFileSystem();
    return fileSystem;
}

const HostInterface* testHostInterface() {
    // Built once, but the extension flags and the report sink are set again on every call.
    static const HostInterface host = {KESTRO_HOST_INTERFACE_EXTENDED, &testRuntime(), &testFileSystem(), &kPicture,
                                       &kRequester, &gExtensions};
    // Read on every call, so hostFlags set before initModule takes effect there.
    gExtensions.flags = testHost().hostFlags;
    // The standard host's own warnings (a name that matched two files) are
    // recorded with the module's messages.
    setHostReportSink(report);
    return &host;
}

const HostInterface* olderTestHostInterface() {
    // The same tables under the older version constant with no extensions, so none of the recorded
    // additions are offered.
    static const HostInterface host = {KESTRO_HOST_INTERFACE_VERSION, &testRuntime(), &testFileSystem(), &kPicture,
                                       &kRequester, nullptr};
    return &host;
}

// Every test program starts with the test host in place, so a test that
// calls a translator or the module directly never meets an empty table.
static const bool kTestHostInstalled = (setHost(testHostInterface()), true);

// ----------------------------------------------------------------------------
// Files

namespace {
// Destroyed at program exit, removing each folder with its contents; errors are ignored so cleanup
// never throws.
struct ScratchFolders {
    std::vector<std::string> folders;
    ~ScratchFolders() {
        std::error_code ignored;
        for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);
    }
};
ScratchFolders& scratchFolders() {
    // A function-local static, so folders made during static initialization are still tracked.
    static ScratchFolders folders;
    return folders;
}
}  // namespace

std::string makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestro-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and needs a writable, NUL-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // On failure an empty path is returned and nothing is registered for removal.
    if (!mkdtemp(buffer.data())) return {};
    scratchFolders().folders.emplace_back(buffer.data());
    return buffer.data();
}

std::string writeFile(const std::string& path, const std::string& content) {
    std::filesystem::path file(path);
    // Missing parent folders are created first; binary mode keeps line endings as given.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    // Returning the path lets a call nest, as convertText does.
    return path;
}

std::string readFile(const std::string& path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

// ----------------------------------------------------------------------------
// Whole conversions

void resetModuleOptions() {
    // Both are process-wide and outlast a conversion, so tests reset them to their built-in
    // values.
    converterOptions() = ConverterOptions{};
    currentFont() = CurrentFont{};
}

void initModule(const std::string& folder) {
    PluginInfo info{};
    std::string modulePath = folder + "/kestro.lvp";
    // The module path names a file in the folder; no file is created there, and info is discarded
    // after the call.
    InitPlugin(&info, testHostInterface(), modulePath.c_str());
}

ConversionResult convertFile(const std::string& path) {
    // Only messages are cleared per conversion; counters and any plan carry over, so a plan set
    // before the call applies to it.
    testHost().requesters.clear();
    testHost().reports.clear();
    // Each conversion is a run of its own: tests change folders between them.
    forgetHostListings();
    beginHostScript(path);
    // Set just before GetScript; with takesText false the take and rewrite entries are null.
    gExtensions.flags = testHost().hostFlags;
    gExtensions.takeText = testHost().takesText ? takeText : nullptr;
    gExtensions.rewriteText = testHost().takesText ? rewriteText : nullptr;
    testHost().takenText.clear();
    testHost().takenPieces = 0;
    ConversionResult result;
    char* text = GetScript(path.c_str());
    // A null result means no conversion; text stays empty, but requesters and reports are still
    // returned.
    result.converted = text != nullptr;
    if (text) {
        // Taken pieces come first, then the returned text, which is copied before FreeScript
        // releases it.
        result.text = testHost().takenText + text;
        FreeScript(text);
#ifdef KESTRO_CHECK_STRUCTURE
        // A broken script fails the test that made it, wherever it comes from.
        if (testHost().checkStructure) {
            std::string problems = describeStructureProblems(checkScriptStructure(result.text));
            if (!problems.empty()) ADD_FAILURE() << "converted " << path << " is not sound:\n" << problems;
        }
#endif
    }
    result.requesters = testHost().requesters;
    result.reports = testHost().reports;
    return result;
}

ConversionResult convertText(const std::string& scala, const ConvertOptions& options) {
    // An empty folder gets a fresh scratch folder; kestro.ini is written only when ini isn't
    // empty, so one already in a given folder stays.
    std::string folder = options.folder.empty() ? makeScratchFolder() : options.folder;
    if (!options.ini.empty()) writeFile(folder + "/kestro.ini", options.ini);
    initModule(folder);
    return convertFile(writeFile(folder + "/" + options.scriptName, scala));
}

std::string scriptHeader(const std::string& converted) {
    // The leading newline means the label must start a line; "X\nLabel(STARTSCRIPT)\nY" gives
    // "X\nLabel(STARTSCRIPT)\n", and no match gives "".
    static const std::string start = "\nLabel(STARTSCRIPT)\n";
    std::size_t at = converted.find(start);
    return at == std::string::npos ? std::string() : converted.substr(0, at + start.size());
}

std::string programBody(const std::string& converted) {
    std::string header = scriptHeader(converted);
    // The last copy of the runtime script is used; a header of 20 characters and the script at 50
    // give the 30 characters between.
    std::size_t end = converted.rfind(kRuntimeScript);
    // Empty when the header or runtime script is missing, or the script starts inside the header.
    if (header.empty() || end == std::string::npos || end < header.size()) return {};
    return converted.substr(header.size(), end - header.size());
}

// ----------------------------------------------------------------------------
// Translator harness

TranslatorHarness::TranslatorHarness(const std::string& initialText) {
    // Installs the test host again, so a table set by an earlier test doesn't carry over.
    setHost(testHostInterface());
    folder = makeScratchFolder();
    // The output is started before the state is pointed at it.
    startOutput(out);
    state.reader = &reader;
    state.output = &out;
    state.options = &options;
    state.pages = &pages;
    state.font = &font;
    state.animProbes = &animProbes;
    // Translators are tried one at a time, as after the script's FONT line.
    state.fontChosen = 1;
    // The page label and path are cut to their buffer sizes by copyText; the script file itself
    // isn't created.
    copyText(state.pageLabel, "KESTRO1", kLabelSize);
    copyText(state.scriptPath, (folder + "/test.scala").c_str(), kFileNameSize);
    setText(initialText);
}

TranslatorHarness::~TranslatorHarness() {
    // Releases what translators may have filled: the output, page names and the state's undo and
    // jump lists.
    releaseOutput(out);
    clearPageNames(pages);
    releaseBrushList(state.undoList);
    releaseJumpList(state.pendingJumps);
}

void TranslatorHarness::setText(const std::string& newText) {
    // The reader points into text, so both are replaced together and the text lives as long as the
    // harness.
    text = newText;
    startReading(reader, text.c_str());
}

// out.length is used, so embedded NULs are kept; an output with no text yet reads as empty.
std::string TranslatorHarness::output() { return std::string(out.text ? out.text : "", out.length); }

}  // namespace kestro::test
