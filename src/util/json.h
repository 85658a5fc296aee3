// The little JSON the control socket speaks: a strict parser for one object
// a line (objects, strings with their escapes, integers, booleans, arrays
// of integers) and the writing of answers. Anything else JSON allows
// (fractions, null, arrays of other values) is refused with a reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct JsonValue;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

struct JsonValue {
    enum class Kind { Integer, Boolean, String, Integers, Object };
    Kind kind = Kind::Integer;
    int64_t integer = 0;
    bool boolean = false;
    std::string string;            // UTF-8
    std::vector<int64_t> integers; // an array
    std::shared_ptr<JsonObject> object;
};

// Objects may hold objects this deep, the line's own counting as one.
inline constexpr int JSON_DEPTH_LIMIT = 8;

// Parses a line holding exactly one object (blanks around it allowed); its
// members in the order given, each name once. False, with what is wrong and
// where in error, for anything else.
bool parse_json_object(const std::string& text, JsonObject& object, std::string& error);

// A string as a JSON string, quotes included; bytes that are not UTF-8 come
// out as U+FFFD.
std::string json_quote(const std::string& text);
