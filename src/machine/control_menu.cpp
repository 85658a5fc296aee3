// The control menu of the machine driver: Prepare builds its screen and bar
// once, Start_Interface runs it on each Escape, Termine dismantles it on Quit.
// It owns the bar's number and the cursor shape found at start-up.
#include "machine/control_menu.h"

#include <array>
#include <cstdio>
#include <sys/stat.h>

#include "machine/user_state.h"
#include "platform/platform.h"
#include "ui/bar.h"
#include "ui/list.h"
#include "ui/loadbox.h"
#include "ui/menu.h"
#include "ui/outzone.h"
#include "ui/select.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

using namespace ui;

namespace {

// Set by Prepare and back to 0 after Termine; Start_Interface needs it set.
int bout = 0;     // the menu's bar
uint16_t anc = 0; // the cursor shape found at start-up

constexpr uint16_t CURSOR_HIDDEN = 0x2000;

// Active_Bar's result is compared with these, so they must follow the order of OPTIONS, in which
// Prepare adds the entries to the bar: the third entry is REWIND, 3.
enum Option { INSERT = 1, SAVE = 2, REWIND = 3, RESUME = 4, QUIT = 5 };

struct MenuOption {
    int row;
    const char* label;
    const char* help;
};
constexpr std::array<MenuOption, 5> OPTIONS{{
    {10, " µInsérer un fichier .K7 dans le Lecteur Virtuel ",
     "Emulateur THOMSON MO5 │ Insertion d'une K7"},
    {12, "µSauvegarder le fichier OUT.K7 du Lecteur Virtuel",
     "Emulateur THOMSON MO5 │ Sauvegarde de OUT.K7 sous un nom explicite"},
    {14, " µRembobiner la cassette dans le lecteur Virtuel ",
     "Emulateur THOMSON MO5 │ Remet la K7 à 0."},
    {16, "              µActiver l'émulateur               ",
     "Emulateur THOMSON MO5 │ Démarre l'émulation"},
    {18, "              µQuitter l'émulateur               ",
     "Emulateur THOMSON MO5 │ Quitte l'émulteur"},
}};

constexpr std::array<const char*, 4> CONTACT_LINES{{
    "Kestrane : émulateur libre du Thomson MO5, sous licence MIT.",
    "Sources, mode d'emploi et auteurs : le README de Kestrane.",
    "Pendant l'émulation, Echap ramène à ce menu.",
    "F1/F2 vitesse, F3 débogueur, F5/F6 lecture K7, F7/F8 reset.",
}};

// Names shown in a message box are cut so that the box holds them.
constexpr size_t SHOWN_NAME = 32;

// For display only: files are opened by their full name. A text of 32 bytes stays whole; one of 40
// becomes its first 31 and a "~".
std::string shown(const std::string& name) {
    const std::string text = listed_name(name);
    return text.size() > SHOWN_NAME ? text.substr(0, SHOWN_NAME - 1) + "~" : text;
}

void say(const std::string& title, const std::string& message) {
    Box_Message(title, message, FRAME_TITLE_BAR, SHADOW_BLACK, BLACK, LIGHT_GREY);
}

// Code page 437 bytes back to UTF-8: each byte the UTF-8 of its glyph.
std::array<std::string, 256> glyphs;

// Inverts cp437() by trial: each code point from 0x80 to 0x25FF is written in UTF-8, two bytes
// below 0x800 and three from there on, then converted, and the first to give a byte keeps it. For
// é, E9, the two bytes are C3 and A9, and they become the glyph of byte 82.
void learn_glyphs() {
    for (int i = 0; i < 0x80; ++i) glyphs[static_cast<size_t>(i)] = std::string(1, char(i));
    for (char32_t c = 0x80; c < 0x2600; ++c) {
        std::string utf8;
        if (c < 0x800) {
            utf8 = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        } else {
            utf8 = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                    char(0x80 | (c & 0x3F))};
        }
        const std::string code = cp437(utf8);
        // A character that does not convert to exactly one byte cannot stand for a glyph.
        if (code.size() != 1) continue;
        const auto byte = static_cast<unsigned char>(code[0]);
        // Accented capitals fall back on their bare letter: only the glyph's own.
        if (byte >= 0x80 && glyphs[byte].empty()) glyphs[byte] = utf8;
    }
}

