// Keyboard state, key map and joysticks: the PC keys and the pads' contacts
// the machine holds turned into what the MO5 reads from its two PIAs.
#include "hardware/keyb.h"

#include <algorithm>
#include <cstdio>

#include "hardware/hardware_host.h"
#include "hardware/pia.h"
#include "platform/files.h"

namespace {

struct MapEntry {
    uint8_t entry, code;
};

// By key position: the PC key in the place of each MO5 key on a US layout.
constexpr MapEntry DEFAULT_MAP[] = {
    {0x00, 0x31}, {0x02, 0x53}, {0x04, 0x24}, {0x06, 0x23}, {0x08, 0x16}, {0x0A, 0x15},
    {0x0C, 0x08}, {0x0E, 0x07}, {0x10, 0x32}, {0x12, 0x52}, {0x14, 0x25}, {0x16, 0x22},
    {0x18, 0x17}, {0x1A, 0x14}, {0x1C, 0x09}, {0x1E, 0x06}, {0x20, 0x33}, {0x24, 0x26},
    {0x26, 0x21}, {0x28, 0x18}, {0x2A, 0x13}, {0x2C, 0x0A}, {0x2E, 0x05}, {0x30, 0x34},
    {0x32, 0xCD}, {0x34, 0x27}, {0x36, 0x20}, {0x38, 0x19}, {0x3A, 0x12}, {0x3C, 0x0B},
    {0x3E, 0x04}, {0x40, 0x39}, {0x42, 0xD0}, {0x44, 0x30}, {0x46, 0x1F}, {0x48, 0x1A},
    {0x4A, 0x11}, {0x4C, 0x0C}, {0x4E, 0x03}, {0x50, 0x2D}, {0x52, 0xCB}, {0x54, 0x2F},
    {0x56, 0x1E}, {0x58, 0x35}, {0x5A, 0x10}, {0x5C, 0x0D}, {0x5E, 0x02}, {0x60, 0x2C},
    {0x62, 0xC8}, {0x64, 0x2E}, {0x66, 0x1C}, {0x68, 0x1C}, {0x6A, 0x0F}, {0x6C, 0x0E},
    {0x6E, 0x29}, {0x70, 0x2A}, {0x72, 0x36},
};

// The numeric keypad: 5 2 1 3 Enter, and / 8 7 9 +.
constexpr std::array<uint8_t, 5> DEFAULT_JOY1 = {0x4C, 0x50, 0x4F, 0x51, 0x9C};
constexpr std::array<uint8_t, 5> DEFAULT_JOY2 = {0xB5, 0x48, 0x47, 0x49, 0x4E};

void default_map() {
    ftable.fill(0);
    for (const MapEntry& e : DEFAULT_MAP) ftable[e.entry] = e.code;
    joy1 = DEFAULT_JOY1;
    joy2 = DEFAULT_JOY2;
}

// Contacts are closed (0) while their key is down or a pad holds them.
inline uint16_t open_bit(uint8_t code, bool pad_holds, int bit) {
    return KEYstate[code] || pad_holds ? 0 : (1 << bit);
}

// ---- "remap.key" ----

// A whole key map is a few hundred bytes: past this, a huge "remap.key" is
// not read further.
constexpr long KEY_MAP_LIMIT = 1 << 20;

// A reader of the file as "%x %x\n" reads it (blanks and line ends before a
// number, an optional sign and 0x), but with no undefined corner: a number
// too large for 32 bits makes its entry malformed.
class KeyMapReader {
  public:
    enum class Number {
        Read,      // a whole number, ended by a blank, a line end or the file's end
        Missing,   // no number starts here: what stopped the search is read again
        Malformed, // a number begun but not whole ("0x", "2g", too large)
    };

    explicit KeyMapReader(FILE* file) : file_(file) {}

    int next() {
        if (read_ >= KEY_MAP_LIMIT) return EOF;
        ++read_;
        return std::fgetc(file_);
    }

