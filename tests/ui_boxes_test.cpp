// The input side of the toolkit on the headless host: the line editor, the
// mouse button waits, the message and confirmation boxes, the critical-error
// box, the progress bar and the string helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/system.h"
#include "platform/text_input.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "ui/bar.h"
#include "ui/boxes.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui;

namespace {

using BoxTest = ToolkitTest;

// Keys for the line editor: characters (UTF-8; past ASCII they come as the
// host's typed text), and extended keys written as "<L>" Left, "<R>" Right,
// "<D>" Delete.
void type(const std::string& keys) {
    // Everything is queued before the editor runs, since Input returns only once a key, a press or
    // a quit has ended it.
    for (size_t i = 0; i < keys.size(); ++i) {
        // Bytes from 0x80 up belong to a UTF-8 sequence, which must reach the host whole: half a
        // character would be no character at all.
        if (static_cast<unsigned char>(keys[i]) >= 0x80) {
            size_t end = i + 1;
            // Continuation bytes have the form 10xxxxxx, so the mask finds where the character
            // ends. For é (C3 A9), A9 & C0 is 80, and end stops two bytes past the start.
            while (end < keys.size() && (static_cast<unsigned char>(keys[end]) & 0xC0) == 0x80)
                ++end;
            headless::queue_text(keys.substr(i, end - i));
            // One short of the end, because the loop's own ++i makes the last step.
            i = end - 1;
            continue;
        }
        // A '<' without a '>' two places on is typed as itself. Between the brackets, a letter
        // other than L or R gives Delete.
        if (keys[i] == '<' && i + 2 < keys.size() && keys[i + 2] == '>') {
            const char k = keys[i + 1];
            headless::queue_extended_key(k == 'L'   ? SCAN_LEFT
                                         : k == 'R' ? SCAN_RIGHT
                                                    : SCAN_DELETE);
            i += 2;
        } else {
            headless::queue_text_key(static_cast<uint8_t>(keys[i]));
        }
    }
}

TEST_F(BoxTest, InputEditsWithinItsLimits) {
    struct Case {
        const char* name;
        int max_length;
        const char* keys;
        const char* result;
    };
    // The cursor stands on a character, or just past the last one. In "abc<L><L>x" it goes from
    // past c back to b, and x lands after b: "abxc". In "abcd<L><L><D>" it stands on c, which is
    // the one removed: "abd".
    const Case cases[] = {
        {"typed and entered", 8, "abc\r", "abc"},
        {"no sixth character", 5, "abcdefg\r", "abcde"},
        {"backspace", 8, "abc\bd\r", "abd"},
        {"backspace at the start does nothing", 8, "\b\bab\r", "ab"},
        {"insertion goes after the character under the cursor", 8, "abc<L><L>x\r", "abxc"},
        {"delete under the cursor", 8, "abcd<L><L><D>\r", "abd"},
        {"delete at the end does nothing", 8, "ab<D>\r", "ab"},
        {"right stops at the end of the text", 8, "ab<L><R><R><R>c\r", "abc"},
        {"characters outside the accepted ranges", 8, "a\x01~░z\r", "az"},
        {"accented letters are taken in code page 437", 8, "été\r", "\x82t\x82"},
        {"a character the page lacks is dropped", 8, "a€b\r", "ab"},
        {"escape after typing empties", 8, "abc\x1b", ""},
        {"enter on nothing", 8, "\r", ""},
    };
    for (const Case& c : cases) {
        // Not empty at the start, so that the cases expecting "" prove that Input really overwrote
        // it.
        std::string destination = "before";
        type(c.keys);
        EXPECT_EQ(Input(destination, 10, 5, c.max_length, "Nom : ", 0, WHITE, BLUE), 1) << c.name;
        EXPECT_EQ(destination, c.result) << c.name;
        // A quit also ends the editing, so without this check a case whose last key was ignored
        // could pass for a finished one.
        EXPECT_FALSE(platform::quit_requested()) << c.name << ": ended by its own keys";
    }
}

TEST_F(BoxTest, InputDrawsItsFieldWithTheFillerAndRestoresTheCursor) {
    Set_Input_Char(SMALL_SQUARE);
    // An arbitrary shape, different enough to show whether Input puts back what it found.
    Set_Cursor(0x0C0D);
    std::string destination;
    type("abc\b\r");
    Input(destination, 10, 5, 5, "Nom:", 0, WHITE, BLUE);
    EXPECT_EQ(destination, "ab");
    // The prompt takes columns 10-13 and the field the five columns 14-18: two letters and three
    // fillers. Column 19 is read as well, to show that the filler stops at the maximum length.
    EXPECT_EQ(cells_text(10, 5, 10), "Nom:ab■■■ ") << "the removed c is filled again";
    EXPECT_EQ(headless::attribute_at(14, 5), attribute(WHITE, BLUE));
    EXPECT_EQ(Get_Cursor(), 0x0C0D);
    EXPECT_EQ(WhereX(), 16) << "the cursor was left after the text";
}

// The argument after the prompt decides whether a press may end the editing: it is 1 for the press
// here and 0 for the quit.
TEST_F(BoxTest, InputLeftByAPressKeepsTheDestination) {
    std::string destination = "kept";
    type("abc");
    // The press comes 30 pumps later, so the letters are waiting first and there is typed text to
    // throw away.
    headless::queue_mouse(1, 1, BUTTON_LEFT, headless::pumps() + 30);
    Input(destination, 10, 5, 8, "> ", 1, WHITE, BLUE);
    EXPECT_EQ(destination, "kept");
    // The button of the first half is never released, so the second half starts from a reset host.
    headless::reset();
    std::string other = "kept";
    headless::queue_quit(headless::pumps() + 30);
    Input(other, 10, 5, 8, "> ", 0, WHITE, BLUE);
    EXPECT_EQ(other, "") << "a closed window ends the editing as Escape";
}

// Etat_Boutons blocks until the button is up, yet returns the button that was down.
// Etat_Boutons_Immediat reads the state of the moment, hence 0 after the release.
TEST_F(BoxTest, ButtonWaitsEndOnReleaseOrWhenTheWindowCloses) {
    headless::queue_mouse(5, 5, BUTTON_LEFT);
    const uint64_t release = headless::pumps() + 40;
    headless::queue_mouse(5, 5, 0, release);
    EXPECT_EQ(Etat_Boutons(), BUTTON_LEFT);
    EXPECT_GE(headless::pumps(), release) << "returned only after the release";
    EXPECT_EQ(Etat_Boutons_Immediat(), 0);

    headless::queue_mouse(5, 5, BUTTON_RIGHT); // held until the window closes
    headless::queue_quit(headless::pumps() + 40);
    EXPECT_EQ(Etat_Boutons(), BUTTON_RIGHT);
    EXPECT_TRUE(platform::quit_requested());

    headless::reset();
    headless::set_mouse_present(false);
    headless::queue_mouse(5, 5, BUTTON_LEFT);
    EXPECT_EQ(Etat_Boutons_Immediat(), 0) << "no mouse, no buttons";
    EXPECT_EQ(Souris_Presente(), 0);
}

// An extended key is read as a 0 followed by its scan code. Had Wait_Key taken the 0 alone, the
// next read would give the scan code of Down instead of 'n'.
TEST_F(BoxTest, WaitKeyTakesAWholeExtendedKey) {
    headless::queue_extended_key(SCAN_DOWN);
    headless::queue_text_key('n');
    Wait_Key();
    EXPECT_EQ(platform::read_key(), 'n') << "the scan code went with its 0";
    // With no key left in the queue, only the quit can end this second wait.
    headless::queue_quit(headless::pumps() + 30);
    Wait_Key();
    EXPECT_TRUE(platform::quit_requested());
}

TEST_F(BoxTest, ConfirmeAnswersByItsHotKeys) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int answer;
    };
    const Case cases[] = {
        {"O", {'O'}, 1}, {"o", {'o'}, 1},           {"N", {'N'}, 0},
        {"n", {'n'}, 0}, {"Enter on Oui", {13}, 1}, {"Escape does not leave", {27, 'n'}, 0},
    };
    for (const Case& c : cases) {
        Init_Bar_Session();
        // A pattern rather than a blank screen: a cell the box failed to put back would differ
        // from what was there.
        fill_patterned_screen();
        const auto before = screen_bytes();
        for (int key : c.keys) headless::queue_text_key(key);
        EXPECT_EQ(Confirme(cp437("Question"), cp437("Êtes-vous sûr ?"), FRAME_SINGLE, SHADOW_GREY,
                           WHITE, BLUE),
                  c.answer)
            << c.name;
        EXPECT_FALSE(platform::quit_requested()) << c.name;
        EXPECT_EQ(window_count(), 0) << c.name;
        // The box's window and bar are gone; only the help line stays.
        const auto after = screen_bytes();
        // 24 rows of 80 cells, each a character and an attribute byte, make 24 * 160 bytes. Row 25
        // is left out because the help line stays there.
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 160, after.begin())) << c.name;
    }
}

