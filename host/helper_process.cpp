/*
 * Runs one tool as a child process and collects its results into a HelperRun. startTool sets up
 * the child's standard streams, folder and resource limits before exec. The parent reads the
 * child's standard error, and its standard output when that is not sent to a file, until both
 * pipes close, the deadline passes or the output grows too large. reap then collects the exit
 * status, killing the child if needed. A third pipe carries errno from a child that never reached
 * exec, which is how a tool that could not be run is told apart.
 */
#include "host/helper_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "host/private_folder.h"

namespace kestro {

namespace {

// Standard error kept for the caller; anything beyond this is still read, so the child never
// blocks on a full pipe, but it is dropped.
constexpr std::size_t kMessageBytes = 64 * 1024;

using Clock = std::chrono::steady_clock;

// Soft and hard limit set alike, so the tool cannot raise its own soft limit back up.
void limit(int resource, rlim_t value) {
    struct rlimit bound = {value, value};
    setrlimit(resource, &bound);
}

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void startTool(char** argv, const std::string& folder, int output, int messages, int failure,
                            const HelperLimits& limits) {
    // Any failure here is reported through the failure pipe, so runHelper reports the tool as not
    // started.
    int empty = open("/dev/null", O_RDONLY);
    if (empty < 0 || dup2(empty, 0) < 0 || dup2(output, 1) < 0 || dup2(messages, 2) < 0 || chdir(folder.c_str()) != 0) {
        int error = errno;
        (void)!write(failure, &error, sizeof error);
        _exit(126);
    }
    limit(RLIMIT_FSIZE, limits.fileBytes);
    limit(RLIMIT_AS, limits.memoryBytes);
    limit(RLIMIT_CPU, static_cast<rlim_t>(limits.seconds));
    limit(RLIMIT_CORE, 0);
    // With SIGXFSZ at its default action, writing past RLIMIT_FSIZE ends the tool even if the
    // parent had the signal ignored.
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGXFSZ, &plain, nullptr);
    execvp(argv[0], argv);
    int error = errno;
    (void)!write(failure, &error, sizeof error);
    _exit(127);
}

// Reads what is there; false at the end of the pipe.
bool drain(int descriptor, std::string& into, std::size_t most, bool& tooMuch) {
    char buffer[65536];
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    // EINTR and EAGAIN keep the pipe watched; any other read error counts as the pipe's end.
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    // Appends only up to most; for example, with most 10, 8 bytes held and 5 read, 2 are kept and
    // tooMuch is set.
    std::size_t room = into.size() < most ? most - into.size() : 0;
    into.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    if (static_cast<std::size_t>(got) > room) tooMuch = true;
    return true;
}

int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Waits for the child until the deadline, then kills it. True when it ended
// by itself.
bool reap(pid_t child, Clock::time_point deadline, int& status) {
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return true;
        if (done < 0 && errno != EINTR) return false;
        if (millisecondsLeft(deadline) == 0) break;
        // Polls for the exit every 200 microseconds, since waitpid has no timeout.
        struct timespec pause = {0, 200 * 1000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

}  // namespace

HelperRun runHelper(const std::vector<std::string>& arguments, const std::string& folder,
                    const std::string& outputFile, const HelperLimits& limits) {
    HelperRun run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    int failPipe[2] = {-1, -1};
    int outputFd = -1;
    if (!outputFile.empty()) {
        // O_NOFOLLOW refuses a symbolic link already placed at the output name.
        outputFd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (outputFd < 0) return run;
    } else if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return run;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(failPipe, O_CLOEXEC) != 0) {
        for (int fd : {outputFd, outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) close(fd);
        }
        return run;
    }
    int childOutput = outputFd >= 0 ? outputFd : outPipe[1];
    fflush(nullptr);  // what this run has said comes before what the child says
    pid_t child = fork();
    if (child == 0) startTool(argv.data(), folder, childOutput, errPipe[1], failPipe[1], limits);
    for (int fd : {outputFd, outPipe[1], errPipe[1], failPipe[1]}) {
        if (fd >= 0) close(fd);
    }
    if (child < 0) {
        for (int fd : {outPipe[0], errPipe[0], failPipe[0]}) {
            if (fd >= 0) close(fd);
        }
        return run;
    }
    // The child stays registered until it has been reaped.
    setHelperProcess(child);

    Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.seconds);
    bool tooMuch = false;
    bool messagesOpen = true;
    bool outputOpen = outPipe[0] >= 0;
    // A descriptor of -1 in pollfd is skipped by poll, so a closed pipe is simply no longer
    // watched.
    while ((messagesOpen || outputOpen) && !tooMuch) {
        struct pollfd watched[2] = {{messagesOpen ? errPipe[0] : -1, POLLIN, 0}, {outputOpen ? outPipe[0] : -1, POLLIN, 0}};
        int ready = poll(watched, 2, millisecondsLeft(deadline));
        if (ready == 0) break;
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool ignored = false;
        if (messagesOpen && watched[0].revents) messagesOpen = drain(errPipe[0], run.messages, kMessageBytes, ignored);
        if (outputOpen && watched[1].revents) outputOpen = drain(outPipe[0], run.output, limits.fileBytes, tooMuch);
    }
    // Output beyond limits.fileBytes ends the tool at once; reap then collects it.
    if (tooMuch) kill(child, SIGKILL);
    int status = 0;
    bool ended = reap(child, deadline, status);
    setHelperProcess(0);
    int startError = 0;
    // A successful exec closes the close-on-exec failure pipe, so the read returns 0; a failed
    // start has written a whole errno first.
    run.started = read(failPipe[0], &startError, sizeof startError) != static_cast<ssize_t>(sizeof startError);
    for (int fd : {outPipe[0], errPipe[0], failPipe[0]}) {
        if (fd >= 0) close(fd);
    }
    run.finished = run.started && ended && !tooMuch && WIFEXITED(status);
    // A child killed by a signal has no exit status, so status stays -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace kestro
