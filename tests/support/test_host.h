// An in-process host for tests: serves the standard host's tables, counts
// every allocation, file and requester, and can fail a chosen call.
#ifndef KESTRO_TESTS_SUPPORT_TEST_HOST_H
#define KESTRO_TESTS_SUPPORT_TEST_HOST_H

#include <array>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "convert/conversion_state.h"
#include "media/iff_probe.h"
#include "plugin/plugin_abi.h"

namespace kestro::test {

// Every entry of the host's tables that can fail, as the test host counts
// and fails them: Allocate covers allocate and reallocate, Read block and
// character reads, Write block and formatted writes, Format the host's
// vsnprintf.
enum class HostCall {
    Allocate, Open, Close, Seek, Tell, Read, Write, Format, AppendPath, DeleteFile, MakeTempName, ImageSize, Rename,
    Count
};
inline constexpr int kHostCallCount = static_cast<int>(HostCall::Count);

// "allocate", "open" ... for messages.
const char* hostCallName(HostCall call);

// The nth call (1-based, counted from when the plan is set) of one kind
// fails; 0 never. With a file, only calls on a file whose name ends with it
// count (a file call by the name it was opened under).
struct FailurePlan {
    HostCall call = HostCall::Allocate;
    int nth = 0;
    std::string file;
};

// The call the plan made fail.
struct InjectedFailure {
    bool happened = false;
    HostCall call = HostCall::Allocate;
    std::string file;  // the file concerned ("" none)
};

// One message the module handed to the host's message channel.
struct HostReport {
    int32_t level;
    std::string code;
    int32_t line;
    std::string subject;
    std::string message;
    bool operator==(const HostReport&) const = default;
};
void PrintTo(const HostReport& report, std::ostream* out);

struct TestHost {
    FailurePlan plan;
    int planCalls = 0;                        // calls the plan has counted
    InjectedFailure injected;
    std::array<int, kHostCallCount> calls{};  // every call made, by kind
    std::map<void*, std::size_t> liveBlocks;
    std::map<HostFile*, std::string> openFiles;  // by the name they were opened under
    std::vector<std::string> tempFiles;   // every name handed out
    std::vector<std::string> requesters;  // "title: body"
    std::vector<HostReport> reports;      // through the optional message channel
    std::vector<std::size_t> resultLengths;
    std::size_t forgottenBytes = 0;       // the most the module gave back of one block
    uint32_t hostFlags = 0;               // KESTRO_HOST_KEEP_GOING, read at initModule
    // Offers to take the text in pieces; a conversion's text is then what
    // was taken followed by what GetScript returned.
    bool takesText = false;
    std::string takenText;
    int takenPieces = 0;
    // Every converted text goes through the structural check unless a test
    // converts a deliberately incomplete script (cleared by reset).
    bool checkStructure = true;
    // Picture sizes served without a file, by the name as the module asks.
    std::map<std::string, std::pair<int32_t, int32_t>> pictureSizes;

    // Clears counters, plan, messages and picture sizes.
    void reset();
    // Sets the plan (and starts its count afresh).
    void failNth(HostCall call, int nth, const std::string& file = {});
    int called(HostCall call) const { return calls[static_cast<std::size_t>(call)]; }
};

TestHost& testHost();

// The tables of the test host, with the optional additions.
const HostInterface* testHostInterface();
// The same tables as a host of the older interface version, without them.
const HostInterface* olderTestHostInterface();

// A fresh folder under the temporary folder, removed with its files at exit.
std::string makeScratchFolder();
// Writes a file (whole) and returns its path.
std::string writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

struct ConversionResult {
    bool converted = false;
    std::string text;                     // the converted script
    std::vector<std::string> requesters;  // shown during the conversion
    std::vector<HostReport> reports;      // handed to the message channel
};

struct ConvertOptions {
    std::string ini;                        // kestro.ini beside the module ("" none)
    std::string scriptName = "test.scala";  // file name of the script
    std::string folder;                     // where the script goes ("" a fresh one)
};

// Initialises the module with the test host (module in a scratch folder
// with the given ini), writes the script and converts it.
ConversionResult convertText(const std::string& scala, const ConvertOptions& options = {});

// Initialises the module with the test host, as if it lived in folder (its
// kestro.ini is read from there).
void initModule(const std::string& folder);

// Converts an existing file with the module as it stands, telling the host
// its folder first as the command does.
ConversionResult convertFile(const std::string& path);

// Everything between the start label line and the runtime support script:
// the page blocks and the end line.
std::string programBody(const std::string& converted);

// The header part: everything up to and including "Label(STARTSCRIPT)\n".
std::string scriptHeader(const std::string& converted);

// Restores the module's built-in options (they otherwise persist between
// conversions, as in the host) and the built-in current font.
void resetModuleOptions();

// Runs translators directly on a text: a state with its own reader, output,
// options and page names.
struct TranslatorHarness {
    explicit TranslatorHarness(const std::string& text);
    ~TranslatorHarness();
    TranslatorHarness(const TranslatorHarness&) = delete;
    TranslatorHarness& operator=(const TranslatorHarness&) = delete;

    // Everything written so far (the output stays open for more).
    std::string output();
    // Points the reader at another text (kept alive by the harness).
    void setText(const std::string& text);

    ConversionState state;
    TokenReader reader;
    ScriptOutput out;
    ConverterOptions options;
    PageNameTable pages;
    CurrentFont font;
    AnimProbeCache animProbes;
    std::string text;
    std::string folder;
};

}  // namespace kestro::test

#endif
