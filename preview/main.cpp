// kestro-preview: runs a converted Lumivesta script headlessly and renders
// or checks its pages.
#include "preview/preview_command.h"

int main(int argc, char** argv) { return kestro::preview::runPreviewCommand(argc, argv); }
