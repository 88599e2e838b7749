// How the kestro command puts converted scripts on disk.
#ifndef KESTRO_HOST_OUTPUT_FILES_H
#define KESTRO_HOST_OUTPUT_FILES_H

#include <cstddef>
#include <string>

namespace kestro {

// Writes the whole text or nothing: a new file beside the target, renamed
// over it when complete. False (the target untouched) on any failure.
bool writeWhole(const std::string& path, const char* text, std::size_t length);

// The output of one script: the -o file, or DIR/<name>.lvs for -d DIR.
std::string outputPathFor(const std::string& outputFile, const std::string& outputFolder, const std::string& script);

}  // namespace kestro

#endif
