// Type-in: each character becomes the press and release of its MO5 key
// through the key map, held by type-in's own hand beside the user's keys
// (machine/arbiter.h), so the ROM reads it by its own scan of the keyboard
// matrix.
#include "machine/typein.h"

#include <array>
#include <cstdio>
#include <deque>
#include <vector>

#include "hardware/keyb.h"
#include "machine/arbiter.h"
#include "platform/files.h"
#include "util/utf8.h"

namespace {

// The character of each MO5 key number, alone and with SHIFT, as the keys are
// marked: letters come as capitals, SHIFT gives the small ones and the signs
// above the digits. 0 = a key that gives no character of its own.
constexpr char PLAIN[] = "N\0JHUY76"
                         ",\0KGIT85"
                         ".\0LFOR94"
                         "@\0MDPE03"
                         " \0BS*Z-2"
                         "X\0VQ/A+1"
                         "W\0C\0\0\0\0\0"
                         "\0\0\0\0\0\0\0\0";
constexpr char SHIFTED[] = "n\0jhuy'&"
                           "<\0kgit(%"
                           ">\0lfor)$"
                           "^\0mdpe_#"
                           " \0bs:z=\""
                           "x\0vq?a;!"
                           "w\0c\0\0\0\0\0"
                           "\0\0\0\0\0\0\0\0";
constexpr int MO5_KEYS = 64;
static_assert(sizeof(PLAIN) == MO5_KEYS + 1 && sizeof(SHIFTED) == MO5_KEYS + 1,
              "one character per key number");

constexpr uint8_t ENTRY_ENT = 0x68;

using Phase = TypingPhase;
TypeInHost& state = machine_session.typing;

uint8_t code_of(uint8_t entry) { return static_cast<uint8_t>(ftable[entry] & 0xFF); }

void press(uint8_t code) {
    if (!source_holds(KeySource::TypeIn, code)) hold_key(KeySource::TypeIn, code, true);
}

void release_all() { let_go_all(KeySource::TypeIn); }

} // namespace

bool key_for_character(char32_t c, TypedKey& key) {
    if (c == '\n') {
        key = TypedKey{ENTRY_ENT, NO_MODIFIER};
        return true;
    }
    // A control character is CNT with its letter, as on the MO5; ENTRÉE and
    // the line ends are handled above.
    if (c >= 1 && c <= 26) {
        if (!key_for_character(c + 'A' - 1, key)) return false;
        key.modifier = ENTRY_CNT;
        return true;
    }
    if (c < ' ' || c > '~') return false;
    for (int number = 0; number < MO5_KEYS; ++number) {
        const uint8_t entry = static_cast<uint8_t>(number * 2);
        if (PLAIN[number] == static_cast<char>(c)) {
            key = TypedKey{entry, NO_MODIFIER};
            return true;
        }
    }
    for (int number = 0; number < MO5_KEYS; ++number) {
        if (SHIFTED[number] == static_cast<char>(c)) {
            key = TypedKey{static_cast<uint8_t>(number * 2), ENTRY_SHIFT};
            return true;
        }
    }
    return false;
}

char32_t mo5_key_character(int number, bool shifted) {
    if (number < 0 || number >= MO5_KEYS) return 0;
    return static_cast<unsigned char>((shifted ? SHIFTED : PLAIN)[number]);
}

int type_text(const std::string& utf8) {
    int skipped = 0;
    const std::vector<char32_t> text = code_points(utf8);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            c = '\n';
        }
        TypedKey key;
        if (key_for_character(c, key))
            state.keys.push_back(key);
        else
            ++skipped;
    }
    state.skipped += skipped;
    return skipped;
}

int type_text_after(const std::string& utf8, int frames) {
    if (!typing()) state.frames_left = frames;
    return type_text(utf8);
}

bool type_file(const char* path, int& skipped, std::string& error) {
    int open_error = 0;
    FILE* file = platform::open_regular_file(path, platform::FileAccess::Read, open_error);
    if (!file) {
        error = platform::file_error_text(open_error);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (text.size() > static_cast<size_t>(TYPE_FILE_LIMIT)) break;
    }
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        error = "it cannot be read";
        return false;
    }
    if (text.size() > static_cast<size_t>(TYPE_FILE_LIMIT)) {
        error = "it is larger than 1 MB";
        return false;
    }
    skipped = type_text_after(text, TYPE_START_FRAMES);
    return true;
}

bool typing() { return !state.keys.empty() || state.phase != Phase::Idle; }

size_t typing_left() { return state.keys.size(); }

void type_frame() {
    if (state.frames_left > 0 && --state.frames_left > 0) return;
    switch (state.phase) {
    case Phase::Idle:
    case Phase::Gap:
        state.phase = Phase::Idle;
        // Not beside the user's own keys: a SHIFT still held from
        // Shift+Insert would change what is typed.
        if (user_holds_mo5_key()) break;
        // A character whose key (or modifier) the key map leaves without a
        // PC key cannot be typed: skipped, the next one goes on at once.
        while (!state.keys.empty()) {
            const TypedKey key = state.keys.front();
            state.keys.pop_front();
            if (code_of(key.entry) == 0 ||
                (key.modifier != NO_MODIFIER && code_of(key.modifier) == 0)) {
                ++state.skipped;
                continue;
            }
            state.current = key;
            if (key.modifier != NO_MODIFIER) {
                press(code_of(key.modifier));
                state.phase = Phase::Modifier;
                state.frames_left = 1;
            } else {
                press(code_of(key.entry));
                state.phase = Phase::Held;
                state.frames_left = TYPE_HOLD_FRAMES;
            }
            break;
        }
        break;
    case Phase::Modifier:
        press(code_of(state.current.entry));
        state.phase = Phase::Held;
        state.frames_left = TYPE_HOLD_FRAMES;
        break;
    case Phase::Held:
        release_all();
        state.phase = Phase::Gap;
        state.frames_left =
            state.current.entry == ENTRY_ENT ? TYPE_LINE_GAP_FRAMES : TYPE_GAP_FRAMES;
        break;
    }
}

void stop_typing() {
    release_all();
    state.keys.clear();
    state.phase = Phase::Idle;
    state.frames_left = 0;
}

int typed_skipped() { return state.skipped; }

void reset_typein() { state = TypeInHost{}; }