TEST_F(BoxTest, ConfirmeWorksFromTheKeyboardWithoutAMouse) {
    headless::set_mouse_present(false);
    EXPECT_EQ(Souris_Presente(), 0);
    // The box opens with Oui current, so one Right moves to Non and Enter answers 0.
    headless::queue_extended_key(SCAN_RIGHT);
    headless::queue_text_key(KEY_ENTER);
    EXPECT_EQ(Confirme("?", "?", FRAME_SINGLE, SHADOW_NONE, WHITE, BLUE), 0) << "Right, Enter: Non";
    headless::queue_text_key('o');
    EXPECT_EQ(Confirme("?", "?", FRAME_SINGLE, SHADOW_NONE, WHITE, BLUE), 1);
    EXPECT_FALSE(platform::quit_requested());
}

TEST_F(BoxTest, MessageBoxShowsItsWindowTextAndButton) {
    New_Screen(' ', WHITE, BLUE);
    const auto before = screen_bytes();
    const uint64_t now = headless::pumps();
    // The box blocks its caller, so its picture must be taken by schedule: the snapshot at 30
    // pumps, while it is open, and the Enter that closes it at 60.
    snapshot_screen_at(now + 30);
    headless::queue_text_key(KEY_ENTER, now + 60);
    Box_Message(cp437("Titre"), cp437("Le message à lire."), FRAME_SINGLE, SHADOW_GREY, WHITE,
                BLUE);
    EXPECT_EQ(window_count(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 24 * 160, screen_bytes().begin()))
        << "closed by OK, the screen is back";
    // Puts the picture of the open box back on the screen, for the cell checks that follow. The
    // check of the restored screen therefore has to come before it.
    ASSERT_TRUE(restore_snapshot());
    // (5 + 75 - 5) / 2 = 37
    EXPECT_EQ(cells_text(5, 12, 71),
              "┌" + repeated("─", 31) + "┤ Titre ├" + repeated("─", 29) + "┐");
    EXPECT_EQ(cells_text(5, 14, 71),
              "│" + std::string(25, ' ') + "Le message à lire." + std::string(26, ' ') + "│")
        << "centred: (80 - 18) / 2 = 31";
    // The button covers columns 34-43, and the half block in column 44 is the side of its shadow.
    EXPECT_EQ(cells_text(34, 16, 11), "    OK    ▄");
    EXPECT_EQ(headless::attribute_at(34, 16), attribute(WHITE, BLACK))
        << "the current button, drawn focused";
    // Column 38 holds the O of OK, four blanks into the button: the hot key's letter has its own
    // colour.
    EXPECT_EQ(headless::attribute_at(38, 16), attribute(RED, BLACK));
    // Row 17 is the window's lower frame. The shadow is set one column to the right of the button,
    // at 35-44, with the frame showing on both sides.
    EXPECT_EQ(cells_text(34, 17, 12), "─▀▀▀▀▀▀▀▀▀▀─") << "its shadow on the frame";
    // One column right of the frame's edge at 75 and one row below its top at 12.
    EXPECT_EQ(headless::attribute_at(76, 13), attribute(LIGHT_GREY, BLACK))
        << "the window's shadow";
    EXPECT_EQ(cells_text(1, 25, 54), "Cliquez sur [OK] ou appuyez sur ENTER pour continuer. ");
    // Column 13 is the opening bracket of [OK] in the help line.
    EXPECT_EQ(foreground_at(13, 25), RED);
}

