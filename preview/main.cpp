// kestro-preview: runs a converted Lumivesta script headlessly and renders
// or checks its pages.
#include "preview/preview_command.h"

// Read by LeakSanitizer only: fontconfig, which Qt's fonts use, keeps its
// caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) { return kestro::preview::runPreviewCommand(argc, argv); }
