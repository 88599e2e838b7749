// The one routine that ends every conversion: releases what it holds and,
// for a failure, tells the user what went wrong, where, and after which
// command.
#ifndef KESTRO_PLUGIN_FINISH_H
#define KESTRO_PLUGIN_FINISH_H

#include <cstdint>

#include "convert/conversion_state.h"

namespace kestro {

constexpr int kMessageSize = 256;
constexpr int kSuffixSize = 64;

// Frees the unfinished output, the page names, font paths, script text and
// undo list, and shows the message of a non-zero code.
void finishConversion(ConversionState& state, uint32_t code);

// The requester body of a code: message, line feed, and the line/command
// suffix. body must hold kMessageSize + kSuffixSize bytes.
void composeErrorBody(char* body, uint32_t code, const char* argument, int32_t lineNumber,
                      const char* lastCommand);

}  // namespace kestro

#endif
