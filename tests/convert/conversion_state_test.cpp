#include "convert/conversion_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kestro {
namespace {

// A text in a double-quoted string: escaped, and cut to the buffer before a
// byte or an escape that does not fit whole.
TEST(EscapeForStringTest, EscapesAndCutsNeverInsideAnEscape) {
    struct Case {
        const char* text;
        int size;
        const char* escaped;
    } cases[] = {
        {"plain", 16, "plain"},
        {"a\"b\\c", 16, "a\\\"b\\\\c"},
        {"\"\\", 16, "\\\"\\\\"},
        {"abcdef", 4, "abc"},
        {"ab\"cd", 4, "ab"},
        {"ab\"cd", 5, "ab\\\""},
        {"abc\"", 4, "abc"},
        {"", 4, ""},
        {"x", 1, ""},
    };
    for (const Case& c : cases) {
        char into[32];
        std::memset(into, '#', sizeof into);
        escapeForString(into, c.text, c.size);
        EXPECT_STREQ(into, c.escaped) << c.text << " " << c.size;
    }
}

}  // namespace
}  // namespace kestro
