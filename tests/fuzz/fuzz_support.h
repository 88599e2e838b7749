// What every fuzz target checks after a run: nothing allocated, open or left
// on disk.
#ifndef KESTRO_TESTS_FUZZ_FUZZ_SUPPORT_H
#define KESTRO_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/iff_builder.h"
#include "tests/support/test_host.h"

namespace kestro::test {

// Media under the names conversion.dict offers, so fuzzed scripts that name
// them get past the picture, animation and sound loads into what follows.
inline void writeStandInMedia(const std::string& folder) {
    writeFile(folder + "/pic.iff", ilbmPicture(640, 480));
    IlbmLayout frame;
    frame.colours = rampColours(32);
    frame.body = std::string(64, '\0');
    writeFile(folder + "/intro.anim", animForm(frame));
    writeFile(folder + "/song.mod", trackerModule());
    writeFile(folder + "/ding.8svx", soundSample());
}

inline void requireCleanHost() {
    TestHost& host = testHost();
    if (!host.liveBlocks.empty() || !host.openFiles.empty()) {
        std::fprintf(stderr, "leak: %zu blocks, %zu files\n", host.liveBlocks.size(), host.openFiles.size());
        std::abort();
    }
    for (const std::string& name : host.tempFiles) {
        if (fileExists(name)) {
            std::fprintf(stderr, "temporary file left: %s\n", name.c_str());
            std::abort();
        }
    }
    host.tempFiles.clear();
}

}  // namespace kestro::test

#endif
