// The control socket's server: lines cut from what the client sends, each
// read as a request whose fields are all checked before it does anything,
// and answered at once, except a run, answered when its frames are run or a
// breakpoint or watchpoint stops it.
#include "frontend/control.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/condition.h"
#include "debugger/registers.h"
#include "debugger/symbols.h"
#include "debugger/trace.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "machine/arbiter.h"
#include "machine/content.h"
#include "machine/machine.h"
#include "machine/savestate.h"
#include "machine/typein.h"
#include "platform/files.h"
#include "platform/input.h"
#include "util/json.h"

namespace {

ControlHost& host = control_host;

// What a poll reads at most, so that a client cannot hold the frame.
constexpr size_t READ_PER_POLL = 1 << 20;
// Bytes read or written by one request at most: the whole address space.
constexpr int64_t MEMORY_LIMIT = 65536;
// Text waiting to be typed, in keys: more is refused.
constexpr size_t TYPING_LIMIT = 1 << 20;
// A file name the socket writes: a name in the working folder.
constexpr size_t NAME_LIMIT = 255;
// PC key codes of the Shifts, which make the host's chords with its keys.
constexpr uint8_t KEY_LEFT_SHIFT = 0x2A, KEY_RIGHT_SHIFT = 0x36;

const char* const BUSY =
    "{\"ok\":false,\"error\":\"another client is connected: one at a time\"}\n";

// An answer being written: {"ok":true, then members, then the request's id.
class Answer {
  public:
    void add(const char* name, int64_t value) { member(name) += std::to_string(value); }
    void add(const char* name, const std::string& value) { member(name) += json_quote(value); }
    void add_json(const char* name, const std::string& json) { member(name) += json; }
    void add(const char* name, const std::vector<int64_t>& values) {
        std::string& out = member(name);
        out += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(values[i]);
        }
        out += ']';
    }
    std::string finish(const std::string& id) const { return "{\"ok\":true" + rest(id); }
    // The refusal, with what it tells beside its reason.
    std::string refuse(const std::string& why, const std::string& id) const {
        return "{\"ok\":false,\"error\":" + json_quote(why) + rest(id);
    }

  private:
    std::string rest(const std::string& id) const {
        return members_ + (id.empty() ? "" : ",\"id\":" + id) + "}\n";
    }
    std::string& member(const char* name) {
        members_ += ',';
        members_ += json_quote(name);
        members_ += ':';
        return members_;
    }
    std::string members_;
};

std::string error_answer(const std::string& why, const std::string& id) {
    return Answer().refuse(why, id);
}

enum class Outcome { Answered, Refused, Waits };

// A request's fields, each taken once by its handler; a field no handler
// takes is an error, so that a misspelt one is never silently ignored.
class Request {
  public:
    explicit Request(const JsonObject& object) : object_(object), taken_(object.size(), false) {}

