// Placeholder until the translators are written.
#include "media/iff_probe.h"

namespace kestro {

bool probeIffAnim(const ConverterOptions&, const char*, int32_t*, int32_t*, uint32_t*) { return false; }

}  // namespace kestro
