// Opening files for the module: only regular files, and never a wait on the
// way. A FIFO, a device or /dev/zero named as a picture, a sound or the ini
// would otherwise block the conversion or feed it without end.
#ifndef KESTRO_HOST_REGULAR_FILE_H
#define KESTRO_HOST_REGULAR_FILE_H

#include <cstdio>

namespace kestro {

// fopen for a path of this system ("rb", "wb", "ab", with or without "+"),
// except that anything but a regular file is refused (null, errno EINVAL);
// a refused file is left untouched (a "w" mode truncates only a regular
// file).
FILE* openRegularFile(const char* path, const char* mode);

}  // namespace kestro

#endif