    bool has(const char* name) const { return index(name) >= 0; }
    bool integer(const char* name, int64_t min, int64_t max, int64_t& value) {
        const JsonValue* v = take(name, JsonValue::Kind::Integer, "a whole number");
        if (!v) return false;
        if (v->integer < min || v->integer > max)
            return fail(std::string(name) + " takes " + std::to_string(min) + " to " +
                        std::to_string(max));
        value = v->integer;
        return true;
    }
    bool boolean(const char* name, bool& value) {
        const JsonValue* v = take(name, JsonValue::Kind::Boolean, "true or false");
        if (v) value = v->boolean;
        return v != nullptr;
    }
    bool string(const char* name, std::string& value) {
        const JsonValue* v = take(name, JsonValue::Kind::String, "a string");
        if (v) value = v->string;
        return v != nullptr;
    }
    bool integers(const char* name, int64_t min, int64_t max, size_t count_limit,
                  std::vector<int64_t>& values) {
        const JsonValue* v = take(name, JsonValue::Kind::Integers, "an array of whole numbers");
        if (!v) return false;
        if (v->integers.empty() || v->integers.size() > count_limit)
            return fail(std::string(name) + " holds 1 to " + std::to_string(count_limit) +
                        " numbers");
        for (int64_t n : v->integers)
            if (n < min || n > max)
                return fail(std::string(name) + " holds numbers from " + std::to_string(min) +
                            " to " + std::to_string(max));
        values = v->integers;
        return true;
    }
    // An address: a number, or a string that is a symbol or hexadecimal ("$C000").
    bool address(const char* name, uint16_t& value) {
        const int i = index(name);
        if (i >= 0 && object_[i].second.kind == JsonValue::Kind::String) {
            taken_[i] = true;
            if (!parse_address(object_[i].second.string, value))
                return fail(std::string(name) + ": no symbol nor address \"" +
                            object_[i].second.string + "\"");
            return true;
        }
        int64_t n;
        if (!integer(name, 0, 0xFFFF, n)) return false;
        value = static_cast<uint16_t>(n);
        return true;
    }
    // A file the socket reads: a path, which the system would cut at a NUL.
    bool path(const char* name, std::string& value) {
        if (!string(name, value)) return false;
        if (value.empty() || value.find('\0') != std::string::npos)
            return fail(std::string(name) + ": a file name without NUL is needed");
        return true;
    }
    // A file the socket writes: a plain name, in the working folder.
    bool file_name(const char* name, std::string& value) {
        if (!path(name, value)) return false;
        if (value.size() > NAME_LIMIT || value == "." || value == ".." ||
            value.find('/') != std::string::npos)
            return fail(std::string(name) +
                        ": a file name of the working folder (no '/') is needed");
        return true;
    }
    // Every field taken, or the first one left named in the error.
    bool done() {
        if (!error_.empty()) return false;
        for (size_t i = 0; i < object_.size(); ++i)
            if (!taken_[i]) return fail("no field \"" + object_[i].first + "\" in this request");
        return true;
    }
    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    Outcome refused(const std::string& why) {
        fail(why);
        return Outcome::Refused;
    }
    // Taken without a look: the fields every request may carry.
    void pass(const char* name) {
        const int i = index(name);
        if (i >= 0) taken_[i] = true;
    }
    const std::string& error() const { return error_; }

  private:
    int index(const char* name) const {
        for (size_t i = 0; i < object_.size(); ++i)
            if (object_[i].first == name) return static_cast<int>(i);
        return -1;
    }
    const JsonValue* take(const char* name, JsonValue::Kind kind, const char* what) {
        const int i = index(name);
        if (i < 0) {
            fail(std::string("the field \"") + name + "\" is needed");
            return nullptr;
        }
        taken_[i] = true;
        if (object_[i].second.kind != kind) {
            fail(std::string(name) + " is " + what);
            return nullptr;
        }
        return &object_[i].second;
    }

    const JsonObject& object_;
    std::vector<bool> taken_;
    std::string error_;
};

// ---- The requests ----

Outcome insert_request(Request& r, Answer& a) {
    std::string path;
    if (!r.path("file", path) || !r.done()) return Outcome::Refused;
    // Checked first: a tape that cannot be read leaves the player as it is.
    int error = 0;
    FILE* f = platform::open_regular_file(path.c_str(), platform::FileAccess::Read, error);
    if (!f) return r.refused("cannot read " + path + ": " + platform::file_error_text(error));
    std::fclose(f);
    if (insert_k7(path.c_str()) != K7CopyStatus::Copied)
        return r.refused(std::string("cannot write ") + IN_K7);
    a.add("tape", tape_name());
    return Outcome::Answered;
}