TEST_F(BoxTest, BoxesOnAFullStackLeaveTheCallersWindowsOpen) {
    for (int i = 0; i < MAX_WINDOWS; ++i)
        Set_Window(1 + i, 1, 40 + i, 10, WHITE, BLUE, FRAME_SINGLE, SHADOW_NONE, "");
    // This key would answer 1 if the box could open. The 0 shows that Confirme gave up without a
    // window, and the count below that neither box closed a window it had not opened.
    headless::queue_text_key('O');
    EXPECT_EQ(Confirme("?", "?", FRAME_SINGLE, SHADOW_NONE, WHITE, BLUE), 0);
    Box_Message("!", "!", FRAME_SINGLE, SHADOW_NONE, WHITE, BLUE);
    EXPECT_EQ(window_count(), MAX_WINDOWS);
}

TEST_F(BoxTest, HardwareErrorShowsItsBoxAndMakesTheOperationFail) {
    struct Case {
        const char* name;
        // Whether a disk failed, then the drive counted from 0: 0 is A and 2 is C.
        HardwareError error;
        const char* message;
        int foreground, background, value;
    };
    const Case cases[] = {
        {"disk A",
         {true, 0},
         "Erreur de disque provenant du lecteur [A:].",
         BLUE,
         LIGHT_GREY,
         DISK_ERROR_VALUE},
        {"disk C",
         {true, 2},
         "Erreur de disque provenant du lecteur [C:].",
         BLUE,
         LIGHT_GREY,
         DISK_ERROR_VALUE},
        {"device",
         {false, 0},
         "Un périphérique vient de provoquer une erreur matérielle.",
         WHITE,
         RED,
         DEVICE_ERROR_VALUE},
    };
    for (const Case& c : cases) {
        headless::reset();
        Init_Window_Session();
        Init_Bar_Session();
        // These colours are looked for again in the title bar, at the end of each case.
        Set_Advanced_Color(MAGENTA, LIGHT_GREY);
        const uint64_t now = headless::pumps();
        snapshot_screen_at(now + 30);
        headless::queue_text_key(KEY_ENTER, now + 60);
        EXPECT_EQ(Hardware_Handler(c.error), c.value) << c.name;
        ASSERT_TRUE(restore_snapshot()) << c.name;
        const std::string message = c.message;
        // Measured in code page 437, where é is one byte and one cell. In UTF-8 it takes two
        // bytes, which would put the centring off.
        const int length = static_cast<int>(cp437(message).size());
        // The disk messages have 43 characters, so they start at (80 - 43) / 2 = 18.
        EXPECT_EQ(cells_text((80 - length) / 2, 14, length), message) << c.name;
        EXPECT_EQ(headless::attribute_at(40, 14), attribute(c.foreground, c.background)) << c.name;
        EXPECT_EQ(cells_text(20, 12, 39), "█Attention, Erreur matérielle détectée.") << c.name;
        EXPECT_EQ(headless::attribute_at(5, 12), attribute(MAGENTA, LIGHT_GREY))
            << c.name << ": the title bar";
    }
    EXPECT_EQ(Printer_Ready(), 0);
}

