// The file selector: a window with a single-choice list of one folder's
// folders and matching files and an Ok/Annule bar, the two run by a
// scheduler whose idle task is the clock; the list is filled anew for each
// folder walked into. Its clock flag lives in the toolkit's state;
// everything else lives for one call.
#include "ui/loadbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "platform/files.h"
#include "platform/lifecycle.h"
#include "platform/system.h"
#include "ui/bar.h"
#include "ui/boxes.h"
#include "ui/list.h"
#include "ui/outzone.h"
#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

// Below this much free memory the selector does not open.
constexpr int64_t MIN_FREE_MEMORY = 25 * 1024;
constexpr int NAME_CELLS = 12; // the "Fichier :" field
constexpr int SCAN_ALT_A = 0x1E;
constexpr int SCAN_ALT_F = 0x21;
constexpr int OPTION_OK = 1;
constexpr int BAR_ZONE = 1, LIST_ZONE = 2;
// The folder's line, above the list.
constexpr int FOLDER_X = 19, FOLDER_Y = 7;
constexpr size_t FOLDER_CELLS = 38;

bool own_cassette(const std::string& name) {
    return strcasecmp(name.c_str(), "IN.K7") == 0 || strcasecmp(name.c_str(), "OUT.K7") == 0;
}

// Up to NAME_CELLS cells of a listed name, padded with spaces.
std::string field_text(const std::string& shown) {
    char text[NAME_CELLS + 1];
    std::snprintf(text, sizeof text, "%-12.12s", shown.c_str());
    return text;
}

// What a list entry stands for.
enum class Kind { Parent, Folder, File };
struct Item {
    Kind kind;
    std::string name; // as the directory spells it
};

// A folder's path made plain (no "." or "..", no slash at its end).
std::string plain(const std::string& path) {
    std::string made = std::filesystem::path(path).lexically_normal().string();
    while (made.size() > 1 && made.back() == '/') made.pop_back();
    return made;
}

// The folder above an absolute one; empty above the root.
std::string parent_of(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    if (folder.size() <= 1 || slash == std::string::npos) return "";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder's entries: the one above (but at the root), its folders, then
// its files (without the player's own in the working folder); as many as a
// list holds. 0, or the errno when it cannot be read.
int read_items(const std::string& folder, const std::string& pattern, const std::string& working,
               std::vector<Item>& items) {
    platform::FolderListing listing;
    if (const int error = platform::list_folder(folder, pattern, listing)) return error;
    items.clear();
    if (!parent_of(folder).empty()) items.push_back({Kind::Parent, ".."});
    for (const std::string& name : listing.folders) items.push_back({Kind::Folder, name});
    // The working folder by any path: a link to it, or a path through one.
    const bool player_folder = platform::same_file(folder.c_str(), working.c_str());
    for (const std::string& name : listing.files)
        if (!player_folder || !own_cassette(name)) items.push_back({Kind::File, name});
    if (items.size() > static_cast<size_t>(MAX_LIST_ENTRIES)) items.resize(MAX_LIST_ENTRIES);
    return 0;
}

// A folder ends in "/", as file managers and shells show one; right-aligned
// in 12 cells as the files are.
std::string entry_text(const Item& item) {
    const std::string shown = cp437_name(item.name) + (item.kind == Kind::File ? "" : "/");
    char entry[512];
    std::snprintf(entry, sizeof entry, "%12s", shown.c_str());
    return entry;
}

void fill_list(int list, const std::vector<Item>& items) {
    while (Get_Nb_List_Options(list) > 0) Delete_Last_List_Option(list);
    for (const Item& item : items) New_List_Option(list, entry_text(item));
}

// Where the list starts in a folder: on its first file, what the selector is
// for, else on its first entry.
int first_file(const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == Kind::File) return static_cast<int>(i) + 1;
    return 1;
}

int entry_named(const std::vector<Item>& items, Kind kind, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == kind && items[i].name == name) return static_cast<int>(i) + 1;
    return 1;
}

// The folder above the list: the home folder as ~, and the end of a path too
// long for the line, where one is matters most.
void show_folder(const std::string& folder) {
    std::string shown = folder;
    const char* home = std::getenv("HOME");
    const std::string home_folder = home && home[0] == '/' ? plain(home) : "";
    if (home_folder.size() > 1 && (shown == home_folder || shown.rfind(home_folder + "/", 0) == 0))
        shown = "~" + shown.substr(home_folder.size());
    std::string text = cp437_name(shown);
    if (text.size() > FOLDER_CELLS) text = "..." + text.substr(text.size() - (FOLDER_CELLS - 3));
    text.resize(FOLDER_CELLS, ' ');
    Print(FOLDER_X, FOLDER_Y, text, BLACK, LIGHT_GREY);
}

// A folder that cannot be read: said, the list left as it was.
void refuse_folder(const std::string& name) {
    std::string shown = cp437_name(name);
    constexpr size_t ROOM = 32;
    if (shown.size() > ROOM) shown = shown.substr(0, ROOM - 1) + "~";
    Box_Message(cp437("Sélection de fichier."),
                cp437("Le dossier ") + shown + cp437("/ ne peut être lu."), FRAME_TITLE_BAR,
                SHADOW_BLACK, BLACK, LIGHT_GREY);
}

} // namespace

void Use_loadbox_Time(uint8_t flag) { toolkit.loadbox_clock = flag == 1 ? 1 : 0; }

