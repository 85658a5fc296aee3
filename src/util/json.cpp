// A recursive reader of one JSON object, strict as RFC 8259 is where it reads
// at all, and the quoting of answer strings.
#include "util/json.h"

#include <limits>

#include "util/utf8.h"

namespace {

// Reads text by recursive descent: a single position, at_, moves forward through the text while
// each reader consumes its own piece and returns false on failure. The first failure recorded is
// the one reported, so callers simply pass false upward. object_at and value_at call each other
// for nested objects, with a depth count that bounds the recursion. The text is held by reference
// and must outlive the reader. parse_json_object wraps it and empties the result on failure;
// json_quote works apart from it, in the other direction.
class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool whole_object(JsonObject& object) {
        blanks();
        if (!object_at(object, 1)) return false;
        blanks();
        return at_ == text_.size() || fail("more after the object");
    }
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& what) {
        // The first message wins, so an outer reader may call fail again without hiding the
        // precise cause. Bytes are counted from 1.
        if (error_.empty()) error_ = what + " at byte " + std::to_string(at_ + 1);
        return false;
    }
    bool more() const { return at_ < text_.size(); }
    // The end of the text reads as a NUL, which matches none of the characters the readers look
    // for; where a real NUL could matter, string_at asks more() first.
    char peek() const { return more() ? text_[at_] : '\0'; }
    void blanks() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n'))
            ++at_;
    }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    // Moves on only after a full match. It does not look at what follows: in "truex" the word is
    // taken and the caller then fails on the x.
    bool word(const char* w) {
        const std::string expected = w;
        if (text_.compare(at_, expected.size(), expected) != 0) return false;
        at_ += expected.size();
        return true;
    }

    bool object_at(JsonObject& object, int depth) {
        if (depth > JSON_DEPTH_LIMIT) return fail("objects nested too deep");
        if (!take('{')) return fail("an object ('{') expected");
        blanks();
        if (take('}')) return true;
        for (;;) {
            blanks();
            std::string name;
            if (peek() != '"') return fail("a member's name expected");
            if (!string_at(name)) return false;
            for (const auto& member : object)
                if (member.first == name) return fail("the member \"" + name + "\" given twice");
            blanks();
            if (!take(':')) return fail("':' expected");
            blanks();
            JsonValue value;
            if (!value_at(value, depth)) return false;
            object.emplace_back(std::move(name), std::move(value));
            blanks();
            // A comma leads back to the top, where a name is required, so a trailing comma before
            // the brace is refused.
            if (take('}')) return true;
            if (!take(',')) return fail("',' or '}' expected");
        }
    }

    bool value_at(JsonValue& value, int depth) {
        const char c = peek();
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return string_at(value.string);
        }
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            value.object = std::make_shared<JsonObject>();
            return object_at(*value.object, depth + 1);
        }
        if (c == '[') {
            value.kind = JsonValue::Kind::Integers;
            return integers_at(value.integers);
        }
        if (word("true") || word("false")) {
            value.kind = JsonValue::Kind::Boolean;
            // Looks back at the word just taken: "true" ends in "ue" and "false" in "se".
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        if (word("null")) return fail("null is not taken");
        if (c == '-' || (c >= '0' && c <= '9')) {
            value.kind = JsonValue::Kind::Integer;
            return integer_at(value.integer);
        }
        return fail("a value expected");
    }

    bool integers_at(std::vector<int64_t>& values) {
        take('[');
        blanks();
        if (take(']')) return true;
        for (;;) {
            blanks();
            const char c = peek();
            if (c != '-' && (c < '0' || c > '9')) return fail("arrays hold integers only");
            // Left unset on purpose of use: it is read only when integer_at has succeeded and
            // filled it.
            int64_t v;
            if (!integer_at(v)) return false;
            values.push_back(v);
            blanks();
            if (take(']')) return true;
            if (!take(',')) return fail("',' or ']' expected");
        }
    }

    bool integer_at(int64_t& value) {
        const bool negative = take('-');
        if (!more() || peek() < '0' || peek() > '9') return fail("a digit expected");
        if (peek() == '0' && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' &&
            text_[at_ + 1] <= '9')
            return fail("a number begins with 0");
        uint64_t magnitude = 0;
        // A negative number may go one further, as int64_t reaches -9223372036854775808 but only
        // 9223372036854775807.
        const uint64_t limit =
            static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
        while (more() && peek() >= '0' && peek() <= '9') {
            const uint64_t digit = static_cast<uint64_t>(peek() - '0');
            // Tested before multiplying, so nothing overflows. After 922337203685477580, a digit 8
            // gives (limit - 8) / 10 = 922337203685477579 for a positive number, which is refused,
            // and 922337203685477580 for a negative one, which passes.
            if (magnitude > (limit - digit) / 10) return fail("a number too large");
            magnitude = magnitude * 10 + digit;
            ++at_;
        }
        if (peek() == '.' || peek() == 'e' || peek() == 'E')
            return fail("numbers are whole here, without fraction or exponent");
        // The negation is done unsigned, where it wraps, because the lowest value has no positive
        // counterpart in int64_t.
        value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
        return true;
    }

    bool hex4(uint32_t& unit) {
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) return fail("four hexadecimal digits expected after \\u");
            unit = unit * 16 + static_cast<uint32_t>(d);
            ++at_;
        }
        return true;
    }

    bool string_at(std::string& out) {
        take('"');
        for (;;) {
            if (!more()) return fail("the string is not closed");
            const char c = peek();
            if (c == '"') {
                ++at_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character in a string (escape it)");
            if (c != '\\') {
                const size_t start = at_;
                // On success at_ has moved past the whole character, which is then copied as it
                // stands; on failure it is put back so that the error names the character's first
                // byte.
                if (!well_formed_at(text_, at_)) {
                    at_ = start;
                    return fail("bytes that are not UTF-8 in a string");
                }
                out.append(text_, start, at_ - start);
                continue;
            }
            ++at_;
            const char e = peek();
            ++at_;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t unit;
                if (!hex4(unit)) return false;
                // A low half is valid only straight after a high one, and that pair is consumed
                // together below.
                if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("a lone low surrogate");
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    uint32_t low;
                    // The order matters: low is compared only once hex4 has filled it. If hex4
                    // fails, its own message is kept.
                    if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return fail("a high surrogate without its low one");
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, unit);
                break;
            }
            // Steps back onto the unknown character for the error's position; after a backslash at
            // the very end this also brings at_ back to the text's size.
            default: --at_; return fail("an unknown escape");
            }
        }
    }

    const std::string& text_;
    size_t at_ = 0;
    std::string error_;
};

} // namespace

bool parse_json_object(const std::string& text, JsonObject& object, std::string& error) {
    Reader reader(text);
    object.clear();
    if (reader.whole_object(object)) return true;
    error = reader.error();
    // Members read before the failure are dropped, so the caller never sees half an object.
    object.clear();
    return false;
}

std::string json_quote(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t start = i;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
            ++i;
        } else if (well_formed_at(text, i)) {
            out.append(text, start, i - start);
        } else {
            // This branch does not advance i itself; the loop relies on well_formed_at having
            // moved it past the bad bytes.
            out += "\xEF\xBF\xBD";
        }
    }
    return out + "\"";
}
