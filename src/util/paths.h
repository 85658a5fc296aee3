// Paths as text: made absolute, cut into their folder and their name. Only
// the current folder is asked of the system; nothing is opened.
#pragma once

#include <string>

// A path made absolute against the current folder and plain (no "." or ".."
// parts); the path as given when the current folder cannot be told.
std::string absolute_path(const std::string& path);
// What a path holds before its last '/': "." when it has none, "/" for a
// name at the root.
std::string parent_folder(const std::string& path);
// The absolute folder a file stands in, wherever the path was given from:
// where a settings file's relative paths start, the folder of a tape.
std::string folder_of(const std::string& file);
// What a path holds after its last '/': the file's own name.
std::string base_name(const std::string& path);
