// Directory search: the ordinary files whose names match a DOS-style pattern,
// whatever the case of either; whether a name is taken; and the opening of
// the files the emulator reads and writes, which must never hang on a FIFO.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/host.h"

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
        // A star in the pattern is always a wildcard, even facing a star in
        // the name: taken as a literal first, "*game.K7" would never match.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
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

namespace {

// Sorted, the hidden names (a leading dot) after the others.
void sort_names(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool hidden_a = !a.empty() && a[0] == '.', hidden_b = !b.empty() && b[0] == '.';
        return hidden_a != hidden_b ? hidden_b : a < b;
    });
}

} // namespace

int list_folder(const std::string& folder, const std::string& pattern, FolderListing& listing) {
    listing = FolderListing{};
    // O_DIRECTORY: a FIFO or a device in place of the folder is refused
    // without being opened for reading, which could wait.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool is_folder = entry->d_type == DT_DIR, is_file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0) continue; // a broken link
            is_folder = S_ISDIR(st.st_mode);
            is_file = S_ISREG(st.st_mode);
        }
        if (is_folder) listing.folders.push_back(name);
        if (is_file && host::name_matches(name, pattern)) listing.files.push_back(name);
    }
    closedir(dir);
    if (error) {
        listing = FolderListing{};
        return error;
    }
    sort_names(listing.folders);
    sort_names(listing.files);
    return 0;
}

std::string current_folder() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string() : here.string();
}

bool entry_exists(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0;
}

