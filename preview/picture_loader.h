// Loads pictures for the previewer: Amiga IFF ILBM pictures (and the first
// frame of an IFF ANIM), which Qt cannot read, decoded here; every other
// format through Qt's image readers.
#ifndef KESTRO_PREVIEW_PICTURE_LOADER_H
#define KESTRO_PREVIEW_PICTURE_LOADER_H

#include <cstdint>
#include <string>
#include <vector>

#include "preview/stage.h"

namespace kestro::preview {

struct LoadedPicture {
    bool loaded = false;
    std::string error;        // why not, when not loaded
    Image image;              // pixels only when rendering
    int transparentPen = -1;  // the pen an ILBM names as transparent (masking 2)
};

// Reads the picture in bytes. With render false only the size and palette are
// read. pens, when not empty, replace the picture's palette entry by entry.
LoadedPicture decodePicture(const std::string& bytes, bool render, const std::vector<uint32_t>& pens = {});

// Reads the file at path (already resolved to this system's name).
LoadedPicture loadPicture(const std::string& path, bool render, const std::vector<uint32_t>& pens = {});

}  // namespace kestro::preview

#endif
