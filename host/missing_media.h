// The media a run went on without (--keep-going): every file the module
// could not find or read, named once, with where the host looked, in the
// order first met; listed at the end of the run.
#ifndef KESTRO_HOST_MISSING_MEDIA_H
#define KESTRO_HOST_MISSING_MEDIA_H

#include <string>

namespace kestro {

// Notes one missing file by its explanation ("cannot find X (looked in
// DIR)"); an explanation already noted is not noted again.
void noteMissingMedium(const std::string& explanation);

// Writes the list on standard error ("kestro: 2 media files are missing:"
// and one indented line each); nothing when none was noted or quiet.
void listMissingMedia(bool quiet);

}  // namespace kestro

#endif
