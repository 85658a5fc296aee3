// The control socket's Unix-domain sockets: made private to the user, never
// over anything but a stale socket, and read and written without waiting.
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/local_socket.h"
#include "util/paths.h"

namespace platform {

namespace {

// Refuses an empty path and one that leaves no room for the terminating zero: with a 108-byte
// sun_path, 107 bytes fit and 108 do not.
bool socket_address(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when a program answers at the socket: it is in use, not stale.
bool someone_listens(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return true; // cannot tell: leave it alone
    // A refused connection means a socket file without a listener, and ENOENT that the name has
    // just gone. Any other failure, such as EACCES, counts as in use, so the caller does not
    // unlink it.
    const bool answered =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        (errno != ECONNREFUSED && errno != ENOENT);
    close(probe);
    return answered;
}

} // namespace

bool listen_local(const std::string& path, LocalListener& listener, std::string& error) {
    sockaddr_un address;
    if (!socket_address(path, address)) {
        error = "the path is too long for a socket (" +
                std::to_string(sizeof address.sun_path - 1) + " bytes at most)";
        return false;
    }
    struct stat st;
    const std::string folder = parent_folder(path);
    if (stat(folder.c_str(), &st) != 0) {
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        error = "the folder " + folder + " is not one of yours that only you can write";
        return false;
    }
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error = "something other than a socket stands there";
            return false;
        }
        if (someone_listens(address)) {
            error = "another program listens there";
            return false;
        }
        if (unlink(path.c_str()) != 0) {
            error = std::string("the stale socket cannot be removed: ") + std::strerror(errno);
            return false;
        }
    } else if (errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The socket is made with the mode the mask leaves: the user's alone. A
    // name someone took meanwhile makes bind fail, never replaces it.
    const mode_t mask = umask(0177);
    const int bound = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int bind_error = errno;
    umask(mask);
    if (bound != 0 || listen(descriptor, 4) != 0 || lstat(path.c_str(), &st) != 0) {
        error = std::strerror(bound != 0 ? bind_error : errno);
        if (bound == 0) unlink(path.c_str());
        close(descriptor);
        return false;
    }
    listener.descriptor = descriptor;
    listener.path = path;
    listener.device = st.st_dev;
    listener.inode = st.st_ino;
    return true;
}

// Removes the name only while it still leads to the socket made here, so another program's later
// socket at the same path stays.
void close_listener(LocalListener& listener) {
    if (listener.descriptor < 0) return;
    struct stat st;
    if (lstat(listener.path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
        st.st_dev == listener.device && st.st_ino == listener.inode)
        unlink(listener.path.c_str());
    close(listener.descriptor);
    listener = LocalListener{};
}

// Gives -1 at once when no client waits, as it does on an error.
int accept_local(const LocalListener& listener) {
    if (listener.descriptor < 0) return -1;
    return accept4(listener.descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

long read_local(int client, char* buffer, size_t size) {
    const ssize_t got = recv(client, buffer, size, MSG_DONTWAIT);
    if (got > 0) return static_cast<long>(got);
    if (got == 0) return LOCAL_END;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return -1;
}

bool local_hung_up(int client) {
    // A Unix socket hangs up when its peer has shut both halves, as a close
    // does; a shut writing half alone is an end of file.
    pollfd entry{client, 0, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// May take only part of the data: if 300 of 1000 bytes are sent it returns 300, and the caller
// must offer the other 700 again. MSG_NOSIGNAL turns a vanished peer into -1 instead of a SIGPIPE,
// which by default ends the process.
long write_local(int client, const char* data, size_t size) {
    const ssize_t sent = send(client, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<long>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    return -1;
}

// A negative descriptor is ignored, so a failed accept_local result may be passed in.
void close_local(int client) {
    if (client >= 0) close(client);
}

} // namespace platform
