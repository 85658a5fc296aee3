// The symbol table and its file: each line read as one of the forms, by
// hand, so that a listing's thousands of other lines cost nothing and a bad
// line says where it is.
#include "debugger/symbols.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "debugger/debugger_host.h"
#include "platform/files.h"

namespace {

// Loads a symbol file and answers lookups from name to value and from value to name. load_symbols
// passes each line to read_line, which tries the linker's map form, then the assemblers' forms,
// and leaves the checks to named. The new table is built aside and replaces the shared one in
// debugger_host only after the whole file is read, so a failed load keeps the former symbols.
// Names are kept as spelt but looked up in capitals, so case does not matter.
SymbolTable& table = debugger_host.symbols;

std::string capitals(std::string text) {
    // The inner cast is needed because toupper is undefined for a negative char other than EOF.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' ||
           c == '?';
}
// Digits and $ may only follow the first character, so no name begins like a decimal number or
// like $C000.
bool name_char(char c) {
    return name_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > SYMBOL_NAME_LIMIT || !name_start(name[0])) return false;
    for (char c : name)
        if (!name_char(c)) return false;
    return true;
}

// digits in a base, the whole text, 0 to 0xFFFF.
bool number(const std::string& digits, int base, uint16_t& value) {
    if (digits.empty() || digits.size() > 16) return false;
    unsigned long v = 0;
    for (char c : digits) {
        // 99 is above both bases in use, so the test below refuses a character that is no digit;
        // in base 10 it refuses A to F too, which give 10 to 15.
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c))
                          ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                          : 99;
        if (d >= base) return false;
        v = v * base + d;
        // Tested at each digit, so v never exceeds 0xFFFF before the next multiplication and
        // cannot overflow; leading zeros are harmless.
        if (v > 0xFFFF) return false;
    }
    value = static_cast<uint16_t>(v);
    return true;
}

// A value as assemblers write one: $C000, 0xC000, C000h, 49152.
bool value_of(const std::string& text, uint16_t& value) {
    if (text.size() > 1 && text[0] == '$') return number(text.substr(1), 16, value);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return number(text.substr(2), 16, value);
    if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        return number(text.substr(0, text.size() - 1), 16, value);
    // A number without a mark is decimal here, so 10 is ten and C000 is refused, whereas
    // parse_address reads both as hexadecimal.
    return number(text, 10, value);
}

// Splitting at white space also drops the carriage return left at the end of a line in a CR LF
// file.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Other lines are passed over silently, Bad ones become warnings, and Symbol ones go into the
// table.
enum class LineKind { Other, Symbol, Bad };

// A definition's name and value checked into the symbol.
LineKind named(const std::string& name, const std::string& value, Symbol& symbol,
               std::string& why) {
    if (!valid_name(name)) {
        why = "'" + name + "' is no symbol name";
        return LineKind::Bad;
    }
    if (!value_of(value, symbol.value)) {
        why = "'" + value + "' is no address from 0 to $FFFF";
        return LineKind::Bad;
    }
    symbol.name = name;
    return LineKind::Symbol;
}

// The name and value of a line of the map lwlink writes (the linker behind
// the MO5's C compiler and assemblers): "Symbol: NAME (OBJECT) = HHHH", the
// object's own name free to hold blanks or brackets, the value hexadecimal.
bool lwlink_symbol(const std::string& line, std::string& name, std::string& value) {
    static const std::string TAG = "Symbol:";
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, TAG.size(), TAG) != 0) return false;
    const std::vector<std::string> w = words_of(line.substr(start + TAG.size()));
    // The last equals sign is the one before the value, as the object's name may hold one too:
    // "Symbol: main (a=b.o) = 2100" gives main and $2100.
    const size_t equals = line.rfind('=');
    if (w.empty() || equals == std::string::npos) return false;
    const std::vector<std::string> after = words_of(line.substr(equals + 1));
    name = w[0];
    // The $ makes value_of read the digits as hexadecimal; an empty value tells read_line that the
    // definition is bad.
    value = after.size() == 1 ? "$" + after[0] : "";
    return true;
}