TEST_F(BoxTest, ProgressBarShowsItsShareAndPercentage) {
    struct Case {
        const char* name;
        int32_t total, done;
        const char* shown; // columns 10-31
        const char* inverted;
    };
    // Half of 21 cells is 10.5, and 11 are filled: nine blocks, then the digits 5 and 0 in swapped
    // colours, while the % keeps the normal ones. A total of 0 and a negative count both show 0%,
    // and a count past the total stops at 100%. In the 32-bit case, 1000000000 times 100 or times
    // the width would overflow an int32_t.
    const Case cases[] = {
        {"0 %", 200, 0, "          0%          ", "......................"},
        {"50 %", 200, 100, "█████████50%          ", ".........II..........."},
        {"100 %", 200, 200, "█████████100%████████ ", ".........IIII........."},
        {"past the total is full", 200, 900, "█████████100%████████ ", ".........IIII........."},
        {"products past 32 bits", 2000000000, 1000000000, "█████████50%          ",
         ".........II..........."},
        {"no total", 0, 5, "          0%          ", "......................"},
        {"a negative count", 200, -50, "          0%          ", "......................"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that blocks of a fuller bar drawn before cannot be taken for
        // this one's.
        New_Screen(' ', WHITE, BLUE);
        Bar_Progress(10, 3, 21, YELLOW, CYAN, c.total, c.done);
        // The bar is 21 wide, columns 10-30. The 22nd cell read must still be blank.
        EXPECT_EQ(cells_text(10, 3, 22), c.shown) << c.name;
        const std::string inverted = c.inverted;
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(headless::attribute_at(10 + i, 3), inverted[static_cast<size_t>(i)] == 'I'
                                                             ? attribute(CYAN, YELLOW)
                                                             : attribute(YELLOW, CYAN))
                << c.name << " column " << 10 + i;
    }
}

TEST_F(BoxTest, StringHelpers) {
    struct DeleteCase {
        const char* text;
        int from, to;
        const char* result;
    };
    // The range starts at from and stops before to: 2-4 takes c and d out of "abcdef". An end past
    // the text is cut to its length, a negative start counts as 0, and a start past the text or a
    // reversed range removes nothing.
    const DeleteCase deletes[] = {
        {"abcdef", 2, 4, "abef"},    {"abcdef", 0, 0, "abcdef"}, {"abcdef", 4, 99, "abcd"},
        {"abcdef", 9, 12, "abcdef"}, {"abcdef", 4, 2, "abcdef"}, {"abcdef", -3, 1, "bcdef"},
    };
    for (const DeleteCase& c : deletes) {
        std::string text = c.text;
        Str_Delete(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text << " " << c.from << "-" << c.to;
    }
    // Positions count from 0, and -1 means not found, also when the searched text is longer than
    // the other.
    EXPECT_EQ(Str_Pos(cp437("  µOui"), cp437("µ")), 2);
    EXPECT_EQ(Str_Pos("--$LINE", "$LINE"), 2);
    EXPECT_EQ(Str_Pos("abc", "abd"), -1);
    EXPECT_EQ(Str_Pos("ab", "abc"), -1);
    EXPECT_EQ(Str_Egal("abc", "abc"), 1);
    EXPECT_EQ(Str_Egal("abc", "abcd"), 0);

    std::string date;
    GetStringDate(date);
    // The form is dd-mm-yyyy. A shorter text must stop the test here, as the indexing and substr
    // below rely on the ten characters.
    ASSERT_EQ(date.size(), 10u) << date;
    for (const size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        EXPECT_TRUE(date[i] >= '0' && date[i] <= '9') << date << ": digit " << i;
    EXPECT_EQ(date[2], '-');
    EXPECT_EQ(date[5], '-');
    const platform::DateTime now = platform::local_time();
    EXPECT_EQ(std::stoi(date.substr(0, 2)), now.day);
    EXPECT_EQ(std::stoi(date.substr(3, 2)), now.month);
    EXPECT_EQ(std::stoi(date.substr(6)), now.year);

    TempDir dir;
    dir.write("IN.K7", {1, 2});
    EXPECT_EQ(File_Exist(dir.file("IN.K7")), 1);
    EXPECT_EQ(File_Exist(dir.file("absent.k7")), 0);
    // The answer tells whether the path can be opened for reading, not whether it is a regular
    // file.
    EXPECT_EQ(File_Exist(dir.path()), 1) << "a directory opens for reading on Linux";
}

} // namespace
