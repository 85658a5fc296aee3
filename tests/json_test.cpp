// The control socket's JSON: what the parser takes (objects, strings with
// every escape, integers to the ends of 64 bits, booleans, arrays of
// integers), what it refuses and says where, and the quoting of answers.
#include <gtest/gtest.h>

#include <string>

#include "util/json.h"

namespace {

// The object read back as text, kinds shown, to compare in one go.
std::string shown(const JsonObject& object) {
    // Strings go in unescaped and a space follows each member, the last one too, so {"a":1} would
    // come out as "{a=1 }" and the empty object as "{}".
    std::string out = "{";
    for (const auto& [name, v] : object) {
        out += name + "=";
        switch (v.kind) {
        case JsonValue::Kind::Integer: out += std::to_string(v.integer); break;
        case JsonValue::Kind::Boolean: out += v.boolean ? "true" : "false"; break;
        case JsonValue::Kind::String: out += "'" + v.string + "'"; break;
        // A semicolon ends each number rather than parting them: [1, -2 ,3] shows as "[1;-2;3;]"
        // and an empty array as "[]".
        case JsonValue::Kind::Integers:
            out += "[";
            for (int64_t n : v.integers) out += std::to_string(n) + ";";
            out += "]";
            break;
        // The nested object is reached through a pointer, followed only under this kind; the
        // recursion puts its own braces inside the outer ones.
        case JsonValue::Kind::Object: out += shown(*v.object); break;
        }
        out += " ";
    }
    return out + "}";
}

} // namespace

TEST(Json, WhatIsRead) {
    struct Case {
        const char* text;
        const char* read;
    };
    const Case cases[] = {
        {R"({})", "{}"},
        {" \t{ \"cmd\" : \"run\" , \"frames\" : 50 }\r\n", "{cmd='run' frames=50 }"},
        {R"({"a":-0,"b":0,"c":9223372036854775807,"d":-9223372036854775808})",
         "{a=0 b=0 c=9223372036854775807 d=-9223372036854775808 }"},
        {R"({"t":true,"f":false})", "{t=true f=false }"},
        {R"({"k":[],"l":[1, -2 ,3]})", "{k=[] l=[1;-2;3;] }"},
        {R"({"s":"\"\\\/\b\f\n\r\t"})", "{s='\"\\/\b\f\n\r\t' }"},
        {R"({"u":"\u0041\u00e9\u20AC\ud83d\ude00"})", "{u='Aé€😀' }"},
        {"{\"raw\":\"é€😀\"}", "{raw='é€😀' }"},
        {R"({"o":{"p":{"q":1}}})", "{o={p={q=1 } } }"},
        {R"({"":1})", "{=1 }"},
    };
    for (const Case& c : cases) {
        JsonObject object;
        std::string error;
        EXPECT_TRUE(parse_json_object(c.text, object, error)) << c.text << ": " << error;
        EXPECT_EQ(shown(object), c.read) << c.text;
    }
}

// Bytes count from 1, and the place named depends on when the fault shows. A name given twice is
// known once its closing quote is read, so the second "a" is reported at the colon, byte 11; a
// number too large is reported at the digit that overflows, here the 19th. Input that ends early
// is reported one past its end: 7 bytes give byte 8.
TEST(Json, WhatIsRefusedAndWhere) {
    struct Case {
        std::string text;
        const char* error;
    };
    // Bad UTF-8 is reported at the first byte of its sequence: a lead byte without its
    // continuation, a surrogate encoded as three bytes, and C0 AF, an overlong form of '/'. In the
    // nesting case each level takes 5 bytes, so eight objects open within 40 bytes and the ninth
    // brace, at byte 41, is refused.
    const Case cases[] = {
        {"", "an object ('{') expected at byte 1"},
        {"[1,2]", "an object ('{') expected at byte 1"},
        {"{", "a member's name expected at byte 2"},
        {R"({"cmd":"pause"} x)", "more after the object at byte 17"},
        {R"({"cmd":"pause"}{})", "more after the object at byte 16"},
        {R"({"cmd":pause})", "a value expected at byte 8"},
        {R"({cmd:"pause"})", "a member's name expected at byte 2"},
        {R"({"a":1,})", "a member's name expected at byte 8"},
        {R"({"a":1 "b":2})", "',' or '}' expected at byte 8"},
        {R"({"a" 1})", "':' expected at byte 6"},
        {R"({"a":1,"a":2})", "the member \"a\" given twice at byte 11"},
        {R"({"a":1.5})", "numbers are whole here, without fraction or exponent at byte 7"},
        {R"({"a":1e3})", "numbers are whole here, without fraction or exponent at byte 7"},
        {R"({"a":01})", "a number begins with 0 at byte 6"},
        {R"({"a":-})", "a digit expected at byte 7"},
        {R"({"a":+1})", "a value expected at byte 6"},
        {R"({"a":9223372036854775808})", "a number too large at byte 24"},
        {R"({"a":-9223372036854775809})", "a number too large at byte 25"},
        {R"({"a":null})", "null is not taken at byte 10"},
        {R"({"a":[1,"x"]})", "arrays hold integers only at byte 9"},
        {R"({"a":[1,]})", "arrays hold integers only at byte 9"},
        {R"({"a":[[1]]})", "arrays hold integers only at byte 7"},
        {R"({"a":tru})", "a value expected at byte 6"},
        {"{\"a\":\"x", "the string is not closed at byte 8"},
        {"{\"a\":\"\x01\"}", "a control character in a string (escape it) at byte 7"},
        {"{\"a\":\"\xC3\"}", "bytes that are not UTF-8 in a string at byte 7"},
        {"{\"a\":\"\xED\xA0\x80\"}", "bytes that are not UTF-8 in a string at byte 7"},
        {"{\"a\":\"\xC0\xAF\"}", "bytes that are not UTF-8 in a string at byte 7"},
        {R"({"a":"\x"})", "an unknown escape at byte 8"},
        {R"({"a":"\u12"})", "four hexadecimal digits expected after \\u at byte 11"},
        {R"({"a":"\udc00"})", "a lone low surrogate at byte 13"},
        {R"({"a":"\ud800x"})", "a high surrogate without its low one at byte 13"},
        {R"({"a":"\ud800\u0041"})", "a high surrogate without its low one at byte 19"},
        {R"({"a":{"b":{"c":{"d":{"e":{"f":{"g":{"h":{}}}}}}}}})",
         "objects nested too deep at byte 41"},
    };
    for (const Case& c : cases) {
        JsonObject object;
        std::string error;
        EXPECT_FALSE(parse_json_object(c.text, object, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A refusal leaves no members behind, even when some were read before the fault, as the
        // first "a" of the name given twice.
        EXPECT_TRUE(object.empty()) << c.text;
    }
}

TEST(Json, AnswersAreQuotedAsValidJson) {
    struct Case {
        std::string text;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"a \"b\" \\ c", R"("a \"b\" \\ c")"},
        {"line\nend\ttab\x01\x7F", R"("line\nend\u0009tab\u0001\u007f")"},
        {"é€😀", "\"é€😀\""},
        {"bad \xC3 byte", "\"bad \xEF\xBF\xBD byte\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_quote(c.text), c.quoted) << c.text;
        // What is written reads back.
        JsonObject object;
        std::string error;
        // Only acceptance by the parser is asserted, not equal text: where U+FFFD replaced a byte,
        // the original cannot come back.
        ASSERT_TRUE(parse_json_object("{\"s\":" + json_quote(c.text) + "}", object, error))
            << c.text << ": " << error;
    }
}
