// The program's key = value files (util/key_value.h reads their lines): the
// user's settings (kestrane.conf, read, never written) and what the program
// remembers (kestrane.state): their names, their reading and where they are.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* SETTINGS_FILE = "kestrane.conf";
inline constexpr const char* PAD_MAPPINGS_FILE = "gamecontrollerdb.txt";
inline constexpr const char* USER_STATE_FILE = "kestrane.state";
// A settings file is a few lines: a larger one is not read at all.
inline constexpr int64_t SETTINGS_FILE_LIMIT = 1 << 20;

// The whole text of a settings file, never waiting on a FIFO: 0, or the
// errno (NOT_A_REGULAR_FILE for a folder or a device, EFBIG past the limit).
int read_settings_file(const std::string& path, std::string& text);
// The reason read_settings_file gave, as a text for a message.
std::string settings_error_text(int error);

// The user's settings file ($XDG_CONFIG_HOME/kestrane/kestrane.conf) and the
// pad mappings beside it; empty when there is no settings folder.
std::string settings_file_path();
std::string pad_mappings_path();
