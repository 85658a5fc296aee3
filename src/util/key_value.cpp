// The `key = value` line reader.
#include "util/key_value.h"

namespace {

// Text is cut at each newline, trimmed and sorted into good lines or bad ones with a reason, so
// one bad line does not stop the rest. Carriage returns count as blanks, which lets CRLF text read
// the same.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const std::string& text) {
    size_t start = 0, end = text.size();
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

} // namespace

KeyValueText parse_key_values(const std::string& text) {
    KeyValueText result;
    size_t start = 0;
    // Skipped lines are counted too, so numbers match the text.
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        // For a last line without a newline this passes the size and ends the loop.
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // The first '=' divides: "a = b = c" gives the value "b = c".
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
