/*
 * Turns an unpacking result and the files found under a folder into one text, so a test checks it
 * against a single expectation.
 */
#include "tests/support/unpacked_listing.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace kestro::test {

std::string describeUnpacking(const UnpackResult& result, const std::string& folder) {
    std::string text = result.readable ? "readable\n" : "unreadable (" + result.detail + ")\n";
    if (!result.volumeName.empty()) text += "volume " + result.volumeName + "\n";
    std::vector<std::string> files;
    std::error_code ignored;
    // Errors are ignored: a missing folder lists no files, and an error while walking ends the
    // walk.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Folders and other entries are skipped.
        if (!it->is_regular_file()) continue;
        files.push_back(std::filesystem::relative(it->path(), folder).string() + ": " +
                        std::to_string(it->file_size()) + " bytes\n");
    }
    // Sorted so the order of the directory walk doesn't matter.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) text += file;
    for (const LeftOutMember& member : result.leftOut) {
        text += (member.damaged ? "damaged " : "left out ") + member.name + ": " + member.reason + "\n";
    }
    return text;
}

}  // namespace kestro::test
