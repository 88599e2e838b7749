// The copy of every converted script that the option "Save script" asks for.
#ifndef KESTRO_CONVERT_SAVED_COPY_H
#define KESTRO_CONVERT_SAVED_COPY_H

#include <cstddef>

#include "convert/conversion_state.h"

namespace kestro {

// Saves text to the "Save script" path. The copy is written into a new file
// beside the target and takes its place only when complete, so a failure
// leaves an earlier copy as it was. A path that was too long for the option,
// or that names the script being converted or kestro.ini, is refused. Every
// failure shows the save requester; the conversion is not affected.
void saveConvertedCopy(const ConversionState& state, const char* text, std::size_t length);

}  // namespace kestro

#endif
