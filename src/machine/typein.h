// Type-in: text typed into the MO5 as a person would type it, one key of its
// keyboard at a time (SHIFT or CNT held with it where needed), each held and
// let go long enough for the ROM's scan, paced in emulated frames.
#pragma once

#include <cstdint>
#include <string>

#include "machine/session.h"

// The ROM scans the keyboard once a frame: a key held 3 frames is seen by a
// few scans (well before any repeat), and 3 frames with no key between two
// characters let the scan see the keyboard empty, so a doubled letter is
// typed twice. After ENTRÉE the ROM has a line to handle before it reads on.
inline constexpr int TYPE_HOLD_FRAMES = 3;
inline constexpr int TYPE_GAP_FRAMES = 3;
inline constexpr int TYPE_LINE_GAP_FRAMES = 10;

// The keys that make a character (a Unicode code point; '\n' is ENTRÉE);
// false for a character the MO5 keyboard cannot make.
bool key_for_character(char32_t c, TypedKey& key);
// The character an MO5 key (by its number, 0-63) makes alone or with SHIFT,
// as the key is marked; 0 for a key that makes none of its own.
char32_t mo5_key_character(int number, bool shifted);
// The modifiers' ftable entries.
inline constexpr uint8_t ENTRY_CNT = 0x6A;
inline constexpr uint8_t ENTRY_SHIFT = 0x70;
inline constexpr uint8_t ENTRY_BASIC = 0x72;

// Adds UTF-8 text to what is left to type ("\r\n" and a lone "\r" are one
// ENTRÉE each) and returns how many of its characters the keyboard cannot
// make: they are skipped. Characters whose key the key map leaves without a
// PC key are skipped the same way when their turn comes.
int type_text(const std::string& utf8);
// The same, once `frames` frames have passed: a text given at start-up waits
// for the ROM to have booted.
int type_text_after(const std::string& utf8, int frames);
// --type: frames of booting before the file's text is typed.
inline constexpr int TYPE_START_FRAMES = 150;
// A file to type is read whole, up to this size (hours of typing already).
inline constexpr long TYPE_FILE_LIMIT = 1 << 20;
// Reads a text file and types it once the machine has booted. False, with
// the reason in error, when it cannot be read, is not a regular file or is
// larger than TYPE_FILE_LIMIT; skipped is how many characters the MO5
// keyboard cannot make.
bool type_file(const char* path, int& skipped, std::string& error);
// True while characters are left to type.
bool typing();
// The keys left to type.
size_t typing_left();
// One frame of typing: presses and releases keys as the pace says. Called
// by the frame loop once per frame, before the keys are looked at.
void type_frame();
// Lets go of the keys it holds and drops the rest of the text.
void stop_typing();
// Characters skipped since the last reset.
int typed_skipped();

// Nothing to type and no key held, as at program start.
void reset_typein();
