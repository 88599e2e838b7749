// The module file started as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(ProgramEntryTest, StartedAsAProgramTheModuleEndsAtOnceAndSaysNothing) {
    // stderr is joined to stdout, so any text the module prints on either stream ends up in
    // output.
    std::string command = std::string(KESTRO_BINARY_DIR "/lib/Lumivesta/kestro.lvp") + " some arguments 2>&1";
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    while (std::size_t got = fread(buffer, 1, sizeof buffer, program)) output.append(buffer, got);
    int status = pclose(program);
    // The module must exit normally with status 0; if a signal ends it, the signal number is
    // reported.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(output, "");
}

}  // namespace
