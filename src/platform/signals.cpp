// SIGINT, SIGTERM and SIGHUP end the program the way closing its window does:
// the frame loop sees the request and leaves through the normal exit.
#include <csignal>

#include "platform/host.h"

namespace platform::host {

namespace {

volatile std::sig_atomic_t quit_signal = 0;

extern "C" void on_quit_signal(int) { quit_signal = 1; }

} // namespace

void install_quit_signals() {
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read or sleep returns so the request is seen.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A hangup (the terminal closed) ends the program too, unless it was
    // started to outlive its terminal (nohup): the ignored hangup stays so.
    struct sigaction hangup {};
    if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
}

bool quit_signalled() { return quit_signal != 0; }

void clear_quit_signal() { quit_signal = 0; }

} // namespace platform::host
