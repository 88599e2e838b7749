// What every fuzz target checks after a run: nothing allocated, open or left
// on disk.
#ifndef KESTRO_TESTS_FUZZ_FUZZ_SUPPORT_H
#define KESTRO_TESTS_FUZZ_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_host.h"

namespace kestro::test {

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
