// The keyboard guide: the MO5's keys in their rows, each above the PC key
// (or, by character, the characters) that plays it, from ftable and the
// joysticks' keys as they stand.
#include "frontend/keyboard_guide.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/keyboard_mode.h"
#include "machine/machine.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/video.h"
#include "ui/cp437.h"
#include "ui/toolbox.h"

namespace {

// One MO5 key in its row: its ftable entry, the cells it takes (its cap one
// less), and its legend (code page 437) when it is not the key's own
// character.
struct GuideKey {
    // Index into ftable, whose low byte is the PC key's code. Half of it is the key number
    // mo5_key_character takes: 0x2E is looked up there as 0x17.
    uint8_t entry;
    // In text cells, the blank one after the cap included.
    int width;
    // Null takes the key's unshifted character instead.
    const char* legend;
};
struct GuideRow {
    // Where the first cap starts; the others follow by the widths before them. The top row starts
    // at 5 with fourteen keys of 5 cells, so its last cap starts at 70 and ends at 73.
    int column;
    std::initializer_list<GuideKey> keys;
};

// The MO5 keyboard, row by row, as the key map places its keys under the
// PC's.
const GuideRow ROWS[] = {
    {5,
     {{0x6E, 5, "STOP"},
      {0x5E, 5, nullptr},
      {0x4E, 5, nullptr},
      {0x3E, 5, nullptr},
      {0x2E, 5, nullptr},
      {0x1E, 5, nullptr},
      {0x0E, 5, nullptr},
      {0x0C, 5, nullptr},
      {0x1C, 5, nullptr},
      {0x2C, 5, nullptr},
      {0x3C, 5, nullptr},
      {0x4C, 5, nullptr},
      {0x5C, 5, nullptr},
      {0x6C, 5, "ACC"}}},
    {5,
     {{0x6A, 7, "CNT"},
      {0x5A, 5, nullptr},
      {0x4A, 5, nullptr},
      {0x3A, 5, nullptr},
      {0x2A, 5, nullptr},
      {0x1A, 5, nullptr},
      {0x0A, 5, nullptr},
      {0x08, 5, nullptr},
      {0x18, 5, nullptr},
      {0x28, 5, nullptr},
      {0x38, 5, nullptr},
      {0x48, 5, nullptr}}},
    {13,
     {{0x56, 5, nullptr},
      {0x46, 5, nullptr},
      {0x36, 5, nullptr},
      {0x26, 5, nullptr},
      {0x16, 5, nullptr},
      {0x06, 5, nullptr},
      {0x04, 5, nullptr},
      {0x14, 5, nullptr},
      {0x24, 5, nullptr},
      {0x34, 5, nullptr},
      {0x68, 6, "ENT"}}},
    {3,
     {{0x70, 8, "SHIFT"},
      {0x60, 5, nullptr},
      {0x50, 5, nullptr},
      {0x64, 5, nullptr},
      {0x54, 5, nullptr},
      {0x44, 5, nullptr},
      {0x00, 5, nullptr},
      {0x10, 5, nullptr},
      {0x20, 5, nullptr},
      {0x30, 5, nullptr},
      {0x58, 5, nullptr},
      {0x72, 7, "BASIC"}}},
    {10,
     {{0x40, 12, "space"},
      {0x62, 5, "\x18"},
      {0x42, 5, "\x19"},
      {0x52, 5, "\x1B"},
      {0x32, 5, "\x1A"},
      {0x12, 5, "INS"},
      {0x02, 5, "EFF"},
      {0x22, 5, "k17"},
      {0x66, 5, "k51"}}},
};
// Five rows of keys start at 4, 7, 10, 13 and 16, each with its label one line below, the last on
// 17. One more row would start at 19, where the joysticks are drawn.
constexpr int FIRST_KEY_ROW = 4;
constexpr int ROW_STEP = 3;

// The names of the PC keys that type no character, by key code.
const std::pair<uint8_t, const char*> KEY_NAMES[] = {
    {0x01, "Esc"},  {0x0E, "Bksp"}, {0x0F, "Tab"},  {0x1C, "Ent"},  {0x1D, "Ctrl"}, {0x2A, "LSh"},
    {0x36, "RSh"},  {0x38, "Alt"},  {0x39, "Spc"},  {0x3A, "Caps"}, {0x3B, "F1"},   {0x3C, "F2"},
    {0x3D, "F3"},   {0x3E, "F4"},   {0x3F, "F5"},   {0x40, "F6"},   {0x41, "F7"},   {0x42, "F8"},
    {0x43, "F9"},   {0x44, "F10"},  {0x57, "F11"},  {0x58, "F12"},  {0x45, "Num"},  {0x46, "Scrl"},
    {0x37, "Kp*"},  {0x47, "Kp7"},  {0x48, "Kp8"},  {0x49, "Kp9"},  {0x4A, "Kp-"},  {0x4B, "Kp4"},
    {0x4C, "Kp5"},  {0x4D, "Kp6"},  {0x4E, "Kp+"},  {0x4F, "Kp1"},  {0x50, "Kp2"},  {0x51, "Kp3"},
    {0x52, "Kp0"},  {0x53, "Kp."},  {0x9C, "KpEn"}, {0xB5, "Kp/"},  {0x9D, "RCtl"}, {0xB8, "AltG"},
    {0xB7, "PrSc"}, {0xC5, "Paus"}, {0xC7, "Home"}, {0xC8, "Up"},   {0xC9, "PgUp"}, {0xCB, "Left"},
    {0xCD, "Rght"}, {0xCF, "End"},  {0xD0, "Down"}, {0xD1, "PgDn"}, {0xD2, "Ins"},  {0xD3, "Del"},
    {0xDB, "Win"},  {0xDC, "RWin"}, {0xDD, "Menu"},
};

// Every key of the window's own, so that none has to be guessed.
constexpr const char* HOST_KEYS[] = {
    "Esc menu  F1/F2 full/exact speed  F3 debugger  F4 this guide  Home rewind",
    "Shift+F4 keys by position/by character  F5/F6 normal/protected tape",
    "F7/F8 warm/cold reset  F9/F10 save/load state  PgUp/PgDn slot  F11 sound",
    "F12 screenshot  Pause  Shift+Ins types the clipboard  Alt+Enter full screen",
};

// A character as its code page 437 byte; empty when the page lacks it.
std::string cp437_of(char32_t c) {
    // A negative code means the page has no such character. The result is a single byte, so its
    // size is also its width in cells.
    const int code = ui::cp437_code(c);
    return code < 0 ? std::string() : std::string(1, static_cast<char>(code));
}

// By character, the MO5 key that makes characters is played by typing them:
// its own and SHIFT's. The others play by key position.
std::string label_by_character(uint8_t entry) {
    const uint8_t code = static_cast<uint8_t>(ftable[entry] & 0xFF);
    const char32_t plain = mo5_key_character(entry / 2, false);
    // A key with no PC key assigned, with no character, or the space bar is labelled by its PC
    // key; for code 0 that gives "--".
    if (code == 0 || plain == 0 || plain == ' ') return pc_key_label(code);
    const char32_t shifted = mo5_key_character(entry / 2, true);
    std::string label = cp437_of(plain);
    // The shifted character is added only when it differs: 1 with ! above it reads "1 !", while a
    // key with the same character twice shows it once.
    if (shifted && shifted != plain) label += " " + cp437_of(shifted);
    return label;
}

// At most `width` cells of a text.
std::string cells_of(std::string text, int width) {
    // Counts bytes, which equal cells only because the text is already in code page 437. UTF-8
    // text must be converted before it comes here.
    if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
    return text;
}

void draw_joystick(int row, int number, const std::array<uint8_t, 5>& keys) {
    static const char* const CONTACTS[] = {"up", "down", "left", "right", "fire"};
    std::string line = "Joystick " + std::to_string(number) + ":";
    // The five codes are named by their position, so CONTACTS has to keep the order of joy1 and
    // joy2.
    for (int i = 0; i < 5; ++i)
        line += std::string("   ") + CONTACTS[i] + " " + pc_key_label(keys[i]);
    ui::Print(5, row, cells_of(line, 75), ui::WHITE, ui::BLUE);
}

} // namespace