// A binary run, or a cartridge plugged in (or, with "remove", taken out):
// a file the machine refuses leaves it as it was.
Outcome content_request(Request& r, Answer& a, ContentKind kind) {
    std::string path;
    bool remove = false;
    if (kind == ContentKind::Cartridge && r.has("remove")) {
        if (!r.boolean("remove", remove) || !r.done()) return Outcome::Refused;
        if (!remove) return r.refused("remove is true, or a file is given");
        if (!remove_cartridge()) return r.refused("no cartridge is in");
        return Outcome::Answered;
    }
    if (!r.path("file", path) || !r.done()) return Outcome::Refused;
    const ContentStatus loaded = load_content_file(path, kind);
    if (!loaded.done) return r.refused(loaded.message);
    if (kind == ContentKind::Binary) a.add("exec", static_cast<int64_t>(PC));
    if (kind == ContentKind::Cartridge)
        a.add("entry", static_cast<int64_t>(read16(CARTRIDGE_ENTRY)));
    return Outcome::Answered;
}
Outcome binary_request(Request& r, Answer& a) { return content_request(r, a, ContentKind::Binary); }
Outcome cartridge_request(Request& r, Answer& a) {
    return content_request(r, a, ContentKind::Cartridge);
}

// A request of no field but its cmd: what it does.
Outcome plainly(Request& r, void (*act)()) {
    if (!r.done()) return Outcome::Refused;
    act();
    return Outcome::Answered;
}

Outcome rewind_request(Request& r, Answer&) { return plainly(r, rewind_k7); }

Outcome type_request(Request& r, Answer& a) {
    std::string text;
    if (!r.string("text", text) || !r.done()) return Outcome::Refused;
    if (typing_left() + text.size() > TYPING_LIMIT)
        return r.refused("more than a million keys would wait to be typed");
    a.add("skipped", type_text(text));
    return Outcome::Answered;
}

// The emulator's own keys, whatever the map says: Escape and F1 to F8 keep
// their actions, and the host takes its keys before the MO5 sees them.
bool emulators_own(uint8_t code, bool shift) {
    return code == KEY_ESC || (code >= KEY_F1 && code <= KEY_F8) ||
           platform::host_takes_key(code, shift);
}

// The keys a client may hold: those that play an MO5 key or a joystick contact.
bool plays_the_mo5(uint8_t code) {
    for (int entry = 0; entry < 0x80; entry += 2)
        if (ftable[entry] == code) return true;
    for (uint8_t k : joy1)
        if (k == code) return true;
    for (uint8_t k : joy2)
        if (k == code) return true;
    return false;
}

Outcome keys_request(Request& r, bool press) {
    std::vector<int64_t> codes;
    if (!r.integers("keys", 1, 255, 256, codes) || !r.done()) return Outcome::Refused;
    // A Shift the client holds, or presses with the key, makes the host's chords.
    bool shift = source_holds(KeySource::Socket, KEY_LEFT_SHIFT) ||
                 source_holds(KeySource::Socket, KEY_RIGHT_SHIFT);
    for (int64_t code : codes) shift = shift || code == KEY_LEFT_SHIFT || code == KEY_RIGHT_SHIFT;
    for (int64_t code : codes) {
        const std::string key = "the PC key " + std::to_string(code);
        // A key the client holds, it may always let go.
        const bool letting_go =
            !press && source_holds(KeySource::Socket, static_cast<uint8_t>(code));
        if (!plays_the_mo5(static_cast<uint8_t>(code))) return r.refused(key + " plays no MO5 key");
        if (!letting_go && emulators_own(static_cast<uint8_t>(code), shift))
            return r.refused(key + " is the emulator's own");
    }
    for (int64_t code : codes) hold_key(KeySource::Socket, static_cast<uint8_t>(code), press);
    return Outcome::Answered;
}
Outcome press_request(Request& r, Answer&) { return keys_request(r, true); }
Outcome release_request(Request& r, Answer&) { return keys_request(r, false); }

Outcome run_request(Request& r, Answer&) {
    int64_t frames;
    if (!r.integer("frames", 1, CONTROL_FRAME_LIMIT, frames) || !r.done()) return Outcome::Refused;
    host.run.under_way = true;
    host.run.frames_left = frames;
    host.run.frames_run = 0;
    host.run.was_paused = emulation_paused();
    start_go(GO_TOOL);
    set_paused(false);
    return Outcome::Waits;
}

