// The installed program's own folder under $XDG_DATA_HOME, and the demo ROM
// it finds beside itself.
#include "machine/working_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "machine/machine.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* DEMO_ROM_BESIDE = "../share/kestrane/kestrane-demo.rom";
constexpr const char* DEMO_ROM_IN_SOURCES = "../rom/kestrane.rom";
constexpr size_t ROM_BYTES = 16384;

// The folder of the running program, from the kernel: argv[0] may be a bare
// name found through PATH.
std::string program_folder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

bool is_regular(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file next to the program, made plain (no "bin/..").
std::string beside_program(const char* relative) {
    const std::string folder = program_folder();
    if (folder.empty()) return "";
    const std::string path = (fs::path(folder) / relative).lexically_normal().string();
    return is_regular(path) ? path : "";
}

// mkdir -p, each new folder private as the XDG base directories ask.
bool make_folders(const std::string& path, int& error) {
    std::string sofar;
    for (const fs::path& part : fs::path(path)) {
        sofar = (fs::path(sofar) / part).string();
        if (mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

// Copies the demo ROM to mo5.rom of the current folder through a file of its
// own, linked into place only when whole: link never replaces a mo5.rom that
// the user put there meanwhile.
bool copy_demo_rom(const std::string& demo, int& error) {
    int read_error = 0;
    FILE* in = platform::open_regular_file(demo.c_str(), platform::FileAccess::Read, read_error);
    if (!in) {
        error = read_error;
        return false;
    }
    std::vector<unsigned char> image(ROM_BYTES + 1);
    const size_t got = std::fread(image.data(), 1, image.size(), in);
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) {
        error = EIO;
        return false;
    }
    char temporary[] = "mo5.rom.XXXXXX";
    const int fd = mkstemp(temporary);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // As any file the user makes: mkstemp's 0600 would not be.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    errno = 0;
    const bool written = write(fd, image.data(), got) == static_cast<ssize_t>(got);
    error = written ? 0 : (errno ? errno : ENOSPC);
    if (close(fd) != 0 && written) error = errno;
    const bool linked = !error && (link(temporary, ROM_FILE) == 0 || errno == EEXIST);
    if (!error && !linked) error = errno;
    unlink(temporary);
    return linked;
}

} // namespace

std::string user_folder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return (fs::path(data) / "kestrane").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local/share/kestrane").string();
    return "";
}

std::string installed_demo_rom() { return beside_program(DEMO_ROM_BESIDE); }

std::string demo_rom_hint() {
    std::string path = installed_demo_rom();
    if (path.empty()) path = beside_program(DEMO_ROM_IN_SOURCES);
    return path.empty() ? "rom/kestrane.rom of Kestrane's sources" : path;
}

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    const fs::path whole = fs::absolute(path, ec);
    return ec ? path : whole.lexically_normal().string();
}

void enter_user_folder_if_needed() {
    struct stat st;
    // Whatever stands as mo5.rom here is the user's choice, even a broken one.
    if (lstat(ROM_FILE, &st) == 0 || errno != ENOENT) return;
    const std::string demo = installed_demo_rom();
    const std::string folder = user_folder();
    if (demo.empty() || folder.empty()) return;
    int error = 0;
    if (!make_folders(folder, error) || chdir(folder.c_str()) != 0) {
        if (!error) error = errno;
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot work in %s (%s)\n", folder.c_str(), std::strerror(error));
        return;
    }
    std::printf("Working folder: %s\n", folder.c_str());
    if (lstat(ROM_FILE, &st) == 0 || errno != ENOENT) return;
    if (copy_demo_rom(demo, error)) {
        std::printf("Kestrane's demo ROM is its mo5.rom: put your own 16 384-byte image of the "
                    "MO5's ROM there in its place to run that instead.\n");
    } else {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot copy %s to %s/%s (%s)\n", demo.c_str(), folder.c_str(),
                     ROM_FILE, platform::file_error_text(error));
    }
}
