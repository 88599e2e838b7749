// The kestro command's side of the module's messages: what the module reports
// and its requesters, written on standard error as a compiler writes them
// ("kestro: show.scala:12: error: ...").
#ifndef KESTRO_HOST_COMMAND_MESSAGES_H
#define KESTRO_HOST_COMMAND_MESSAGES_H

#include <string>

#include "plugin/plugin_abi.h"

namespace kestro {

struct MessageCounts {
    int warnings = 0;
    int errors = 0;
    int requesters = 0;
};

// The standard host's tables with the command's message sink and requester.
const HostInterface* commandHostInterface();

// Starts the messages of one script, named as the user gave it.
void beginScriptMessages(const std::string& script);
// What the current script has reported so far.
const MessageCounts& scriptMessageCounts();

}  // namespace kestro

#endif
