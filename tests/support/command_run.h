// Runs one of the built programs as a user would, for the end-to-end tests.
#ifndef KESTRO_TESTS_SUPPORT_COMMAND_RUN_H
#define KESTRO_TESTS_SUPPORT_COMMAND_RUN_H

#include <string>

namespace kestro::test {

struct CommandRun {
    int status;       // exit status; -1 when the program did not exit
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs bin/program of the build with arguments (a shell line), its outputs
// caught in files of folder.
CommandRun runProgram(const std::string& program, const std::string& arguments, const std::string& folder);

}  // namespace kestro::test

#endif
