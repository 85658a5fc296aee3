// Directory search: the ordinary files whose names match a DOS-style pattern,
// whatever the case of either; whether a name is taken; and the opening of
// the files the emulator reads and writes, which must never hang on a FIFO.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform {

namespace host {

bool name_matches(const std::string& name, const std::string& pattern) {
    // Iterative glob with one backtrack point: linear enough for file names
    // and no recursion on hostile patterns.
    size_t n = 0, p = 0, star = std::string::npos, resume = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace host

std::vector<std::string> list_files(const std::string& directory, const std::string& pattern) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? "." : directory, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        std::string name = it->path().filename().string();
        if (host::name_matches(name, pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool entry_exists(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

FILE* open_regular_file(const char* path, FileAccess access, int& error) {
    // O_NONBLOCK so that opening a FIFO returns at once; no O_TRUNC, so that
    // only a file already known to be regular is emptied.
    const int flags =
        (access == FileAccess::Read ? O_RDONLY : (O_WRONLY | O_CREAT)) | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct stat st;
    error = 0;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = NOT_A_REGULAR_FILE;
    else if (access == FileAccess::Replace && ftruncate(fd, 0) != 0)
        error = errno;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    FILE* file = error ? nullptr : fdopen(fd, access == FileAccess::Read ? "rb" : "wb");
    if (!file) {
        if (!error) error = errno;
        ::close(fd);
    }
    return file;
}

const char* file_error_text(int error) {
    return error == NOT_A_REGULAR_FILE ? "not a regular file" : std::strerror(error);
}

} // namespace platform
