// Conditions and the breakpoint and watchpoint lines: the text cut into
// words, brackets, dashes and comparison signs, then read from left to
// right; every fault named with the word it stands at.
#include "debugger/condition.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/symbols.h"

namespace {

// The registers a condition reads, by number, and whether each is a byte.
struct ConditionRegister {
    // The spelling operand() looks for, in capitals, since the word typed is raised to capitals
    // first.
    const char* name;
    // Decides in comparison() whether the value may go up to FF or to FFFF, and whether it is
    // shown with two digits or four.
    bool byte;
};
// A register's place here is the number kept in Comparison::which, and register_now() switches on
// the same number: a new entry needs its case there, and the order of the two must stay the same.
constexpr ConditionRegister REGISTERS[] = {{"A", true},  {"B", true},  {"D", false}, {"X", false},
                                           {"Y", false}, {"U", false}, {"S", false}, {"PC", false},
                                           {"DP", true}, {"CC", true}};
// A letter's place is the shift applied to CC when the condition is tested. No letter is also a
// register's name, so the registers can be looked up first without hiding a flag.
constexpr char FLAGS[] = "CVZNIHFE"; // by bit

// Indexed by Relation cast to int, so the order must follow that of its enumerators.
constexpr const char* RELATIONS[] = {"=", "!=", "<", "<=", ">", ">="};

// The register as it stands at the call: before the instruction for a breakpoint, after it for a
// watchpoint, whose PC has by then moved on.
uint16_t register_now(uint8_t which) {
    switch (which) {
    case 0: return A;
    case 1: return B;
    // A is the high byte: A=12 and B=34 give D=1234.
    case 2: return static_cast<uint16_t>((A << 8) | B);
    case 3: return X;
    case 4: return Y;
    case 5: return U;
    case 6: return S;
    case 7: return PC;
    case 8: return DP;
    default: return CC;
    }
}

std::string capitals(std::string text) {
    // toupper is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A piece of the line as typed, kept for the error messages; relation has a meaning only when kind
// is Compare.
struct Token {
    enum Kind { Word, Open, Close, Dash, Compare, Other, End } kind = End;
    std::string text;
    Relation relation = Relation::Equal;
};

// The dash is not among these, so 2045-2047 falls into word, dash and word even without spaces.
bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' ||
           c == '?' || c == '$';
}

// Cuts the line without judging it: a character that fits nowhere becomes an Other token, which
// the Reader refuses by name. "A<=41" gives the word A, the comparison <= and the word 41.
std::vector<Token> tokens_of(const std::string& text) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        Token t;
        if (word_char(c)) {
            size_t end = i;
            while (end < text.size() && word_char(text[end])) ++end;
            t.kind = Token::Word;
            t.text = text.substr(i, end - i);
            i = end;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            // The NUL stands for no next character, so a sign at the very end of the text counts
            // as a single one.
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            t.kind = Token::Compare;
            if (c == '!' && next == '=') {
                t.relation = Relation::NotEqual;
            } else if (c == '<' && next == '>') {
                t.relation = Relation::NotEqual;
            } else if (next == '=') {
                // A doubled == is taken as one sign too and means the same as =.
                t.relation = c == '<'   ? Relation::LessOrEqual
                             : c == '>' ? Relation::GreaterOrEqual
                                        : Relation::Equal;
            } else if (c == '!') {
                // A ! without = compares nothing.
                t.kind = Token::Other;
            } else {
                t.relation = c == '<'   ? Relation::Less
                             : c == '>' ? Relation::Greater
                                        : Relation::Equal;
            }
            const bool two = t.kind == Token::Compare && (next == '=' || (c == '<' && next == '>'));
            t.text = text.substr(i, two ? 2 : 1);
            i += two ? 2 : 1;
        } else {
            t.kind = c == '['   ? Token::Open
                     : c == ']' ? Token::Close
                     : c == '-' ? Token::Dash
                                : Token::Other;
            t.text = std::string(1, c);
            ++i;
        }
        tokens.push_back(t);
    }
    // The closing End token is what lets the Reader look at the next token without checking for
    // the end of the list, even for an empty line.
    tokens.push_back(Token{});
    return tokens;
}