int Show_Loadbox_Time() {
    if (toolkit.loadbox_clock != 1) return 0;
    std::string date;
    GetStringDate(date);
    const platform::DateTime now = platform::local_time();
    char clock[64];
    std::snprintf(clock, sizeof clock, "%s %s %s %02d:%02d:%02d", cp437("│").c_str(), date.c_str(),
                  cp437("│").c_str(), now.hour, now.minute, now.second);
    Print(57, 1, clock, BLACK, LIGHT_GREY);
    return 0;
}

int Get_File_Name(const std::string& pattern, std::string& destination, const std::string& folder) {
    int saved_text = 0, saved_background = 0;
    Get_Advanced_Color(saved_text, saved_background);
    Set_Advanced_Color(GREEN, BLUE);
    const auto put_colours_back = [&] { Set_Advanced_Color(saved_text, saved_background); };

    // 0 means the host cannot tell: the selector then opens.
    const int64_t free_bytes = platform::free_memory_bytes();
    if (free_bytes > 0 && free_bytes < MIN_FREE_MEMORY) {
        Box_Message(cp437("Erreur de fonctionnement"),
                    cp437("Pas assez de mémoire pour poursuivre l'opération."), FRAME_TITLE_BAR,
                    SHADOW_BLACK, WHITE, BLUE);
        put_colours_back();
        return 0;
    }

    // The folder given, else the working one; the list of the entries shown,
    // in their order.
    const std::string working = plain(platform::current_folder());
    std::string here = plain(folder.empty() ? working : folder);
    std::vector<Item> items;
    if (here.empty() || here[0] != '/' || read_items(here, pattern, working, items) != 0) {
        here = working;
        if (read_items(here, pattern, working, items) != 0) items.clear();
    }

    Set_Window(17, 6, 58, 19, BLACK, LIGHT_GREY, FRAME_TITLE_BAR, SHADOW_GREY,
               cp437("Sélectionner un fichier"));
    const int list = Define_List(20, 8, 8, 20, ' ', BLACK, CYAN, FRAME_TITLE_BAR, SHADOW_BLACK, 1,
                                 1, 1, 0, "Fichiers");
    if (items.empty()) {
        Remove_Window();
        Delete_List(list);
        Box_Message(cp437("Sélection de fichier."),
                    cp437("Aucun fichier concernés trouvé sur le disque."), FRAME_TITLE_BAR,
                    SHADOW_BLACK, BLACK, LIGHT_GREY);
        put_colours_back();
        return 0;
    }
    fill_list(list, items);
    Set_List(list);
    Set_List_Position(list, first_file(items));
    Set_All_List_Option(list);
    show_folder(here);

    const int bar = Define_Bar(1, 1, BLACK, GREEN, BAR_BUTTONS, LOOK_RAISED, 1);
    New_Bar_Option(bar, 45, 10, cp437("    µOk    "),
                   cp437("Termine et valide les modifications."));
    New_Bar_Option(bar, 45, 13, cp437("  µAnnule  "),
                   cp437("Termine et annule les modifications."));
    Set_Bar(bar);

    const int scheduler = New_Scheduler([] { Show_Loadbox_Time(); });
    New_Zone(scheduler, 45, 10, 60, 15, SCAN_ALT_A, 1, ZONE_BAR, bar);
    New_Zone(scheduler, 20, 8, 40, 17, SCAN_ALT_F, 1, ZONE_LIST, list);

    Print(45, 16, "Fichier :", BLACK, LIGHT_GREY);
    Print(45, 17, std::string(NAME_CELLS, ' '), WHITE, CYAN);

    bool chosen = false;
    int answer = 0;
    // One of the two always has the focus, from the start the list, which
    // keeps it after an entry is chosen or Escape is typed there (the walk
    // goes on from the keyboard), as the bar keeps it after Escape.
    int focus = LIST_ZONE;
    for (;;) {
        ZoneOutcome outcome;
        const int type = Scheduler_From(scheduler, focus, outcome);
        if (platform::quit_requested()) break;
        if (type == ZONE_BAR) {
            answer = outcome.value == OPTION_OK && chosen ? 1 : 0;
            break;
        }
        focus = outcome.type == ZONE_BAR ? BAR_ZONE : LIST_ZONE;
        const ListChoice how = Get_List_Choice(list);
        if (type != ZONE_LIST || how == ListChoice::None) continue;
        int entry = 0;
        for (int e = 1; e <= Get_Nb_List_Options(list) && entry == 0; ++e)
            if (List_Option_Selected(list, e)) entry = e;
        if (entry == 0) continue;
        const Item item = items[static_cast<size_t>(entry - 1)];
        if (item.kind == Kind::File) {
            destination = here == working ? item.name : joined(here, item.name);
            chosen = true;
            Print(45, 17, field_text(cp437_name(item.name)), WHITE, CYAN);
            if (how == ListChoice::DoubleClick) {
                answer = 1;
                break;
            }
            continue;
        }
        // One click shows a folder; Enter or a double click goes in.
        if (how == ListChoice::Click) continue;
        const std::string target =
            item.kind == Kind::Parent ? parent_of(here) : joined(here, item.name);
        std::vector<Item> next;
        if (read_items(target, pattern, working, next) != 0) {
            refuse_folder(item.name);
            continue;
        }
        const std::string left = here;
        here = target;
        items = std::move(next);
        fill_list(list, items);
        // Back up, the list stands on the folder just left, as file managers do.
        Set_List_Position(list, item.kind == Kind::Parent
                                    ? entry_named(items, Kind::Folder,
                                                  std::filesystem::path(left).filename().string())
                                    : first_file(items));
        Set_All_List_Option(list);
        show_folder(here);
    }

    Kill_Scheduler(scheduler);
    Delete_Bar(bar);
    Remove_List();
    Delete_List(list);
    Remove_Window();
    put_colours_back();
    return answer;
}

} // namespace ui
