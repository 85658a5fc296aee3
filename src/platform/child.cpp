// The child program: fork, its pipes on descriptors 0 and 3, execvp; a
// report pipe, closed on exec, tells the parent whether the exec failed.
#include "platform/child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

bool start_child(const std::vector<std::string>& argv, ChildPipes& child, std::string& error) {
    if (argv.empty()) {
        error = "no program";
        return false;
    }
    int in[2], three[2], report[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pipe2(three, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(in[0]), close(in[1]);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(in[0]), close(in[1]), close(three[0]), close(three[1]);
        return false;
    }
    // A frame's picture fits whole in the pipe, so that one write seldom waits.
    fcntl(in[1], F_SETPIPE_SZ, 1 << 20);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::strerror(errno);
        for (int fd : {in[0], in[1], three[0], three[1], report[0], report[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // The child: only async-signal-safe calls until the exec.
        dup2(in[0], 0);
        dup2(three[0], 3);
        signal(SIGPIPE, SIG_DFL);
        execvp(args[0], args.data());
        const int e = errno;
        if (write(report[1], &e, sizeof e) < 0) {}
        _exit(127);
    }
    // A child that has gone makes a write fail (EPIPE), not end the program.
    signal(SIGPIPE, SIG_IGN);
    close(in[0]);
    close(three[0]);
    close(report[1]);
    int e = 0;
    ssize_t got;
    do { got = read(report[0], &e, sizeof e); } while (got < 0 && errno == EINTR);
    close(report[0]);
    child.pid = pid;
    child.input = in[1];
    child.fd3 = three[1];
    fcntl(child.input, F_SETFL, O_NONBLOCK);
    fcntl(child.fd3, F_SETFL, O_NONBLOCK);
    if (got == static_cast<ssize_t>(sizeof e)) {
        error = argv[0] + ": " + std::strerror(e);
        finish_child(child);
        return false;
    }
    return true;
}

long write_child(int fd, const void* bytes, size_t size) {
    for (;;) {
        const ssize_t n = write(fd, bytes, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN ? 0 : -1; // EPIPE: the child has gone (SIGPIPE is ignored)
    }
}

bool wait_for_child(int fd_a, int fd_b) {
    pollfd fds[2] = {{fd_a, POLLOUT, 0}, {fd_b, POLLOUT, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (const pollfd& p : fds)
            if (p.fd >= 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
        return true;
    }
}

void close_pipe(int& fd) { close_fd(fd); }

int finish_child(ChildPipes& child) {
    close_fd(child.input);
    close_fd(child.fd3);
    if (child.pid < 0) return -1;
    int status = 0;
    pid_t got;
    do { got = waitpid(child.pid, &status, 0); } while (got < 0 && errno == EINTR);
    child.pid = -1;
    if (got < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace platform
