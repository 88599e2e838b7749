// The outcome of unpacking an image or archive as one text, so that a test
// compares all of it at once.
#ifndef KESTRO_TESTS_SUPPORT_UNPACKED_LISTING_H
#define KESTRO_TESTS_SUPPORT_UNPACKED_LISTING_H

#include <string>

#include "host/unpacked_volume.h"

namespace kestro::test {

// "readable" or "unreadable (DETAIL)", "volume NAME" when it has one, every
// file below folder as "PATH: N bytes" (sorted), then every member left out
// as "left out NAME: REASON" or "damaged NAME: REASON", a line each.
std::string describeUnpacking(const UnpackResult& result, const std::string& folder);

}  // namespace kestro::test

#endif