// One line: its symbol, or why a definition could not be read.
LineKind read_line(std::string line, Symbol& symbol, std::string& why) {
    std::string name, value;
    // Tried before the cut at the semicolon, so that one in an object's name does not shorten the
    // line.
    if (lwlink_symbol(line, name, value)) {
        if (value.empty()) {
            why = "a symbol of the map takes one value";
            return LineKind::Bad;
        }
        return named(name, value, symbol, why);
    }
    // Without a semicolon find gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find(';'));
    // "NAME=VALUE" as "NAME = VALUE".
    const size_t equals = line.find('=');
    if (equals != std::string::npos)
        line = line.substr(0, equals) + " = " + line.substr(equals + 1);
    const std::vector<std::string> w = words_of(line);
    if (w.size() < 2) return LineKind::Other;
    name = w[0];
    // "START: EQU $2000" defines START; a colon alone is kept, and named then refuses it.
    if (name.size() > 1 && name.back() == ':') name.pop_back();
    const std::string verb = capitals(w[1]);
    if (verb == "EQU" || verb == ".EQU" || verb == "=") {
        if (w.size() != 3) {
            why = "a definition takes one value";
            return LineKind::Bad;
        }
        value = w[2];
    } else if (w.size() == 6 && w[0].back() == ':' && w[2] == "DEFINED" && w[3] == "AT" &&
               w[4] == "LINE") {
        value = "$" + w[1]; // the listing's symbol table: NAME: ADDR DEFINED AT LINE N
    } else {
        return LineKind::Other;
    }
    return named(name, value, symbol, why);
}

} // namespace

bool load_symbols(const std::string& path, std::vector<std::string>& warnings, std::string& error) {
    int reason = 0;
    FILE* file = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, reason);
    if (!file) {
        error = "cannot read " + path + ": " + platform::file_error_text(reason);
        return false;
    }
    if (platform::file_size(file) > SYMBOL_FILE_LIMIT) {
        std::fclose(file);
        error = "cannot read " + path + ": it is larger than 16 MB";
        return false;
    }
    SymbolTable read;
    // One entry for each 16-bit value, -1 where no symbol has it.
    read.by_value.assign(65536, -1);
    std::string line;
    int number = 0;
    for (;;) {
        line.clear();
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') line += static_cast<char>(c);
        // A last line without a line end is still read; the loop then stops at its bottom.
        if (c == EOF && line.empty()) break;
        ++number;
        Symbol symbol;
        std::string why;
        const LineKind kind = read_line(line, symbol, why);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (kind == LineKind::Bad) warnings.push_back(where + why);
        if (kind == LineKind::Symbol) {
            // emplace keeps an existing entry, so the first definition of a name stands. The index
            // stored is the place the push_back below fills, which must therefore follow for each
            // name added.
            const auto [it, added] = read.by_name.emplace(
                capitals(symbol.name), static_cast<int32_t>(read.symbols.size()));
            if (added) {
                // The first symbol read with a value is the one symbol_at shows; later ones are
                // still found by name.
                if (read.by_value[symbol.value] < 0) read.by_value[symbol.value] = it->second;
                read.symbols.push_back(symbol);
            } else if (read.symbols[it->second].value != symbol.value) {
                warnings.push_back(where + symbol.name + " is given another value already");
            }
        }
        if (c == EOF) break;
    }
    // fgetc returns EOF for a failure as well as at the end; ferror tells them apart and must be
    // asked before the file is closed.
    const bool read_error = std::ferror(file) != 0;
    std::fclose(file);
    if (read_error) {
        error = "cannot read " + path;
        return false;
    }
    table = std::move(read);
    return true;
}

void clear_symbols() { table = SymbolTable{}; }

size_t symbol_count() { return table.symbols.size(); }

// The pointer belongs to the table, so it must not be kept across load_symbols or clear_symbols.
const char* symbol_at(uint16_t value) {
    if (table.by_value.empty() || table.by_value[value] < 0) return nullptr;
    return table.symbols[table.by_value[value]].name.c_str();
}

bool symbol_value(const std::string& name, uint16_t& value) {
    const auto it = table.by_name.find(capitals(name));
    if (it == table.by_name.end()) return false;
    value = table.symbols[it->second].value;
    return true;
}

// A symbol comes before a number: with a symbol ADD loaded, "ADD" gives its value and "$ADD" gives
// 0x0ADD; without it both give 0x0ADD. Numbers take at most four digits.
bool parse_address(const std::string& text, uint16_t& value) {
    if (text.size() > 1 && text[0] == '$')
        return text.size() <= 5 && number(text.substr(1), 16, value);
    if (symbol_value(text, value)) return true;
    return text.size() <= 4 && number(text, 16, value);
}
