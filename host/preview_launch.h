// kestro --preview: hands a converted script to kestro-preview, the
// previewer installed beside kestro.
#ifndef KESTRO_HOST_PREVIEW_LAUNCH_H
#define KESTRO_HOST_PREVIEW_LAUNCH_H

#include <string>
#include <vector>

namespace kestro {

// Runs programFolder/kestro-preview on script with the assigns ("NAME=DIR")
// and writes its sheet into folder. Returns its exit status; 1 (after a
// message) when it cannot be started.
int launchPreview(const std::string& programFolder, const std::vector<std::string>& assigns, const std::string& script,
                  const std::string& folder);

}  // namespace kestro

#endif