Outcome read_request(Request& r, Answer& a) {
    uint16_t address;
    int64_t length;
    if (!r.address("address", address) || !r.integer("length", 1, MEMORY_LIMIT, length) ||
        !r.done())
        return Outcome::Refused;
    std::vector<int64_t> bytes;
    for (int64_t i = 0; i < length; ++i) bytes.push_back(read8(static_cast<uint16_t>(address + i)));
    a.add("address", address);
    a.add("bytes", bytes);
    return Outcome::Answered;
}

// Through the bus, as the processor's stores: a PIA takes what is written.
Outcome write_request(Request& r, Answer&) {
    uint16_t address;
    std::vector<int64_t> bytes;
    if (!r.address("address", address) || !r.integers("bytes", 0, 255, MEMORY_LIMIT, bytes) ||
        !r.done())
        return Outcome::Refused;
    for (size_t i = 0; i < bytes.size(); ++i)
        write8(static_cast<uint16_t>(address + i), static_cast<uint16_t>(bytes[i]));
    return Outcome::Answered;
}

Outcome registers_request(Request& r, Answer& a) {
    // Every value checked against its register before any is set.
    std::vector<std::pair<const char*, uint16_t>> sets;
    for (const char* name : REGISTER_NAMES) {
        if (!r.has(name)) continue;
        uint16_t value;
        std::string why;
        if (!r.address(name, value)) return Outcome::Refused;
        if (!register_takes(name, value, why)) return r.refused(why);
        sets.emplace_back(name, value);
    }
    if (!r.done()) return Outcome::Refused;
    std::string unused;
    for (const auto& [name, value] : sets) set_register(name, value, unused);
    for (const char* name : REGISTER_NAMES) {
        uint16_t value = 0;
        register_value(name, value);
        a.add(name, value);
    }
    return Outcome::Answered;
}

// A point's rule in its answer: "if" when it has a condition, "from" and
// its hits so far.
std::string rule_json(const PointRule& rule) {
    std::string json;
    if (!rule.condition.terms.empty()) json += ",\"if\":" + json_quote(rule.condition.text);
    return json + ",\"from\":" + std::to_string(rule.from) +
           ",\"hits\":" + std::to_string(rule.hits);
}

std::string breakpoints_json() {
    std::string json = "[";
    for (size_t i = 0; i < breakpoints().size(); ++i)
        json += std::string(i ? "," : "") + "{\"address\":" + std::to_string(breakpoints()[i]) +
                rule_json(breakpoint_rules()[i]) + "}";
    return json + "]";
}

std::string watchpoints_json() {
    std::string json = "[";
    for (size_t i = 0; i < watchpoints().size(); ++i) {
        const Watchpoint& w = watchpoints()[i];
        const char* access = w.kind == WATCH_READ    ? "read"
                             : w.kind == WATCH_WRITE ? "write"
                                                     : "both";
        json += std::string(i ? "," : "") + "{\"address\":" + std::to_string(w.first) +
                ",\"end\":" + std::to_string(w.last) + ",\"access\":\"" + access + "\"" +
                rule_json(w.rule) + "}";
    }
    return json + "]";
}

// The rule's fields of a break or watch request: "if", a condition as the
// console takes it, and "from", the hit it stops from.
bool take_rule(Request& r, bool watchpoint, PointRule& rule) {
    std::string condition, error;
    int64_t from = 1;
    if ((r.has("if") && !r.string("if", condition)) ||
        (r.has("from") && !r.integer("from", 1, FROM_LIMIT, from)))
        return false;
    if (r.has("if") && !parse_condition(condition, watchpoint, rule.condition, error))
        return r.fail("if: " + error);
    rule.from = static_cast<uint32_t>(from);
    return true;
}