    // line_crossed tells whether a line end came before what was found.
    Number number(uint32_t& value, bool& line_crossed) {
        int c = next();
        line_crossed = false;
        while (blank(c)) {
            line_crossed = line_crossed || c == '\n';
            c = next();
        }
        const bool negative = c == '-';
        if (c == '+' || c == '-') {
            c = next();
            if (digit(c) < 0) return malformed(c);
        } else if (digit(c) < 0) {
            put_back(c);
            return Number::Missing;
        }
        if (c == '0') {
            c = next();
            if (c == 'x' || c == 'X') {
                c = next();
                if (digit(c) < 0) return malformed(c);
            }
        }
        uint64_t v = 0;
        for (int d; (d = digit(c)) >= 0; c = next()) {
            v = (v << 4) | static_cast<uint64_t>(d);
            if (v > 0xFFFFFFFFu) return malformed(c);
        }
        if (c != EOF && !blank(c)) return malformed(c);
        put_back(c);
        value = static_cast<uint32_t>(negative ? (0x100000000u - v) : v);
        return Number::Read;
    }

    // The rest of a malformed entry: up to its line end, which is read again.
    void skip_line() {
        int c = next();
        while (c != EOF && c != '\n') c = next();
        put_back(c);
    }

  private:
    static bool blank(int c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    static int digit(int c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    void put_back(int c) {
        if (c == EOF) return;
        std::ungetc(c, file_);
        --read_;
    }
    // The byte that broke the number may be the line end: skip_line sees it.
    Number malformed(int c) {
        put_back(c);
        return Number::Malformed;
    }
    FILE* file_;
    long read_ = 0;
};

// Reads the two numbers of an entry whose letter was just read. An entry
// that is not whole is passed over to its line end, so that no piece of it
// ("0x22" read as 0 then "x22") is ever taken for another entry. A number
// missing after a line end ends the entry there: the next line stays whole.
bool read_entry(KeyMapReader& reader, uint32_t& index, uint32_t& code) {
    using Number = KeyMapReader::Number;
    for (uint32_t* value : {&index, &code}) {
        bool line_crossed = false;
        const Number n = reader.number(*value, line_crossed);
        if (n == Number::Read) continue;
        if (n == Number::Malformed || !line_crossed) reader.skip_line();
        return false;
    }
    return true;
}

} // namespace

bool apply_key_map(const char* path) {
    // A FIFO or a device is no key map: refused without waiting on it.
    int error = 0;
    FILE* file = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!file) return false;
    KeyMapReader reader(file);
    for (int c; (c = reader.next()) != EOF;) {
        if (c != 'K' && c != '1' && c != '2') continue; // free text between entries
        uint32_t index = 0, code = 0;
        if (!read_entry(reader, index, code)) continue;
        const uint8_t key = static_cast<uint8_t>(code & 0xFF);
        if (c == 'K') {
            if (index < ftable.size()) ftable[index] = key;
        } else if (index < 5) {
            (c == '1' ? joy1 : joy2)[index] = key;
        }
    }
    std::fclose(file);
    return true;
}

void setup_fkey() {
    default_map();
    apply_key_map(hardware_host.key_map_file.c_str());
}

void set_key_map_file(const std::string& path) { hardware_host.key_map_file = path; }

void refresh_answers() {
    pia_keyboard_line((keyboard_answer(ORB) & 0x80) == 0);
    // A contact is closed when its key or the joystick's pad says so.
    const JoystickContacts& pad1 = hardware_host.pads[0];
    const JoystickContacts& pad2 = hardware_host.pads[1];
    uint16_t port_a = 0;
    for (int i = 0; i < 4; ++i)
        port_a |= open_bit(joy1[i], pad1[i], i) | open_bit(joy2[i], pad2[i], i + 4);
    pia_joystick_lines(port_a, open_bit(joy1[JOYSTICK_FIRE], pad1[JOYSTICK_FIRE], 6) |
                                   open_bit(joy2[JOYSTICK_FIRE], pad2[JOYSTICK_FIRE], 7));
    const auto any = [](const JoystickContacts& pad) {
        return std::any_of(pad.begin(), pad.end(), [](bool held) { return held; });
    };
    hardware_host.pad_contacts_shown = any(pad1) || any(pad2);
}

void set_key_held(uint8_t code, bool held) {
    KEYstate[code] = held ? 0xFFFF : 0;
    if (held) hardware_host.pressed_since_look[code] = true;
    refresh_answers();
}

void set_pad_contacts(const std::array<JoystickContacts, 2>& pads) { hardware_host.pads = pads; }

bool pad_contacts_shown() { return hardware_host.pad_contacts_shown; }

bool key_down_or_tapped(uint8_t code) {
    return KEYstate[code] != 0 || hardware_host.pressed_since_look[code];
}

void end_key_look() { hardware_host.pressed_since_look.fill(false); }

void reset_keyboard() {
    MO5.keyb = KeyboardState{};
    default_map();
}
