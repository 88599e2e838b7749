// The conversion driver: one Scala file in, the complete converted script
// out.
#ifndef KESTRO_CONVERT_DRIVER_H
#define KESTRO_CONVERT_DRIVER_H

namespace kestro {

// Converts the named file. Returns the text, allocated with the host's
// allocator, or null: silently when the file is not a Scala script, after a
// requester when the conversion failed.
char* convertScript(const char* fileName);

}  // namespace kestro

#endif