bool is_word(const Token& t, const char* word) {
    return t.kind == Token::Word && capitals(t.text) == capitals(word);
}

std::string quoted(const Token& t) {
    return t.kind == Token::End ? std::string("the end") : "\"" + t.text + "\"";
}

// Reads the tokens from a position on, each call a piece of the line.
class Reader {
  public:
    Reader(const std::string& text, bool watchpoint)
        : tokens_(tokens_of(text)), watch_(watchpoint) {}

    const Token& next() const { return tokens_[at_]; }
    // Stays on the End token once there, so taking too many tokens gives End again instead of
    // running off the list. The reference stays good because the list does not change after
    // construction.
    const Token& take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
    bool at_end() const { return next().kind == Token::End; }
    // Returns false so that a caller can record the reason and give up in one statement.
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    // Takes the token even when it turns out to be no address; the message names what was expected
    // there.
    bool address(const char* what, uint16_t& value) {
        const Token& t = take();
        if (t.kind != Token::Word) return fail(std::string(what) + " is needed, not " + quoted(t));
        if (!parse_address(t.text, value))
            return fail("\"" + t.text + "\" is no address: hexadecimal or a symbol is needed");
        return true;
    }

    // A condition, up to "from" or the end.
    bool condition(Condition& out) {
        // Built aside and copied out at the end, so a fault midway leaves out as it was.
        Condition c;
        if (at_end() || is_word(next(), "from")) return fail("a condition is needed after if");
        for (;;) {
            Comparison term;
            std::string shown;
            if (!comparison(term, shown)) return false;
            // Tested after the comparison is read, so a fault inside one too many is reported
            // before the excess is.
            if (c.terms.size() == CONDITION_TERMS_LIMIT)
                return fail("a condition holds " + std::to_string(CONDITION_TERMS_LIMIT) +
                            " comparisons at most");
            c.terms.push_back(term);
            // The text is put together anew rather than copied from the line, so the lists show
            // one form: "a = 41 and x>=2000" becomes "A=41 and X>=2000".
            c.text += shown;
            if (at_end() || is_word(next(), "from")) break;
            const bool joined_by_or = is_word(next(), "or");
            if (!joined_by_or && !is_word(next(), "and"))
                return fail(quoted(next()) + ": and or or is needed between two comparisons");
            take();
            c.text += joined_by_or ? " or " : " and ";
            // The join belongs to the comparison that follows it.
            pending_or_ = joined_by_or;
        }
        out = c;
        return true;
    }

    // Both parts are optional but their order is fixed: after from N only the end is accepted, so
    // "from 3 if A=41" is refused. An empty text gives the default rule.
    bool rule(PointRule& out) {
        PointRule r;
        if (is_word(next(), "if")) {
            take();
            if (!condition(r.condition)) return false;
        }
        if (is_word(next(), "from")) {
            take();
            const Token& t = take();
            unsigned long n = 0;
            bool digits = t.kind == Token::Word && !t.text.empty() && t.text.size() <= 10;
            for (char ch : t.text) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
            // Decimal, unlike the addresses and values: from 10 means the tenth hit, not the
            // sixteenth.
            if (digits) n = std::stoul(t.text);
            if (!digits || n < 1 || n > FROM_LIMIT)
                return fail("from takes a whole number from 1 to " + std::to_string(FROM_LIMIT) +
                            ", not " + quoted(t));
            r.from = static_cast<uint32_t>(n);
        }
        if (!at_end()) return fail(quoted(next()) + ": if CONDITION or from N is what may follow");
        out = r;
        return true;
    }

    std::string error;