std::string pc_key_label(uint8_t code) {
    // The order of the tests counts: no key, then the fixed names, then what the host's layout
    // types, and the bare code last.
    if (code == 0) return "--";
    for (const auto& [key, name] : KEY_NAMES)
        if (key == code) return name;
    // Only a to z are raised, to match the letters printed on keys; an accented letter stays as
    // the layout gives it.
    char32_t c = platform::key_character(code);
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    if (c != 0 && ui::cp437_code(c) >= 0) return cp437_of(c);
    char hex[8];
    // For a key with neither a name nor a character the page can show: code 0x7E would read "x7E".
    std::snprintf(hex, sizeof hex, "x%02X", code);
    return hex;
}

void draw_keyboard_guide() {
    const bool by_character = keyboard_mode() == KeyboardMode::Character;
    ui::New_Screen(' ', ui::WHITE, ui::BLUE);
    ui::Print(3, 1,
              ui::cp437(by_character
                            ? "The MO5 keyboard by character: type what a key shows (Shift+F4: "
                              "by position)"
                            : "The MO5 keyboard, by key position: under each key, the PC key "
                              "that plays it"),
              ui::YELLOW, ui::BLUE);
    ui::Print(3, 2,
              ui::cp437(by_character ? "Keys without a character play by key position."
                                     : "(Shift+F4: by the character the PC key types)"),
              ui::LIGHT_CYAN, ui::BLUE);
    int row = FIRST_KEY_ROW;
    for (const GuideRow& keys : ROWS) {
        int column = keys.column;
        for (const GuideKey& key : keys.keys) {
            // One cell is left as the gap between caps. A width of 5 leaves 4 cells, just enough
            // for the longest entries of KEY_NAMES; a longer name would be cut.
            const int cap = key.width - 1;
            std::string legend =
                key.legend ? key.legend : cp437_of(mo5_key_character(key.entry / 2, false));
            // Padding draws the grey cap at its full width even for one character, and a key whose
            // character the page lacks still gets a blank cap.
            legend.resize(static_cast<size_t>(cap), ' ');
            ui::Print(column, row, legend.substr(0, static_cast<size_t>(cap)), ui::BLACK,
                      ui::LIGHT_GREY);
            const std::string label =
                by_character ? label_by_character(key.entry)
                             : pc_key_label(static_cast<uint8_t>(ftable[key.entry] & 0xFF));
            ui::Print(column, row + 1, cells_of(label, cap), ui::YELLOW, ui::BLUE);
            column += key.width;
        }
        row += ROW_STEP;
    }
    draw_joystick(19, 1, joy1);
    draw_joystick(20, 2, joy2);
    for (int i = 0; i < 4; ++i) ui::Print(5, 21 + i, ui::cp437(HOST_KEYS[i]), ui::WHITE, ui::BLUE);
    ui::Print(3, 25, ui::cp437("Any key goes back to the MO5."), ui::LIGHT_CYAN, ui::BLUE);
}

