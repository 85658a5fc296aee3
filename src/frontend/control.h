// The control socket (--control PATH): a Unix socket where a tool sends one
// JSON object a line and gets one answer a line: insert a tape, type text,
// press and release keys, run frames (to a breakpoint at most), read and
// write memory and registers, set breakpoints and watchpoints, take a
// screenshot, save and load a state, pause, quit. One client at a time; the
// frame loop serves it once a frame (and while paused), on its own thread,
// never waiting on it. The requests are in the README.
#pragma once

#include <cstdint>
#include <string>

#include "platform/local_socket.h"

// A line longer than this is refused (its answer an error) and skipped.
inline constexpr size_t CONTROL_LINE_LIMIT = 64 * 1024;
// While the answers a client leaves unread are past this, its requests wait.
inline constexpr size_t CONTROL_OUTPUT_LIMIT = 16 << 20;
// A run asks for this many frames at most (a day and a half at 50 a second).
inline constexpr int64_t CONTROL_FRAME_LIMIT = 10'000'000;

// What the control socket keeps beside the machine: the listener, the
// client, what it sent that is not yet read, what it has not yet taken and
// the run it waits on (the keys it holds are the input arbiter's).
struct ControlHost {
    platform::LocalListener listener;
    int client = -1;
    std::string input, output;
    bool skipping = false; // the rest of a line too long is dropped
    bool finished = false; // the client has sent all it will send
    struct Run {
        bool under_way = false;
        int64_t frames_left = 0, frames_run = 0;
        bool was_paused = false;
        std::string id; // the request's "id", as JSON, or empty
    } run;
    bool quit = false;
};
inline ControlHost control_host;

// Listens at path (see platform::listen_local); false, with the reason in
// error, when it cannot.
bool open_control(const std::string& path, std::string& error);
// Answers a run under way with an error, closes the client and the listener
// and removes the socket: as at program start.
void close_control();

// Takes a client that connects, reads what it sent and answers every whole
// request, up to a run, which is answered once its frames are run; a second
// client is told it must wait and let go, unless the first has gone. A
// client that has sent all it will send is answered, then let go. Never waits.
void serve_control();
// The frame loop's news for a run under way: a frame has ended; the debugger
// stopped the machine (the run is answered with the stop, the machine
// paused there).
void control_frame_ended();
bool control_run_under_way();
void control_stopped();
// The client asked the program to end, as the control menu's Quit.
bool control_quit_requested();