  private:
    bool comparison(Comparison& term, std::string& shown) {
        // Taken over and cleared at once, so that an or marks just the comparison after it; the
        // first comparison of a condition has none before it.
        term.or_before = pending_or_;
        pending_or_ = false;
        const Token& t = take();
        // Memory and value operands keep this; only a register changes it, and a flag has its own
        // check below.
        bool byte = true;
        if (t.kind == Token::Open) {
            if (!address("an address", term.address)) return false;
            if (take().kind != Token::Close)
                return fail("] is needed after [" + tokens_[at_ - 2].text);
            term.operand = Operand::Memory;
            char text[8];
            std::snprintf(text, sizeof text, "[%04X]", term.address);
            shown = text;
        } else if (!operand(t, term, shown, byte)) {
            return false;
        }
        const Token& sign = take();
        if (sign.kind != Token::Compare)
            return fail("a comparison (= != < <= > >=) is needed after " + shown + ", not " +
                        quoted(sign));
        term.relation = sign.relation;
        shown += RELATIONS[static_cast<int>(term.relation)];
        const Token& v = take();
        // The right side is never looked up among the registers, so a condition compares an
        // operand with a constant, not two registers with each other.
        if (v.kind != Token::Word || !parse_address(v.text, term.value))
            return fail(quoted(v) + " is no value: hexadecimal or a symbol is needed after " +
                        shown);
        char text[8];
        if (term.operand == Operand::Flag) {
            if (term.value > 1)
                return fail(shown.substr(0, 1) + " is a flag: 0 or 1, not " + v.text);
            std::snprintf(text, sizeof text, "%X", term.value);
        } else if (byte) {
            // A byte can never equal a larger value, so A=141 is refused here instead of being a
            // point that silently never stops. The name for the message is shown cut off before
            // its sign.
            if (term.value > 0xFF)
                return fail(shown.substr(0, shown.find_first_of("=!<>")) +
                            " is a byte: 00 to FF, not " + v.text);
            std::snprintf(text, sizeof text, "%02X", term.value);
        } else {
            std::snprintf(text, sizeof text, "%04X", term.value);
        }
        shown += text;
        return true;
    }

    // Tells what the left side is and sets term, shown and, for a register, byte. Tokens that are
    // not words fall through to the message at the end.
    bool operand(const Token& t, Comparison& term, std::string& shown, bool& byte) {
        const std::string name = capitals(t.text);
        if (t.kind == Token::Word) {
            for (uint8_t i = 0; i < std::size(REGISTERS); ++i) {
                if (name != REGISTERS[i].name) continue;
                term.operand = Operand::Register;
                term.which = i;
                byte = REGISTERS[i].byte;
                shown = name;
                return true;
            }
            for (uint8_t bit = 0; bit < 8; ++bit) {
                if (name.size() != 1 || name[0] != FLAGS[bit]) continue;
                term.operand = Operand::Flag;
                term.which = bit;
                shown = name;
                return true;
            }
            if (name == "VALUE") {
                // Breakpoints are tested with a fixed 0 in place of the byte, which a condition on
                // value would take for a real one.
                if (!watch_)
                    return fail("value is the byte a watchpoint sees: a breakpoint has none");
                term.operand = Operand::Value;
                shown = "value";
                return true;
            }
        }
        return fail(quoted(t) +
                    " is no register, flag or [address]: A B D X Y U S PC DP CC, "
                    "E F H I N Z V C, [2300]" +
                    (watch_ ? ", value" : ""));
    }

    std::vector<Token> tokens_;
    size_t at_ = 0;
    bool watch_;
    // Carries the joining word from condition() to the next call of comparison().
    bool pending_or_ = false;
};

// Unsigned throughout: a byte of 80 is greater than 7F, not negative.
bool compare(uint16_t left, Relation relation, uint16_t right) {
    switch (relation) {
    case Relation::Equal: return left == right;
    case Relation::NotEqual: return left != right;
    case Relation::Less: return left < right;
    case Relation::LessOrEqual: return left <= right;
    case Relation::Greater: return left > right;
    case Relation::GreaterOrEqual: return left >= right;
    }
    return false;
}

} // namespace

// For a condition standing alone: condition() stops at "from" without a fault, so the check for
// the end is what refuses it here. The caller's condition changes only on success.
bool parse_condition(const std::string& text, bool watchpoint, Condition& condition,
                     std::string& error) {
    Reader r(text, watchpoint);
    Condition c;
    bool good = r.condition(c);
    // What stops a condition in a line ends it here.
    if (good && !r.at_end())
        good = r.fail(quoted(r.next()) + ": and or or is needed between two comparisons");
    if (!good) {
        error = r.error;
        return false;
    }
    condition = c;
    return true;
}

