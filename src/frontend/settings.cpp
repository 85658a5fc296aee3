// The key = value lines of the settings and state files, and where the files
// are.
#include "frontend/settings.h"

#include <cerrno>
#include <cstdio>

#include "frontend/working_folder.h"
#include "platform/files.h"

namespace {

// Without a settings folder the path stays empty; joining anyway would give "/kestrane.conf", a
// file at the root of the disk.
std::string in_settings_folder(const char* name) {
    const std::string folder = settings_folder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

} // namespace

int read_settings_file(const std::string& path, std::string& text) {
    int error = 0;
    FILE* file = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, error);
    if (!file) return error;
    const int64_t size = platform::file_size(file);
    // The size is checked before the buffer is made, so a huge file costs no memory; text keeps
    // what it held. Exactly 1 048 576 bytes still passes.
    if (size > SETTINGS_FILE_LIMIT) {
        std::fclose(file);
        return EFBIG;
    }
    text.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file);
    std::fclose(file);
    // The file may have shrunk since its size was taken: the zero bytes left over are cut off.
    text.resize(got);
    return failed ? EIO : 0;
}

std::string settings_error_text(int error) {
    return error == EFBIG ? "it is larger than 1 MB" : platform::file_error_text(error);
}

std::string settings_file_path() { return in_settings_folder(SETTINGS_FILE); }

std::string pad_mappings_path() { return in_settings_folder(PAD_MAPPINGS_FILE); }
