// A child program fed by pipes: started from its argument list alone
// (execvp, never a shell, so that nothing in an argument can change the
// command), its standard input and file descriptor 3 the writing ends kept
// here, its standard output and error passed on as the program's own.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct ChildPipes {
    pid_t pid = -1;
    int input = -1; // the child's standard input
    int fd3 = -1;   // the child's descriptor 3
};

// Starts the program argv[0] (looked up in PATH). False, with the reason,
// when it cannot be started (not found, not runnable): the child then
// exits at once and is waited for here.
bool start_child(const std::vector<std::string>& argv, ChildPipes& child, std::string& error);
// The parent's ends never block: what the child cannot take yet waits with
// the caller. Writes what the pipe takes now: the bytes written (0 when it
// is full), or -1 once the child has stopped reading (it failed or ended).
long write_child(int fd, const void* bytes, size_t size);
// Waits until one of the pipes (-1: not waited on) takes bytes again;
// false when neither can (the child has gone).
bool wait_for_child(int fd_a, int fd_b);
// Closes one pipe: the child reads its end.
void close_pipe(int& fd);
// Closes both pipes and waits for the child: its exit status, or -1 when it
// was killed by a signal or could not be waited for; 127 when it could not
// be run.
int finish_child(ChildPipes& child);

} // namespace platform