std::string to_utf8(const std::string& cp437_text) {
    // The table is made on first use; 'A' is filled by any pass of learn_glyphs, so an empty one
    // means it has not run.
    if (glyphs['A'].empty()) learn_glyphs();
    std::string out;
    for (unsigned char byte : cp437_text) out += glyphs[byte].empty() ? "?" : glyphs[byte];
    return out;
}

// The menu is dismantled first, while its windows are still on the screen. The farewell goes both
// to the text screen and to standard output, flushed so that it does not wait in the buffer.
void quit_screen() {
    Termine();
    New_Screen(' ', LIGHT_GREY, BLACK);
    Print(1, 1, cp437("Terminé."), LIGHT_GREY, BLACK);
    platform::pump_events();
    std::printf("Terminé.\n");
    std::fflush(stdout);
}

} // namespace

void Prepare() {
    // Read before the cursor is hidden: the other way round, Termine would put back the hidden
    // shape.
    anc = Get_Cursor();
    Set_Cursor(CURSOR_HIDDEN);
    Set_Input_Char(SMALL_SQUARE);
    Set_Display();
    Init_Window_Session();
    Init_Menu_Session();
    Init_Bar_Session();
    Init_List_Session();
    Init_Select_Session();
    Init_Zone_Session();
    New_Screen(' ', WHITE, BLUE);
    Set_Advanced_Color(MAGENTA, LIGHT_GREY);

    // This window and the next stay open under the menu. Termine closes them with one
    // Remove_Window each, so a window added here needs another call there.
    Set_Window(5, 2, 75, 5, WHITE, CYAN, FRAME_SINGLE, SHADOW_BLACK,
               cp437("Kestrane - EMULATEUR THOMSON MO5"));
    Sprint(3, cp437("Version 1.01 3 JUIN 1997"), WHITE, CYAN);
    Sprint(4, cp437("Emulation et interface : Kestrane, 1997"), WHITE, CYAN);

    Set_Window(13, 8, 73, 19, WHITE, LIGHT_GREY, FRAME_TITLE_BAR, SHADOW_BLACK,
               cp437("Emulateur THOMSON MO5"));
    // The four lines take rows 21 to 24, just under the window that ends at row 19.
    for (size_t i = 0; i < CONTACT_LINES.size(); ++i)
        Print(10, 21 + static_cast<int>(i), cp437(CONTACT_LINES[i]), MAGENTA, BLUE);

    bout = Define_Bar(1, 1, WHITE, GREEN, BAR_BUTTONS, LOOK_RAISED, 0);
    // The order of these calls gives the options their numbers: see Option.
    for (const MenuOption& option : OPTIONS)
        New_Bar_Option(bout, 20, option.row, cp437(option.label), cp437(option.help));
    Set_Bar(bout);
}

// Nothing here closes the window: that is left to the caller.
void open_cover_window() { Set_Window(1, 1, 79, 23, WHITE, CYAN, FRAME_SINGLE, SHADOW_BLACK, ""); }

// Shows the bar again after each tape action and leaves only to resume or quit. Prepare must have
// run; after a Quit the menu is already dismantled, so it must run again before another call.
MenuExit Start_Interface() {
    for (;;) {
        Aide(cp437("Emulateur THOMSON MO5 │"), BLACK);
        const int r = Active_Bar(bout);
        // When the program has been asked to end while the bar was up, the choice is not carried
        // out: control falls to the quit test below.
        if (!platform::quit_requested()) {
            switch (r) {
            case INSERT: InsereK7(); break;
            case SAVE: save_output_as(); break;
            case REWIND: rewind_k7(); break;
            case RESUME:
                // The pointer belongs to the text screen: hidden until the next dialog.
                Cache_Souris();
                return MenuExit::Resume;
            case QUIT: break;
            default:
                // A bar that cannot run (never prepared) would spin: go back.
                if (Get_Bar_Result() == BAR_NOT_IN_USE || Get_Bar_Result() == BAR_NO_OPTIONS)
                    return MenuExit::Resume;
                // Any other result, such as a bar left without a choice, simply shows the bar
                // again.
                break;
            }
        }
        // Closing the window or a signal, in the menu or in one of its
        // dialogs, ends the program as Quit does.
        if (r == QUIT || platform::quit_requested()) {
            quit_screen();
            return MenuExit::Quit;
        }
    }
}

