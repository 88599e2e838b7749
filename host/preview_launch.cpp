/*
 * Starts kestro-preview from the program's folder as a child process and waits for it, passing
 * each assign as --assign, the output folder as -d and the script after --.
 */
#include "host/preview_launch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestro {

int launchPreview(const std::string& programFolder, const std::vector<std::string>& assigns, const std::string& script,
                  const std::string& folder) {
    std::string program = programFolder + "/kestro-preview";
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "kestro: no previewer: %s is not there\n", program.c_str());
        return 1;
    }
    std::vector<std::string> arguments = {program};
    for (const std::string& assign : assigns) {
        arguments.push_back("--assign");
        arguments.push_back(assign);
    }
    // The -- keeps a script name beginning with '-' from being read as an option.
    arguments.insert(arguments.end(), {"-d", folder, "--", script});
    std::vector<char*> argv;
    // argv points into arguments, which must stay unchanged until execv.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    fflush(nullptr);  // what this run has said comes before what the child says
    pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "kestro: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        execv(program.c_str(), argv.data());
        std::fprintf(stderr, "kestro: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        // _exit skips atexit handlers, so the child does not remove the private folders the parent
        // still uses.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace kestro