Outcome break_request(Request& r, Answer& a) {
    uint16_t address;
    bool remove = false;
    PointRule rule;
    if (!r.address("address", address) || (r.has("remove") && !r.boolean("remove", remove)) ||
        !take_rule(r, false, rule) || !r.done())
        return Outcome::Refused;
    if (remove && (r.has("if") || r.has("from")))
        return r.refused("a breakpoint taken away has no if nor from");
    if (remove ? !remove_breakpoint(address) : !add_breakpoint(address, rule))
        return r.refused(remove ? "no breakpoint there" : "16 breakpoints are set already");
    a.add("breakpoints", std::vector<int64_t>(breakpoints().begin(), breakpoints().end()));
    a.add_json("list", breakpoints_json());
    return Outcome::Answered;
}

Outcome watch_request(Request& r, Answer& a) {
    uint16_t first, last;
    std::string access = "both";
    PointRule rule;
    if (!r.address("address", first)) return Outcome::Refused;
    last = first;
    if ((r.has("end") && !r.address("end", last)) ||
        (r.has("access") && !r.string("access", access)) || !take_rule(r, true, rule) || !r.done())
        return Outcome::Refused;
    const uint8_t kind = access == "read"    ? WATCH_READ
                         : access == "write" ? WATCH_WRITE
                         : access == "both"  ? WATCH_BOTH
                                             : 0;
    if (!kind) return r.refused("access is \"read\", \"write\" or \"both\"");
    if (!add_watchpoint(first, last, kind, rule))
        return r.refused("16 watchpoints are set already");
    a.add("watchpoints", static_cast<int64_t>(watchpoints().size()));
    a.add_json("list", watchpoints_json());
    return Outcome::Answered;
}

Outcome points_request(Request& r, Answer& a) {
    if (!r.done()) return Outcome::Refused;
    a.add_json("breakpoints", breakpoints_json());
    a.add_json("watchpoints", watchpoints_json());
    return Outcome::Answered;
}

Outcome clear_request(Request& r, Answer&) { return plainly(r, clear_breakpoints); }

Outcome screenshot_request(Request& r, Answer& a) {
    std::string name, error;
    if (r.has("file")) {
        if (!r.file_name("file", name) || !r.done()) return Outcome::Refused;
        if (const int e = write_screenshot(name.c_str()))
            return r.refused(name + ": " + std::strerror(e));
    } else {
        if (!r.done()) return Outcome::Refused;
        if (!take_screenshot(name, error)) return r.refused(error);
    }
    a.add("file", name);
    return Outcome::Answered;
}

Outcome state_request(Request& r, Answer& a, bool saving) {
    std::string name = STATE_FILE;
    if ((r.has("file") && !r.file_name("file", name)) || !r.done()) return Outcome::Refused;
    const StateStatus status = saving ? save_state(name.c_str()) : load_state(name.c_str());
    if (status != StateStatus::Done && status != StateStatus::OtherTape)
        return r.refused(state_message(status, saving, name.c_str()));
    a.add("file", name);
    if (status == StateStatus::OtherTape) a.add_json("rewound", "true");
    return Outcome::Answered;
}
Outcome save_request(Request& r, Answer& a) { return state_request(r, a, true); }
Outcome load_request(Request& r, Answer& a) { return state_request(r, a, false); }

Outcome pause_request(Request& r, Answer&) {
    return plainly(r, [] { set_paused(true); });
}
Outcome continue_request(Request& r, Answer&) {
    return plainly(r, [] { set_paused(false); });
}

Outcome speed_request(Request& r, Answer&) {
    bool full;
    if (!r.boolean("full", full) || !r.done()) return Outcome::Refused;
    exact = full ? 0 : -1;
    return Outcome::Answered;
}

Outcome trace_request(Request& r, Answer& a) {
    if (!r.has("file")) {
        if (!r.done()) return Outcome::Refused;
        // The last write may fail here: the answer tells, with the whole
        // lines the file holds.
        stop_trace();
        a.add("lines", static_cast<int64_t>(trace_lines()));
        return trace_error().empty() ? Outcome::Answered : r.refused(trace_error());
    }
    std::string name, error;
    if (!r.file_name("file", name) || !r.done()) return Outcome::Refused;
    if (!start_trace(name, error)) return r.refused(error);
    return Outcome::Answered;
}

