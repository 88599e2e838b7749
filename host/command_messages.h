// The kestro command's messages: what the module reports, its requesters and
// the command's own findings, written on standard error as a compiler writes
// them ("kestro: show.scala:12: warning: ...") and, with --log, as JSON lines
// a program can read.
#ifndef KESTRO_HOST_COMMAND_MESSAGES_H
#define KESTRO_HOST_COMMAND_MESSAGES_H

#include <cstdint>
#include <string>

#include "plugin/plugin_abi.h"

namespace kestro {

struct MessageCounts {
    int warnings = 0;
    int errors = 0;
    int requesters = 0;
};

struct MessageOptions {
    bool quiet = false;   // -q: warnings only into the log
    std::string logPath;  // --log FILE ("" none)
};

// Opens the log; false with the reason when it cannot be written.
bool startMessages(const MessageOptions& options, std::string& error);
// Closes the log.
void finishMessages();

// The standard host's tables with the command's message sink and requester.
const HostInterface* commandHostInterface();

// Starts the messages of one script, named as the user gave it.
void beginScriptMessages(const std::string& script);
// Ends them: "kestro: show.scala: 7 warnings" when there were any.
void endScriptMessages();
// What the current script has reported so far, and the whole run.
const MessageCounts& scriptMessageCounts();
const MessageCounts& runMessageCounts();

// One message about the current script (line 0: none) with a stable code,
// from the command itself or the module.
void reportScriptMessage(int32_t level, const char* code, int32_t line, const std::string& message);

}  // namespace kestro

#endif
