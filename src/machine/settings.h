// The program's key = value files: the user's settings (kestrane.conf, read,
// never written) and what the program remembers (kestrane.state): their
// names and their lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* SETTINGS_FILE = "kestrane.conf";
inline constexpr const char* PAD_MAPPINGS_FILE = "gamecontrollerdb.txt";
inline constexpr const char* STATE_FILE = "kestrane.state";
// A settings file is a few lines: a larger one is not read at all.
inline constexpr int64_t SETTINGS_FILE_LIMIT = 1 << 20;

struct SettingLine {
    int number; // from 1
    std::string key, value;
};
struct BadLine {
    int number;
    std::string reason;
};
struct SettingsText {
    std::vector<SettingLine> lines;
    std::vector<BadLine> bad;
};

// Reads `key = value` lines: the blanks around the key and the value are
// dropped, blank lines and lines whose first character past the blanks is #
// are skipped; a line with no =, nothing before it, nothing after it or a NUL
// byte in it is a bad line.
SettingsText parse_settings(const std::string& text);

// The whole text of a settings file, never waiting on a FIFO: 0, or the
// errno (NOT_A_REGULAR_FILE for a folder or a device, EFBIG past the limit).
int read_settings_file(const std::string& path, std::string& text);
// The reason read_settings_file gave, as a text for a message.
std::string settings_error_text(int error);

// The user's settings file ($XDG_CONFIG_HOME/kestrane/kestrane.conf) and the
// pad mappings beside it; empty when there is no settings folder.
std::string settings_file_path();
std::string pad_mappings_path();
// The folder a settings file's relative paths start from.
std::string folder_of(const std::string& file);