Outcome quit_request(Request& r, Answer&) {
    return plainly(r, [] { host.quit = true; });
}

struct Command {
    const char* name;
    Outcome (*handle)(Request&, Answer&);
};
const Command COMMANDS[] = {
    {"insert", insert_request},       {"rewind", rewind_request},
    {"binary", binary_request},       {"cartridge", cartridge_request},
    {"type", type_request},           {"press", press_request},
    {"release", release_request},     {"run", run_request},
    {"read", read_request},           {"write", write_request},
    {"registers", registers_request}, {"break", break_request},
    {"watch", watch_request},         {"clear", clear_request},
    {"points", points_request},       {"screenshot", screenshot_request},
    {"save", save_request},           {"load", load_request},
    {"pause", pause_request},         {"continue", continue_request},
    {"speed", speed_request},         {"trace", trace_request},
    {"quit", quit_request},
};

// ---- The connection ----

void send(const std::string& text) { host.output += text; }

// The request's id as it came, for its answer; empty for none.
std::string id_of(const JsonObject& object) {
    for (const auto& [name, value] : object) {
        if (name != "id") continue;
        if (value.kind == JsonValue::Kind::Integer) return std::to_string(value.integer);
        if (value.kind == JsonValue::Kind::String) return json_quote(value.string);
    }
    return "";
}

void handle(const std::string& line) {
    JsonObject object;
    std::string error;
    if (!parse_json_object(line, object, error)) {
        send(error_answer("not a JSON object: " + error, ""));
        return;
    }
    Request request(object);
    const std::string id = id_of(object);
    std::string name;
    if (request.has("id")) {
        request.pass("id");
        if (id.empty()) {
            send(error_answer("id is a whole number or a string", ""));
            return;
        }
    }
    if (!request.string("cmd", name)) {
        send(error_answer(request.error(), id));
        return;
    }
    for (const Command& c : COMMANDS) {
        if (name != c.name) continue;
        Answer answer;
        switch (c.handle(request, answer)) {
        case Outcome::Answered: send(answer.finish(id)); break;
        case Outcome::Refused: send(answer.refuse(request.error(), id)); break;
        case Outcome::Waits: host.run.id = id; break;
        }
        return;
    }
    send(error_answer("no request \"" + name + "\"", id));
}

void end_run(bool stopped) {
    end_go(GO_TOOL);
    if (stopped || host.run.was_paused) set_paused(true);
    host.run = ControlHost::Run{};
}

void drop_client() {
    platform::close_local(host.client);
    host.client = -1;
    host.input.clear();
    host.output.clear();
    host.skipping = false;
    host.finished = false;
    // Its keys let go, its run left where it stands.
    let_go_all(KeySource::Socket);
    if (host.run.under_way) end_run(false);
}

bool output_full() { return host.output.size() > CONTROL_OUTPUT_LIMIT; }

void refuse_long_line() {
    send(
        error_answer("a request longer than " + std::to_string(CONTROL_LINE_LIMIT) + " bytes", ""));
}

