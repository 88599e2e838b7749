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

// What probing one file found: the outputs it wrote and whether the BODY
// was reached.
struct AnimProbe {
    bool reached = false;
    bool hasWidth = false;
    bool hasHeight = false;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t colourCount = 0;  // palette entries from 0 written
    uint32_t colours[256] = {};
};

// The files probed in one conversion, by name as given: a script plays the
// same few animations again and again, and each probe opens its file.
constexpr int kRememberedProbes = 8;

struct AnimProbeCache {
    char names[kRememberedProbes][256] = {};
    AnimProbe probes[kRememberedProbes];
    int count = 0;
    int next = 0;  // the slot the next new name takes, the oldest once all are used
};

// The process-wide cache of the running conversion.
AnimProbeCache& animProbeCache();

// probeIffAnim, with a name probed earlier in the cache answered from it
// (the files do not change while a script is converted).
bool probeIffAnimOnce(AnimProbeCache& cache, const ConverterOptions& options, const char* fileName, int32_t* width,
                      int32_t* height, uint32_t palette[256]);

// Opens a media file named by the script for reading ("rb"): with "Try
// relative path" its file part first, then the name as written. Null when
// neither can be opened.
HostFile* openMediaFile(const ConverterOptions& options, const char* fileName);

}  // namespace kestro

#endif
