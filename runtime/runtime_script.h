// The support script that every converted script carries after its end line.
#ifndef KESTRO_RUNTIME_RUNTIME_SCRIPT_H
#define KESTRO_RUNTIME_RUNTIME_SCRIPT_H

// NUL-terminated; kRuntimeScriptLength bytes before the terminator.
extern const char kRuntimeScript[];
extern const unsigned long kRuntimeScriptLength;

#endif
