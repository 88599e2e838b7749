// Placeholder until picture measuring is written.
#include "host/host_tables.h"

namespace kestro {

int measurePicture(const char*, int32_t*, int32_t*, int32_t*) { return 0; }

}  // namespace kestro