// Undoes Prepare: the bar, its two windows, then the cursor. To be called once for each Prepare,
// since a second call would remove windows that are not the menu's.
void Termine() {
    Delete_Bar(bout);
    bout = 0;
    Remove_Window();
    Remove_Window();
    Set_Cursor(anc);
}

K7CopyStatus InsereK7() {
    std::string chosen;
    const std::string folder = tape_folder();
    const bool picked = Get_File_Name("*.K7", chosen, folder) == 1;
    // With the folder "." the bare name is kept: JEU.K7 stays JEU.K7, while in /k7 it becomes
    // /k7/JEU.K7. When nothing was picked the path is not used: insert_k7 gets a null pointer
    // instead.
    const std::string path = folder == "." ? chosen : folder + "/" + chosen;
    const K7CopyStatus status = insert_k7(picked ? path.c_str() : nullptr);
    // Only after a successful copy, so that a tape that failed to go in is not remembered.
    if (status == K7CopyStatus::Copied) remember_tape(path);
    const std::string title = cp437("Insertion d'une K7");
    // Only the two failures are told to the user; the caller gets the status in every case.
    if (status == K7CopyStatus::SourceUnreadable)
        say(title, shown(chosen) + cp437(" ne peut être lu : la K7 reste la même."));
    else if (status == K7CopyStatus::DestinationUnwritable)
        say(title, cp437("IN.K7 ne peut être écrit : la K7 reste la même."));
    return status;
}

// Turns the typed bytes into a UTF-8 file name and checks it. name is written even when the answer
// is a refusal, so it is fit for use only after Ok.
SaveName save_name(const std::string& typed_cp437, std::string& name) {
    name = to_utf8(typed_cp437);
    if (name.empty()) return SaveName::Empty;
    if (name.find('/') != std::string::npos) return SaveName::HasSlash;
    if (name == "." || name == "..") return SaveName::NotAFile;
    // The search starts at the second character, so a leading dot is not taken for an extension:
    // "jeu" becomes "jeu.K7" and ".jeu" becomes ".jeu.K7", while "jeu.bin" stays as typed.
    if (name.find('.', 1) == std::string::npos) name += ".K7";
    return SaveName::Ok;
}

void save_output_as() {
    const std::string title = cp437("Sauvegarde de OUT.K7");
    Set_Window(10, 10, 70, 14, BLACK, LIGHT_GREY, FRAME_TITLE_BAR, SHADOW_BLACK, title);
    std::string typed;
    Input(typed, 13, 12, 48, cp437("Nom : "), 0, BLACK, LIGHT_GREY);
    Remove_Window();
    // A request to end that came during the input drops the save without a message;
    // Start_Interface tests it again and quits.
    if (platform::quit_requested()) return;

    std::string name;
    switch (save_name(typed, name)) {
    case SaveName::Ok: break;
    case SaveName::Empty:
        say(title, cp437("Aucun nom donné : OUT.K7 n'est pas sauvegardé."));
        return;
    case SaveName::HasSlash:
        say(title, cp437("Un nom sans « / », dans ce répertoire : rien n'est sauvegardé."));
        return;
    case SaveName::NotAFile:
        say(title, cp437("Ce nom est celui d'un répertoire : rien n'est sauvegardé."));
        return;
    }

    struct stat existing;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing and is asked about. Any answer but 1 leaves with nothing written.
    if (lstat(name.c_str(), &existing) == 0 &&
        Confirme(title, shown(name) + cp437(" existe déjà. Le remplacer ?"), FRAME_TITLE_BAR,
                 SHADOW_BLACK, BLACK, LIGHT_GREY) != 1)
        return;
    // The request may also have come while the question was up, even with a yes: nothing is copied
    // then.
    if (platform::quit_requested()) return;

    // What the MO5 wrote this frame is still in memory until flushed.
    flush_cassette_output();
    switch (CopyK7(OUT_K7, name.c_str())) {
    case K7CopyStatus::Copied:
        say(title, cp437("OUT.K7 est sauvegardé sous ") + shown(name) + ".");
        break;
    case K7CopyStatus::SourceUnreadable:
        say(title, cp437("OUT.K7 ne peut être lu : rien n'est sauvegardé."));
        break;
    case K7CopyStatus::DestinationUnwritable:
        say(title, shown(name) + cp437(" ne peut être écrit : rien n'est sauvegardé."));
        break;
    case K7CopyStatus::Cancelled: break; // no progress call here: never
    }
}