bool nothing_at(const char* path) {
    struct stat st;
    return lstat(path, &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

FILE* open_regular_file(const char* path, FileAccess access, int& error) {
    // O_NONBLOCK so that opening a FIFO returns at once; no O_TRUNC, so that
    // only a file already known to be regular is emptied.
    const int flags =
        (access == FileAccess::Read ? O_RDONLY : (O_WRONLY | O_CREAT)) | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) {
        // ENXIO: a FIFO no one reads, or a device that is not there, opened
        // for writing; neither is a file.
        error = errno == ENXIO ? NOT_A_REGULAR_FILE : errno;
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

namespace {

// The folder part of a path ("." for a bare name) and its last component.
void split_path(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr size_t UNIQUE_LETTERS = 6;
constexpr size_t PID_DIGITS = std::numeric_limits<pid_t>::digits10 + 1;
// The NAME of a temporary holds at most this: the folder's longest name, less
// its two dots, the longest pid, the dash, the letters and ".part".
constexpr size_t STEM_LIMIT = NAME_MAX - (2 + PID_DIGITS + 1 + UNIQUE_LETTERS + sizeof ".part" - 1);

// The NAME of a target's temporaries: the target's name, or as many of its
// first characters as fit.
std::string temporary_stem(const std::string& name) {
    if (name.size() <= STEM_LIMIT) return name;
    size_t cut = STEM_LIMIT;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// The temporaries of a target are ".NAME.PID-XXXXXX.part": the process that
// made one is known, so that only those of runs that have ended are removed,
// never one that another running Kestrane is writing.
void remove_stale_temporaries(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = "." + temporary_stem(name) + ".";
    const std::string suffix = ".part";
    while (const dirent* entry = readdir(dir)) {
        const std::string entry_name = entry->d_name;
        if (entry_name.size() <= prefix.size() + suffix.size() ||
            entry_name.compare(0, prefix.size(), prefix) != 0 ||
            entry_name.compare(entry_name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string middle =
            entry_name.substr(prefix.size(), entry_name.size() - prefix.size() - suffix.size());
        const size_t dash = middle.find('-');
        if (dash == 0 || dash == std::string::npos || middle.size() - dash - 1 != UNIQUE_LETTERS ||
            !std::all_of(middle.begin(), middle.begin() + static_cast<long>(dash),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            dash > 9)
            continue;
        const long pid = std::stol(middle.substr(0, dash));
        if (pid == static_cast<long>(getpid()) ||
            !(kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            continue;
        const std::string path = folder + "/" + entry_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    closedir(dir);
}

} // namespace

ReplacingFile begin_replacing(const char* target, int& error) {
    std::string folder, name;
    split_path(target, folder, name);
    remove_stale_temporaries(folder, name);
    static constexpr char LETTERS[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    ReplacingFile replacing;
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string unique;
        for (size_t k = 0; k < UNIQUE_LETTERS; ++k)
            unique += LETTERS[random() % (sizeof LETTERS - 1)];
        const std::string path = folder + "/." + temporary_stem(name) + "." +
                                 std::to_string(getpid()) + "-" + unique + ".part";
        // O_EXCL with O_CREAT never follows a link and never opens a file
        // that exists; O_NOFOLLOW says so once more.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            continue;
        }
        replacing.file = fdopen(fd, "wb");
        if (!replacing.file) {
            error = errno;
            ::close(fd);
            ::unlink(path.c_str());
            return replacing;
        }
        replacing.path = path;
        error = 0;
    }
    return replacing;
}

int finish_replacing(ReplacingFile& replacing, const char* target, bool sync) {
    if (!replacing.file) return EBADF;
    int error = 0;
    if (std::fflush(replacing.file) != 0) error = errno;
    // On disk before the rename: a crash then leaves the old file or the new.
    if (!error && sync && fsync(fileno(replacing.file)) != 0) error = errno;
    if (std::fclose(replacing.file) != 0 && !error) error = errno;
    replacing.file = nullptr;
    if (!error && std::rename(replacing.path.c_str(), target) != 0) error = errno;
    if (error) ::unlink(replacing.path.c_str());
    replacing.path.clear();
    return error;
}

void abandon_replacing(ReplacingFile& replacing) {
    if (replacing.file) std::fclose(replacing.file);
    replacing.file = nullptr;
    if (!replacing.path.empty()) ::unlink(replacing.path.c_str());
    replacing.path.clear();
}

PathKind path_kind(const char* path, bool follow, int& error) {
    struct stat st;
    error = 0;
    if ((follow ? stat(path, &st) : lstat(path, &st)) != 0) {
        error = errno;
        return PathKind::Missing;
    }
    if (S_ISREG(st.st_mode)) return PathKind::Regular;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    if (S_ISLNK(st.st_mode)) return PathKind::Link;
    return PathKind::Other;
}

namespace {

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && same_inode(sa, sb);
}

bool same_open_file(FILE* a, FILE* b) {
    struct stat sa, sb;
    return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && same_inode(sa, sb);
}

int64_t file_size(FILE* file) {
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool file_stamp(const char* path, FileStamp& stamp, int& error) {
    struct stat st;
    error = 0;
    if (stat(path, &st) != 0) {
        error = errno;
        return false;
    }
    const auto ns = [](const timespec& t) {
        return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified_ns = ns(st.st_mtim);
    stamp.changed_ns = ns(st.st_ctim);
    return true;
}

int64_t path_size(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool seek_file(FILE* file, uint64_t offset) {
    return file && offset <= static_cast<uint64_t>(INT64_MAX) &&
           fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int write_unbuffered(FILE* file, const uint8_t* data, size_t size) {
    const int fd = fileno(file);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int create_new_file(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

namespace {

// A file system without hard links (the browser's, where link says EMLINK
// for any file) has one program alone using it: nothing can take the name
// between the look and the rename.
int rename_unlinked(const char* from, const char* to) {
    if (entry_exists(to)) return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}

} // namespace

int write_new_file(const char* path, const uint8_t* data, size_t size) {
    int error = 0;
    ReplacingFile file = begin_replacing(path, error);
    if (!file.file) return error;
    if (std::fwrite(data, 1, size, file.file) != size || std::fflush(file.file) != 0)
        error = errno ? errno : ENOSPC;
    if (std::fclose(file.file) != 0 && !error) error = errno;
    file.file = nullptr;
    // link never replaces what stands at the name, as rename would.
    if (!error && ::link(file.path.c_str(), path) != 0) error = errno;
    if (error == EMLINK) error = rename_unlinked(file.path.c_str(), path);
    ::unlink(file.path.c_str());
    return error;
}

int rename_new(const char* from, const char* to) {
    // renameat2 refuses an existing name by itself; a file system without
    // it takes a link, which never replaces either, then the old name goes.
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    if (::link(from, to) != 0) return errno == EMLINK ? rename_unlinked(from, to) : errno;
    if (::unlink(from) != 0) {
        const int error = errno;
        ::unlink(to);
        return error;
    }
    return 0;
}

bool file_time(const char* path, DateTime& when) {
    struct stat st;
    std::tm parts{};
    if (stat(path, &st) != 0 || !localtime_r(&st.st_mtime, &parts)) return false;
    when = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    return true;
}

bool make_folders(const std::string& path, int& error) {
    std::string sofar;
    for (const std::filesystem::path& part : std::filesystem::path(path)) {
        sofar = (std::filesystem::path(sofar) / part).string();
        if (mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            // The browser's file system says EINVAL for its root, there all the same.
            int kind_error = 0;
            if (path_kind(sofar.c_str(), true, kind_error) == PathKind::Directory) continue;
            return false;
        }
    }
    if (path_kind(path.c_str(), true, error) != PathKind::Directory) {
        if (!error) error = ENOTDIR;
        return false;
    }
    return true;
}

int change_folder(const char* path) { return chdir(path) == 0 ? 0 : errno; }

int folder_enterable(const char* path) { return access(path, X_OK) == 0 ? 0 : errno; }

const char* file_error_text(int error) {
    return error == NOT_A_REGULAR_FILE ? "not a regular file" : std::strerror(error);
}

} // namespace platform
