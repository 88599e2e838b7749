/*
 * Keeps each missing-media explanation once, in the order first noted, using the set to drop
 * repeats, and prints the list to standard error when listMissingMedia is called.
 */
#include "host/missing_media.h"

#include <cstdio>
#include <unordered_set>
#include <vector>

namespace kestro {

static std::vector<std::string> gMissing;
static std::unordered_set<std::string> gNoted;

void noteMissingMedium(const std::string& explanation) {
    if (gNoted.insert(explanation).second) gMissing.push_back(explanation);
}

void listMissingMedia(bool quiet) {
    if (quiet || gMissing.empty()) return;
    std::size_t count = gMissing.size();
    // The suffix picks the verb: a count of 1 prints "1 media file is missing:", 3 prints "3 media
    // files are missing:".
    fprintf(stderr, "kestro: %zu media file%s missing:\n", count, count == 1 ? " is" : "s are");
    for (const std::string& explanation : gMissing) fprintf(stderr, "kestro:   %s\n", explanation.c_str());
    fflush(stderr);
}

}  // namespace kestro