// And binds tighter than or: the terms form groups, a new one starting at each or_before, and one
// true group is enough. "A=1 or B=2 and X=3" holds with A=1 whatever B and X are. Without terms
// group stays true, so a point with no condition always holds.
bool condition_holds(const Condition& condition, uint8_t value) {
    bool any = false, group = true;
    for (size_t i = 0; i < condition.terms.size(); ++i) {
        const Comparison& t = condition.terms[i];
        // Must come before the skip below, or a false group would swallow the groups after it.
        if (t.or_before) {
            any = any || group;
            group = true;
        }
        if (!group) continue; // this group is already false
        uint16_t left = 0;
        switch (t.operand) {
        case Operand::Register: left = register_now(t.which); break;
        // With CC=05, Z (place 2) gives 05 >> 2 = 1, so the flag is 1.
        case Operand::Flag: left = (CC >> t.which) & 1; break;
        case Operand::Memory: left = static_cast<uint8_t>(read8(t.address)); break;
        case Operand::Value: left = value; break;
        }
        group = compare(left, t.relation, t.value);
    }
    return any || group;
}

bool parse_rule(const std::string& text, bool watchpoint, PointRule& rule, std::string& error) {
    Reader r(text, watchpoint);
    PointRule read;
    if (!r.rule(read)) {
        error = r.error;
        return false;
    }
    rule = read;
    return true;
}

// Starts each part with a space so that it can be appended to an address as it is, and is empty
// for a plain rule; from 1 is left out because it stops at every hit anyway.
std::string rule_text(const PointRule& rule) {
    std::string text;
    if (!rule.condition.terms.empty()) text += " if " + rule.condition.text;
    if (rule.from > 1) text += " from " + std::to_string(rule.from);
    return text;
}

bool parse_breakpoint_line(const std::string& line, uint16_t& address, PointRule& rule,
                           std::string& error) {
    Reader r(line, false);
    uint16_t at;
    PointRule read;
    // The rule is read only after a good address, so the error names the first fault in the line.
    if (!r.address("an address", at) || !r.rule(read)) {
        error = r.error;
        return false;
    }
    address = at;
    rule = read;
    return true;
}

bool parse_watchpoint_line(const std::string& line, Watchpoint& watchpoint, std::string& error) {
    Reader r(line, true);
    Watchpoint w;
    bool good = r.address("an address", w.first);
    // A single address is a range of one byte, unless a dash follows.
    w.last = w.first;
    if (good && r.next().kind == Token::Dash) {
        r.take();
        good = r.address("the range's last address", w.last);
    }
    if (good) {
        const std::string access = capitals(r.next().kind == Token::Word ? r.next().text : "");
        w.kind = WATCH_BOTH;
        if (access == "READ" || access == "R") {
            w.kind = WATCH_READ;
        } else if (access == "WRITE" || access == "W") {
            w.kind = WATCH_WRITE;
        } else if (access != "BOTH" && access != "RW" && access != "B") {
            // Zero marks for the moment that the next word is no access kind; it does not leave
            // this function on success.
            w.kind = 0;
        }
        if (w.kind) {
            r.take();
        } else if (r.next().kind == Token::Word && !is_word(r.next(), "if") &&
                   !is_word(r.next(), "from")) {
            good = r.fail(quoted(r.next()) +
                          ": read, write or both, if CONDITION or from N is what may follow");
        } else {
            // No kind was given: the line ends, or goes on with if or from, and both reads and
            // writes are watched. Nothing is taken, so rule() still sees that word, and refuses a
            // stray sign.
            w.kind = WATCH_BOTH;
        }
        good = good && r.rule(w.rule);
    }
    if (!good) {
        error = r.error;
        return false;
    }
    // A range may be typed from either end: A7C3-A7C0 becomes A7C0-A7C3, as the comparisons
    // against first and last need.
    if (w.first > w.last) std::swap(w.first, w.last);
    watchpoint = w;
    return true;
}