void show_keyboard_guide(bool paused) {
    // The emulation is left before the screen is copied, and the copy is made before anything is
    // drawn, so that the text screen, the cursor's place and its shape can be put back before the
    // emulation resumes.
    suspend_emulation();
    const ui::ScreenCopy screen;
    int column = 1, row = 1;
    platform::cursor(column, row);
    const uint16_t shape = ui::Get_Cursor();
    ui::Set_Cursor(0x2000); // hidden
    draw_keyboard_guide();
    // An extended key comes as 0 and its scan code.
    if (platform::read_key() == 0) platform::read_key();
    screen.show();
    ui::Set_Cursor(shape);
    platform::set_cursor(column, row);
    resume_emulation();
    // Has to come after resume_emulation, so that a machine paused before the guide is still
    // paused after it.
    if (paused) SYNC_Unset();
}

std::string keyboard_explained_title() {
    // On one line, for places such as a title; the picture's form below breaks at the same point,
    // and refresh_overlay converts each of its lines apart.
    return std::string(KEYS_BY_POSITION) + " \u2014 " + KEYS_HOW;
}

std::string keyboard_explained_picture() { return std::string(KEYS_BY_POSITION) + "\n" + KEYS_HOW; }

bool french_layout() {
    constexpr uint8_t US_Q = 0x10;
    // Tests a single key: the one that types q on a US layout types a on a French one. Any layout
    // with a there counts as French.
    return platform::key_character(US_Q) == 'a';
}

bool keyboard_to_explain(bool first_start, bool by_character, bool mode_given) {
    // Nothing is explained when playing by character or when a mode was asked for. Otherwise a
    // French layout gets it at the first start only, any other layout at every start.
    return !by_character && !mode_given && (first_start || !french_layout());
}

bool key_code_by_name(const std::string& name, uint8_t& code) {
    // Compares whole names without regard to case. The casts are needed because tolower is
    // undefined for negative values.
    const auto same = [](const std::string& a, const char* b) {
        if (a.size() != std::strlen(b)) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    // Names come before hexadecimal codes, which matters for F1 to F9, as they are valid as both:
    // "F1" gives 0x3B, not 0xF1.
    for (const auto& [key, label] : KEY_NAMES)
        if (same(name, label)) {
            code = key;
            return true;
        }
    // Exactly two hexadecimal digits, so stoi below cannot throw and the value fits a byte.
    if (name.size() != 2 || !std::isxdigit(static_cast<unsigned char>(name[0])) ||
        !std::isxdigit(static_cast<unsigned char>(name[1])))
        return false;
    code = static_cast<uint8_t>(std::stoi(name, nullptr, 16));
    // "00" is refused because 0 stands for no key, though code has been set to 0 by then. The
    // other refusals leave code as it was.
    return code != 0;
}
