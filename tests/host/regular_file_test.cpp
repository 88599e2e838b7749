/*
 * Checks that openRegularFile returns a stream only for an ordinary file. FIFOs, devices and
 * folders give null, and opening them must not block. Regular files open for both reading and
 * writing. A missing file gives null with errno set to ENOENT.
 */
#include "host/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "tests/support/test_host.h"

namespace kestro {
namespace {

using test::makeScratchFolder;
using test::readFile;
using test::writeFile;

TEST(RegularFileTest, OnlyRegularFilesOpenAndNothingWaits) {
    alarm(20);  // a blocking open ends the test instead of hanging it
    std::string folder = makeScratchFolder();
    std::string fifo = folder + "/pipe";
    // Opening a FIFO with no other end would normally wait, so the alarm set above turns such a
    // wait into the process ending.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* mode;
    } refused[] = {{fifo, "rb"}, {fifo, "wb"}, {"/dev/zero", "rb"}, {"/dev/null", "wb"}, {folder, "rb"}};
    for (const Case& c : refused) {
        EXPECT_EQ(openRegularFile(c.path.c_str(), c.mode), nullptr) << c.path << " " << c.mode;
    }
    struct stat info;
    // The FIFO must still exist as a FIFO, which shows the refused write did not replace it with a
    // file.
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    alarm(0);

    std::string file = writeFile(folder + "/file", "old text");
    // Mode wb truncates: the eight bytes of old text are gone and only the three new ones remain.
    FILE* out = openRegularFile(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fputs("new", out);
    fclose(out);
    EXPECT_EQ(readFile(file), "new");
    FILE* in = openRegularFile(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(fgetc(in), 'n');
    fclose(in);
    EXPECT_EQ(openRegularFile((folder + "/none").c_str(), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace kestro
