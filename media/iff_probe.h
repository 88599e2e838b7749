// Reads frame size and colours from the first frame of an IFF ANIM file.
#ifndef KESTRO_MEDIA_IFF_PROBE_H
#define KESTRO_MEDIA_IFF_PROBE_H

#include <cstdint>

#include "convert/options.h"
#include "plugin/plugin_abi.h"

namespace kestro {

// True when the first frame's BODY was reached. Writes width, height (the
// bitmap header's unsigned 16-bit sizes) and palette entries for the chunks
// met before that; a frame of width or height 0 gives false. With "Try
// relative path" the file part of the name is tried first.
bool probeIffAnim(const ConverterOptions& options, const char* fileName, int32_t* width, int32_t* height,
                  uint32_t palette[256]);

// Opens a media file named by the script for reading ("rb"): with "Try
// relative path" its file part first, then the name as written. Null when
// neither can be opened.
HostFile* openMediaFile(const ConverterOptions& options, const char* fileName);

}  // namespace kestro

#endif
