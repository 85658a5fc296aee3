// Path arithmetic on text, with std::filesystem's lexical rules.
#include "util/paths.h"

#include <filesystem>

// Paths are handled as text, cut at the last '/', and only making one absolute asks the system,
// through an error code rather than an exception.
std::string absolute_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return ec ? path : whole.lexically_normal().string();
}

std::string parent_folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "/tape" gives "/" and "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string folder_of(const std::string& file) { return parent_folder(absolute_path(file)); }

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
