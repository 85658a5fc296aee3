// Local sockets, for the control socket: a Unix-domain socket made private
// to the user, and its clients read and written without waiting. Shared by
// the POSIX hosts (platform/local_socket.cpp); a host that has no such
// sockets makes listen_local fail with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A listening Unix-domain socket, and what was made at its path, so that
// only that is ever removed.
struct LocalListener {
    int descriptor = -1;
    std::string path;
    uint64_t device = 0, inode = 0;
};
// Listens at path for the user alone: the socket is made with mode 0600, in
// a folder the user owns and nobody else may write, where nothing stands or
// only a socket nobody listens on any more (a stale one, which is replaced).
// False, with the reason in error, for anything else at the path, a folder
// that is not the user's, or a path too long for a socket.
bool listen_local(const std::string& path, LocalListener& listener, std::string& error);
// Closes the listener and removes its socket, if the one at the path is
// still the one it made.
void close_listener(LocalListener& listener);
// A client waiting to connect: its descriptor, which never blocks; -1 when
// none waits.
int accept_local(const LocalListener& listener);
// What the client sent, without waiting: the bytes read (> 0), 0 when none
// are there now, LOCAL_END once it has sent all it will send (it closed, or
// shut its writing half), -1 when the connection failed.
inline constexpr long LOCAL_END = -2;
long read_local(int client, char* buffer, size_t size);
// True once the client has closed its end altogether, so that no answer
// reaches it any more; one that only shut its writing half still reads.
bool local_hung_up(int client);
// Writes what the client can take now: the bytes written, 0 when it takes
// none yet, -1 once it has gone. A client gone never raises a signal.
long write_local(int client, const char* data, size_t size);
void close_local(int client);

} // namespace platform
