#include "host/private_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace kestro {

// Never destroyed: the clean-up at exit runs after static destructors may have.
static std::vector<std::string>& privateFolders() {
    static auto* folders = new std::vector<std::string>;
    return *folders;
}

void removePrivateFolders() {
    std::error_code ignored;
    for (const std::string& folder : privateFolders()) std::filesystem::remove_all(folder, ignored);
    privateFolders().clear();
}

static volatile sig_atomic_t gHelper = 0;

void setHelperProcess(int pid) { gHelper = pid; }

// The command is single-threaded and ends right after; removing the folders
// here is the last thing it does, so the usual limits of a signal handler
// matter less than leaving unpacked files behind.
static void removeAndDie(int signal) {
    if (pid_t helper = gHelper) {
        kill(helper, SIGKILL);
        waitpid(helper, nullptr, 0);
    }
    removePrivateFolders();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

static void installCleanUp() {
    std::atexit(removePrivateFolders);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action = {};
        action.sa_handler = removeAndDie;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

std::string makePrivateFolder(const std::string& purpose) {
    static std::once_flag installed;
    std::call_once(installed, installCleanUp);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestro-" + purpose + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return {};
    privateFolders().emplace_back(name.data());
    return name.data();
}

}  // namespace kestro
