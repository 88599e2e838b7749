/*
 * Runs bin/program through the shell, sending both outputs into files in folder, and returns its
 * exit status (-1 unless it exited) with both files' contents.
 */
#include "tests/support/command_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/test_host.h"

namespace kestro::test {

CommandRun runProgram(const std::string& program, const std::string& arguments, const std::string& folder) {
    std::string command = std::string(KESTRO_BINARY_DIR) + "/bin/" + program + " " + arguments + " >" + folder +
                          "/stdout 2>" + folder + "/stderr";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(folder + "/stdout"), readFile(folder + "/stderr")};
}

}  // namespace kestro::test
