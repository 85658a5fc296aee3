// The key = value lines of the settings and state files, and where the files
// are.
#include "machine/settings.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "machine/working_folder.h"
#include "platform/platform.h"

namespace {

// Turns settings text into trimmed key and value lines, reads a settings file whole, and works out
// the paths of the program's files. Reading and parsing are separate: read_settings_file fills a
// string and parse_settings takes one, so parsing touches no file. The path functions return an
// empty string when there is no settings folder.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Text made only of blanks gives an empty string: the second loop stops at start, so end never
// passes below it.
std::string trimmed(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

std::string in_settings_folder(const char* name) {
    const std::string folder = settings_folder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

} // namespace

SettingsText parse_settings(const std::string& text) {
    SettingsText result;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // After a last line without a newline this is size + 1, which ends the loop: for "a=1\nb"
        // start goes 0, 4, 6.
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // Only the first = splits the line: "a = b=c" gives the key "a" and the value "b=c".
        const size_t equals = line.find('=');
        if (line.find('\0') != std::string::npos) {
            result.bad.push_back({number, "a NUL byte in the line"});
        } else if (equals == std::string::npos) {
            result.bad.push_back({number, "not a 'key = value' line"});
        } else {
            const std::string key = trimmed(line.substr(0, equals));
            const std::string value = trimmed(line.substr(equals + 1));
            if (key.empty())
                result.bad.push_back({number, "no key before '='"});
            else if (value.empty())
                result.bad.push_back({number, "no value for '" + key + "'"});
            else
                result.lines.push_back({number, key, value});
        }
    }
    return result;
}

int read_settings_file(const std::string& path, std::string& text) {
    int error = 0;
    FILE* file = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, error);
    if (!file) return error;
    const int64_t size = platform::file_size(file);
    if (size > SETTINGS_FILE_LIMIT) {
        std::fclose(file);
        return EFBIG;
    }
    text.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
    const size_t got = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file);
    std::fclose(file);
    // A file that shrank since its size was taken gives fewer bytes; without the cut the leftover
    // NULs would make parse_settings report a bad line.
    text.resize(got);
    return failed ? EIO : 0;
}

std::string settings_error_text(int error) {
    return error == EFBIG ? "it is larger than 1 MB" : platform::file_error_text(error);
}

std::string settings_file_path() { return in_settings_folder(SETTINGS_FILE); }

std::string pad_mappings_path() { return in_settings_folder(PAD_MAPPINGS_FILE); }

std::string folder_of(const std::string& file) {
    // The parent of a bare name such as kestrane.conf is empty, hence the absolute path first.
    return std::filesystem::path(absolute_path(file)).parent_path().string();
}
