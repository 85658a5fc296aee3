/*
 * Gives tests scoped control over process-wide surroundings: a directory, the working directory
 * and the file-size limit are each set up by a constructor and undone by the destructor. Commands
 * run through the shell with their output sent to files, which are read back and deleted.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kestrane-test-XXXXXX").string();
    // mkdtemp creates the directory and writes its unique name over the X's, so it needs a
    // modifiable buffer.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::ofstream f(file(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TempDir::kept_outputs() const {
    std::vector<std::string> kept;
    for (const std::string& name : names())
        if (name.size() > 7 && name.compare(0, 4, "OUT-") == 0 &&
            name.compare(name.size() - 3, 3, ".K7") == 0)
            kept.push_back(name);
    return kept;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
    saved_cur_ = limit.rlim_cur;
    // Just the soft limit changes. The hard limit stays, which lets the destructor raise the soft
    // one again without privileges.
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_cur_;
    setrlimit(RLIMIT_FSIZE, &limit);
}

std::vector<unsigned char> TempDir::read(const std::string& name) const {
    return read_bytes(file(name));
}

bool TempDir::exists(const std::string& name) const { return fs::exists(file(name)); }

// The old directory is saved before the change; if the change throws, no destructor runs and none
// is needed.
ChangeDir::ChangeDir(const std::string& path) : saved_(fs::current_path().string()) {
    fs::current_path(path);
}

ChangeDir::~ChangeDir() {
    std::error_code ec;
    fs::current_path(saved_, ec);
}

ProcessResult run_in(const std::string& dir, const std::string& command) {
    const std::string out = dir + "/.stdout", err = dir + "/.stderr";
    const std::string line = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                             command + " </dev/null >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(line.c_str());
    ProcessResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_text(out);
    r.err = read_text(err);
    // Removed so that the capture files do not appear in a later TempDir::names().
    fs::remove(out);
    fs::remove(err);
    return r;
}
