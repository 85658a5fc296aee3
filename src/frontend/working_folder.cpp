// The installed program's own folder under $XDG_DATA_HOME, and the demo ROM
// it finds beside itself.
#include "frontend/working_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "machine/machine.h"
#include "platform/files.h"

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
    int error = 0;
    return platform::path_kind(path.c_str(), true, error) == platform::PathKind::Regular;
}

// A file next to the program, made plain (no "bin/..").
std::string beside_program(const char* relative) {
    const std::string folder = program_folder();
    if (folder.empty()) return "";
    const std::string path = (fs::path(folder) / relative).lexically_normal().string();
    return is_regular(path) ? path : "";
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
    error = platform::write_new_file(ROM_FILE, image.data(), got);
    // A mo5.rom put there meanwhile is the user's, and stays.
    if (error == EEXIST) error = 0;
    return error == 0;
}

} // namespace

namespace {
std::string started_in;

// The program's folder under one of the XDG base directories: the variable's
// when it is an absolute path, otherwise the fallback under HOME.
std::string xdg_folder(const char* variable, const char* fallback) {
    const char* base = std::getenv(variable);
    if (base && base[0] == '/') return (fs::path(base) / "kestrane").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / fallback / "kestrane").string();
    return "";
}

} // namespace

std::string user_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

std::string settings_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

std::string state_folder() { return xdg_folder("XDG_STATE_HOME", ".local/state"); }

void note_start_folder() { started_in = platform::current_folder(); }

const std::string& start_folder() { return started_in; }

std::string installed_demo_rom() { return beside_program(DEMO_ROM_BESIDE); }

std::string demo_rom_hint() {
    std::string path = installed_demo_rom();
    if (path.empty()) path = beside_program(DEMO_ROM_IN_SOURCES);
    return path.empty() ? "rom/kestrane.rom of Kestrane's sources" : path;
}

namespace {

// Whatever stands as mo5.rom here is the user's choice, even a broken link.
bool rom_stands_here() {
    int error = 0;
    return platform::path_kind(ROM_FILE, false, error) != platform::PathKind::Missing ||
           error != ENOENT;
}

} // namespace

void enter_user_folder_if_needed() {
    if (rom_stands_here()) return;
    const std::string demo = installed_demo_rom();
    const std::string folder = user_folder();
    if (demo.empty() || folder.empty()) return;
    int error = 0;
    if (!platform::make_folders(folder, error) ||
        (error = platform::change_folder(folder.c_str())) != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot work in %s (%s)\n", folder.c_str(), std::strerror(error));
        return;
    }
    std::printf("Working folder: %s\n", folder.c_str());
    if (rom_stands_here()) return;
    if (copy_demo_rom(demo, error)) {
        std::printf("Kestrane's demo ROM is its mo5.rom: put your own 16 384-byte image of the "
                    "MO5's ROM there in its place to run that instead.\n");
    } else {
        std::fflush(stdout);
        std::fprintf(stderr, "Cannot copy %s to %s/%s (%s)\n", demo.c_str(), folder.c_str(),
                     ROM_FILE, platform::file_error_text(error));
    }
}

namespace {

bool is_folder(const std::string& path) {
    int error = 0;
    return !path.empty() &&
           platform::path_kind(path.c_str(), true, error) == platform::PathKind::Directory;
}

// XDG_PICTURES_DIR="$HOME/..." or an absolute path, as xdg-user-dirs writes
// it; empty for anything else.
std::string pictures_line(const std::string& text, const std::string& home) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string found;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        found = value.empty() || value[0] != '/' ? "" : value;
    }
    return found;
}

} // namespace

std::string pictures_folder() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs =
        (config && config[0] == '/' ? std::string(config) : std::string(home) + "/.config") +
        "/user-dirs.dirs";
    std::string text;
    int error = 0;
    if (FILE* f = platform::open_regular_file(dirs.c_str(), platform::FileAccess::Read, error)) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1 << 16))
            text.append(buffer, got);
        std::fclose(f);
    }
    const std::string listed = pictures_line(text, home);
    if (is_folder(listed)) return listed;
    const std::string pictures = std::string(home) + "/Pictures";
    return is_folder(pictures) ? pictures : "";
}

bool in_user_folder() {
    const std::string folder = user_folder();
    if (folder.empty()) return false;
    std::error_code a, b;
    return fs::equivalent(folder, platform::current_folder(), a) && !a && !b;
}
