#include "host/command_messages.h"

#include <cstdio>

#include "host/amiga_path.h"
#include "host/host_tables.h"

namespace kestro {

static std::string gScript;
static MessageCounts gCounts;
static int (*gShowRequester)(const char*, const char*, const char*, void*) = nullptr;

// "kestro: show.scala:12: " (no line part for line 0).
static void printPlace(int32_t line) {
    if (line > 0) {
        fprintf(stderr, "kestro: %s:%d: ", gScript.c_str(), static_cast<int>(line));
    } else {
        fprintf(stderr, "kestro: %s: ", gScript.c_str());
    }
}

// The lookup that explains a failure naming subject: the host did not find
// it (or its file part, tried first for "Try relative path"). Null when it
// was found, so that what failed was reading it.
static const ResolvedName* missingLookup(const char* subject) {
    const char* filePart = subject + amigaFilePartStart(subject);
    const ResolvedName* part = filePart != subject ? hostLookup(filePart) : nullptr;
    if (part && part->found) return nullptr;
    const ResolvedName* whole = hostLookup(subject);
    if (whole) return whole->found ? nullptr : whole;
    return part;
}

static void reportMessage(int32_t level, const char*, int32_t line, const char* subject, const char* message) {
    bool error = level == KESTRO_REPORT_ERROR;
    error ? ++gCounts.errors : ++gCounts.warnings;
    std::string text = message ? message : "";
    const ResolvedName* missing = error && subject && *subject ? missingLookup(subject) : nullptr;
    if (missing) text = describeMissing(subject, *missing);
    printPlace(line);
    fprintf(stderr, "%s: %s\n", error ? "error" : "warning", text.c_str());
    fflush(stderr);
}

// A failure the module already told through its message channel is not shown
// a second time as a requester.
static int showRequester(const char* title, const char* body, const char* button, void* reserved) {
    ++gCounts.requesters;
    if (gCounts.errors > 0) return 1;
    return gShowRequester(title, body, button, reserved);
}

const HostInterface* commandHostInterface() {
    static HostInterface host;
    static HostRequester requester;
    host = *standardHostInterface();
    gShowRequester = host.requester->show;
    requester.show = showRequester;
    host.requester = &requester;
    setHostReportSink(reportMessage);
    return &host;
}

void beginScriptMessages(const std::string& script) {
    gScript = script;
    gCounts = MessageCounts{};
}

const MessageCounts& scriptMessageCounts() { return gCounts; }

}  // namespace kestro
