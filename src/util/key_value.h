// Text of `key = value` lines, the format of the settings file and of what
// the program remembers between runs: each line read into its key and value,
// or said to be bad with its number and the reason.
#pragma once

#include <string>
#include <vector>

struct KeyValueLine {
    int number; // from 1
    std::string key, value;
};
struct BadLine {
    int number;
    std::string reason;
};
struct KeyValueText {
    std::vector<KeyValueLine> lines;
    std::vector<BadLine> bad;
};

// Reads `key = value` lines: the blanks around the key and the value are
// dropped, blank lines and lines whose first character past the blanks is #
// are skipped; a line with no =, nothing before it, nothing after it or a NUL
// byte in it is a bad line.
KeyValueText parse_key_values(const std::string& text);
