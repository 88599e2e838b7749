// Parses the text of a converted script into a Program: both the function-call
// style (If(...)/EndIf, For(k, a, b)/Next, While/Wend, Label/Gosub/Goto) and the
// statement style (Local, For Local k = a To b, tables, "..").
#ifndef KESTRO_PREVIEW_PARSER_H
#define KESTRO_PREVIEW_PARSER_H

#include <string>

#include "preview/program.h"

namespace kestro::preview {

// Never fails: what cannot be parsed is left out and listed in
// syntaxErrors with its line; labels defined twice in duplicateLabels.
Program parseProgram(const std::string& text);

}  // namespace kestro::preview

#endif