// Cuts the whole lines of the input and answers each, up to a run, and
// while the answers the client has not taken are within their bound.
void answer_lines() {
    while (!host.run.under_way && !host.quit && !output_full()) {
        const size_t end = host.input.find('\n');
        if (end == std::string::npos) {
            // A line past the limit is refused once; the rest of it is dropped as it comes.
            if (host.skipping) {
                host.input.clear();
            } else if (host.input.size() > CONTROL_LINE_LIMIT) {
                refuse_long_line();
                host.skipping = true;
                host.input.clear();
            }
            break;
        }
        std::string line = host.input.substr(0, end);
        host.input.erase(0, end + 1);
        if (host.skipping) {
            host.skipping = false;
            continue;
        }
        if (line.size() > CONTROL_LINE_LIMIT) {
            refuse_long_line();
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        handle(line);
    }
}

// Sends what the client takes; false when it has gone.
bool flush_output() {
    while (!host.output.empty()) {
        const long sent =
            platform::write_local(host.client, host.output.data(), host.output.size());
        if (sent < 0) return false;
        if (sent == 0) break;
        host.output.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

// Every request the client sent is answered, and every answer sent.
bool all_answered() {
    return !host.run.under_way && host.output.empty() && host.input.find('\n') == std::string::npos;
}

// Reads what the client sent and answers it. Requests behind a run wait for
// it, and all wait while the client leaves its answers unread past their
// bound: the socket keeps the rest. A client that has sent all it will send
// is let go once answered, one that has gone once what it sent is read.
void serve_client() {
    char buffer[16384];
    bool open = flush_output();
    for (size_t read_now = 0; open && !host.finished && read_now < READ_PER_POLL;) {
        if ((host.run.under_way && host.input.size() > CONTROL_LINE_LIMIT) || output_full()) break;
        const long got = platform::read_local(host.client, buffer, sizeof buffer);
        if (got == 0) break;
        if (got == platform::LOCAL_END) {
            host.finished = true;
            break;
        }
        if (got < 0) {
            open = false;
            break;
        }
        host.input.append(buffer, static_cast<size_t>(got));
        read_now += static_cast<size_t>(got);
        answer_lines();
        open = flush_output();
    }
    if (open) {
        answer_lines();
        open = flush_output();
    }
    if (!open || platform::local_hung_up(host.client) || (host.finished && all_answered()))
        drop_client();
}

} // namespace

bool open_control(const std::string& path, std::string& error) {
    close_control();
    return platform::listen_local(path, host.listener, error);
}

void close_control() {
    if (host.client >= 0) {
        if (host.run.under_way) send(error_answer("the program is ending", host.run.id));
        flush_output();
        drop_client();
    }
    platform::close_listener(host.listener);
    host = ControlHost{};
}

void serve_control() {
    if (host.listener.descriptor < 0) return;
    // The client first, so that one that has gone frees its place for the next.
    if (host.client >= 0) serve_client();
    for (int incoming; (incoming = platform::accept_local(host.listener)) >= 0;) {
        if (host.client >= 0 && platform::local_hung_up(host.client)) serve_client();
        if (host.client < 0) {
            host.client = incoming;
            serve_client();
            continue;
        }
        platform::write_local(incoming, BUSY, std::strlen(BUSY));
        platform::close_local(incoming);
    }
}

void control_frame_ended() {
    if (!host.run.under_way) return;
    ++host.run.frames_run;
    if (--host.run.frames_left > 0) return;
    Answer answer;
    answer.add("frames", host.run.frames_run);
    send(answer.finish(host.run.id));
    end_run(false);
}

bool control_run_under_way() { return host.run.under_way; }

void control_stopped() {
    const DebugStop& stop = last_stop();
    Answer answer;
    answer.add("frames", host.run.frames_run);
    std::string json = "{\"reason\":";
    json += stop.cause == StopCause::Breakpoint ? "\"breakpoint\"" : "\"watchpoint\"";
    json += ",\"number\":" + std::to_string(stop.number);
    json += ",\"pc\":" + std::to_string(stop.pc);
    json += ",\"hits\":" + std::to_string(stop.hits);
    if (stop.cause == StopCause::Watchpoint) {
        json += ",\"address\":" + std::to_string(stop.address);
        json += std::string(",\"access\":") + (stop.write ? "\"write\"" : "\"read\"");
        json += ",\"value\":" + std::to_string(stop.value);
        json += std::string(",\"interrupt\":") + (stop.interrupt ? "true" : "false");
    }
    json += ",\"text\":" + json_quote(stop_text(stop)) + "}";
    answer.add_json("stop", json);
    send(answer.finish(host.run.id));
    end_run(true);
}

bool control_quit_requested() { return host.quit; }
