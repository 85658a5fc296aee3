// The control menu of the machine driver: Prepare builds its screen and bar
// once, Start_Interface runs it on each Escape, Termine dismantles it on Quit.
// It owns the bar's number and the cursor shape found at start-up.
#include "frontend/control_menu.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/user_state.h"
#include "frontend/working_folder.h"
#include "platform/files.h"
#include "platform/lifecycle.h"
#include "ui/bar.h"
#include "ui/cp437.h"
#include "ui/dialogs.h"
#include "ui/toolbox.h"
#include "ui/windows.h"
#include "util/paths.h"

namespace {

int bout = 0;     // the menu's bar
uint16_t anc = 0; // the cursor shape found at start-up

constexpr uint16_t CURSOR_HIDDEN = 0x2000;

enum Option { INSERT = 1, SAVE = 2, REWIND = 3, RESUME = 4, QUIT = 5 };

struct Button {
    int row;
    const char* label;
    const char* help;
};
constexpr std::array<Button, 5> OPTIONS{{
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
// What the save-as field takes.
constexpr int NAME_LENGTH = 48;

std::string shown(const std::string& name) {
    const std::string text = ui::cp437_name(name);
    return text.size() > SHOWN_NAME ? text.substr(0, SHOWN_NAME - 1) + "~" : text;
}

// A folder's path by its end, where it differs from the others.
std::string shown_folder(const std::string& folder) {
    const std::string text = ui::cp437_name(folder);
    return text.size() > SHOWN_NAME ? "~" + text.substr(text.size() - (SHOWN_NAME - 1)) : text;
}

// Where the file selector opens: the folder of the tape last inserted in this
// run, else the one the state file remembers from an earlier run (while it
// is still a folder that can be entered), else the one the program was
// started from (never the user folder the installed program works in,
// unless the user goes there).
std::string selector_folder() {
    if (!last_tape_folder().empty()) return last_tape_folder();
    const std::string remembered = tape_folder();
    return remembered != "." ? remembered : start_folder();
}

void quit_screen() {
    Termine();
    ui::New_Screen(' ', ui::LIGHT_GREY, ui::BLACK);
    ui::Print(1, 1, ui::cp437("Terminé."), ui::LIGHT_GREY, ui::BLACK);
    platform::pump_events();
    std::printf("Terminé.\n");
    std::fflush(stdout);
}

} // namespace

void Prepare() {
    anc = ui::Get_Cursor();
    ui::Set_Cursor(CURSOR_HIDDEN);
    ui::Set_Input_Char(ui::SMALL_SQUARE);
    ui::start_sessions();
    ui::New_Screen(' ', ui::WHITE, ui::BLUE);
    ui::Set_Advanced_Color(ui::MAGENTA, ui::LIGHT_GREY);

    ui::Set_Window(5, 2, 75, 5, ui::WHITE, ui::CYAN, ui::FRAME_SINGLE, ui::SHADOW_BLACK,
                   ui::cp437("Kestrane - EMULATEUR THOMSON MO5"));
    ui::Sprint(3, ui::cp437("Version 1.01 3 JUIN 1997"), ui::WHITE, ui::CYAN);
    ui::Sprint(4, ui::cp437("Emulation et interface : Kestrane, 1997"), ui::WHITE, ui::CYAN);

    ui::Set_Window(13, 8, 73, 19, ui::WHITE, ui::LIGHT_GREY, ui::FRAME_TITLE_BAR, ui::SHADOW_BLACK,
                   ui::cp437("Emulateur THOMSON MO5"));
    for (size_t i = 0; i < CONTACT_LINES.size(); ++i)
        ui::Print(10, 21 + static_cast<int>(i), ui::cp437(CONTACT_LINES[i]), ui::MAGENTA, ui::BLUE);

    bout = ui::Define_Bar(1, 1, ui::WHITE, ui::GREEN, ui::BAR_BUTTONS, ui::LOOK_RAISED, 0);
    for (const Button& option : OPTIONS)
        ui::New_Bar_Option(bout, 20, option.row, ui::cp437(option.label), ui::cp437(option.help));
    ui::Set_Bar(bout);
}

void open_cover_window() {
    ui::Set_Window(1, 1, 79, 23, ui::WHITE, ui::CYAN, ui::FRAME_SINGLE, ui::SHADOW_BLACK, "");
    // The pointer belongs to the menu and its dialogs: hidden while the
    // emulation runs, in the debugger too, until the next dialog shows it.
    ui::Cache_Souris();
}

MenuExit Start_Interface() {
    for (;;) {
        // The bar opens on the option chosen last (the first, when that is
        // none of its), drawn focused with its help under it.
        const int current = ui::bar_current_option();
        const int focused = current >= INSERT && current <= QUIT ? current : INSERT;
        ui::Aide(ui::cp437(OPTIONS[focused - 1].help), ui::BLACK);
        const int r = ui::Active_Bar(bout);
        // The dialog an option opens has the option's help under it, whichever
        // option the pointer or the arrows showed last.
        if (r >= INSERT && r <= QUIT) ui::Aide(ui::cp437(OPTIONS[r - 1].help), ui::BLACK);
        if (!platform::quit_requested()) {
            switch (r) {
            case INSERT: InsereK7(); break;
            case SAVE: save_output_as(); break;
            case REWIND: rewind_k7(); break;
            case RESUME: return MenuExit::Resume;
            case QUIT: break;
            default:
                // A bar that cannot run (never prepared) would spin: go back.
                if (ui::Get_Bar_Result() == ui::BAR_NOT_IN_USE ||
                    ui::Get_Bar_Result() == ui::BAR_NO_OPTIONS)
                    return MenuExit::Resume;
                break;
            }
        }
        // Closing the window or a signal, in the menu or in one of its
        // dialogs, ends the program as Quit does.
        if (r == QUIT || platform::quit_requested()) {
            quit_screen();
            return MenuExit::Quit;
        }
        // Every bar shares the current option: the dialogs' own buttons
        // (the selector's Annule, a box's OK) must not move the menu's.
        if (r >= INSERT && r <= QUIT) ui::set_bar_current_option(r);
    }
}

void Termine() {
    ui::Delete_Bar(bout);
    bout = 0;
    ui::Remove_Window();
    ui::Remove_Window();
    ui::Set_Cursor(anc);
}

K7CopyStatus InsereK7() {
    std::string chosen;
    const bool picked = ui::choose_file("*.K7", chosen, selector_folder());
    const K7CopyStatus status = insert_k7(picked ? chosen.c_str() : nullptr);
    if (picked && status == K7CopyStatus::Copied) remember_tape(chosen);
    const std::string title = ui::cp437("Insertion d'une K7");
    if (status == K7CopyStatus::SourceUnreadable)
        ui::show_message(title,
                         shown(chosen) + ui::cp437(" ne peut être lu : la K7 reste la même."));
    else if (status == K7CopyStatus::DestinationUnwritable)
        ui::show_message(title, ui::cp437("IN.K7 ne peut être écrit : la K7 reste la même."));
    return status;
}

SaveName save_name(const std::string& typed_cp437, std::string& name) {
    name = ui::utf8_text(typed_cp437);
    if (name.empty()) return SaveName::Empty;
    const char* home = std::getenv("HOME");
    if ((name == "~" || name.rfind("~/", 0) == 0) && home && home[0] == '/')
        name = std::string(home) + name.substr(1);
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return SaveName::NotAFile;
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
        int error = 0;
        if (platform::path_kind(folder.c_str(), true, error) != platform::PathKind::Directory)
            return SaveName::NoFolder;
    }
    if (base.find('.', 1) == std::string::npos) name += ".K7";
    return SaveName::Ok;
}

std::string save_folder(const std::string& name) {
    const size_t slash = name.rfind('/');
    std::string folder = absolute_path(slash == std::string::npos ? "."
                                       : slash == 0               ? "/"
                                                                  : name.substr(0, slash));
    folder = std::filesystem::path(folder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void save_output_as() {
    const std::string title = ui::cp437("Sauvegarde de OUT.K7");
    std::string typed;
    // Escape gives the save up, as Annule would: nothing to say.
    if (!ui::ask_text(title, ui::cp437("Nom : "), NAME_LENGTH, typed)) return;

    std::string name;
    switch (save_name(typed, name)) {
    case SaveName::Ok: break;
    case SaveName::Empty:
        ui::show_message(title, ui::cp437("Aucun nom donné : OUT.K7 n'est pas sauvegardé."));
        return;
    case SaveName::NoFolder:
        ui::show_message(title, ui::cp437("Le répertoire ") +
                                    shown_folder(name.substr(0, name.rfind('/'))) +
                                    ui::cp437(" n'existe pas : rien n'est sauvegardé."));
        return;
    case SaveName::NotAFile:
        ui::show_message(title,
                         ui::cp437("Ce nom est celui d'un répertoire : rien n'est sauvegardé."));
        return;
    }

    if (platform::entry_exists(name.c_str()) &&
        !ui::confirm(title, shown(name) + ui::cp437(" existe déjà. Le remplacer ?")))
        return;
    if (platform::quit_requested()) return;

    // What the MO5 wrote this frame is still in memory until flushed.
    flush_cassette_output();
    switch (CopyK7(OUT_K7, name.c_str())) {
    case K7CopyStatus::Copied:
        ui::show_message(title, ui::cp437("OUT.K7 est sauvegardé sous ") + shown(base_name(name)) +
                                    ui::cp437(" dans ") + shown_folder(save_folder(name)) + ".");
        break;
    case K7CopyStatus::SourceUnreadable:
        ui::show_message(title, ui::cp437("OUT.K7 ne peut être lu : rien n'est sauvegardé."));
        break;
    case K7CopyStatus::DestinationUnwritable:
        ui::show_message(title, shown(base_name(name)) + ui::cp437(" ne peut être écrit dans ") +
                                    shown_folder(save_folder(name)) +
                                    ui::cp437(" : rien n'est sauvegardé."));
        break;
    case K7CopyStatus::Cancelled: break; // no progress call here: never
    }
}
