// The file selector: a window with a single-choice list of the matching files
// and an Ok/Annule bar, the two run by a scheduler whose idle task is the
// clock. Its clock flag lives in the toolkit's state; everything else lives
// for one call.
#include "ui/loadbox.h"

#include <cstdio>
#include <strings.h>
#include <vector>

#include "platform/platform.h"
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
constexpr int NAME_CELLS = 12;      // the "Fichier :" field
constexpr size_t FOLDER_CELLS = 38; // the row under the list, inside the frame
constexpr int SCAN_ALT_A = 0x1E;
constexpr int SCAN_ALT_F = 0x21;
constexpr int OPTION_OK = 1;

bool own_cassette(const std::string& name) {
    return strcasecmp(name.c_str(), "IN.K7") == 0 || strcasecmp(name.c_str(), "OUT.K7") == 0;
}

// Up to NAME_CELLS cells of a listed name, padded with spaces.
std::string field_text(const std::string& shown) {
    char text[NAME_CELLS + 1];
    std::snprintf(text, sizeof text, "%-12.12s", shown.c_str());
    return text;
}

// The folder under the list, in the window's width: its end, which names
// it best, kept when it is too long.
std::string folder_text(const std::string& folder) {
    const std::string shown = cp437_name(folder);
    return shown.size() > FOLDER_CELLS ? "~" + shown.substr(shown.size() - (FOLDER_CELLS - 1))
                                       : shown;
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

    Set_Window(17, 6, 58, 19, BLACK, LIGHT_GREY, FRAME_TITLE_BAR, SHADOW_GREY,
               cp437("Sélectionner un fichier"));
    const int list = Define_List(20, 8, 8, 20, ' ', BLACK, CYAN, FRAME_TITLE_BAR, SHADOW_BLACK, 1,
                                 1, 1, 0, "Fichiers");

    // The list shows each name in code page 437, cut to its width; the name
    // handed back is the directory's own, kept here entry by entry.
    std::vector<std::string> names;
    for (const std::string& name : platform::list_files(folder, pattern)) {
        if (own_cassette(name)) continue;
        if (static_cast<int>(names.size()) == MAX_LIST_ENTRIES) break;
        char entry[256];
        std::snprintf(entry, sizeof entry, "%12s", cp437_name(name).c_str());
        New_List_Option(list, entry);
        names.push_back(name);
    }

    if (names.empty()) {
        Remove_Window();
        Delete_List(list);
        Box_Message(cp437("Sélection de fichier."),
                    cp437("Aucun fichier concernés trouvé sur le disque."), FRAME_TITLE_BAR,
                    SHADOW_BLACK, BLACK, LIGHT_GREY);
        put_colours_back();
        return 0;
    }
    Set_List(list);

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
    if (folder != ".") Print(20, 18, folder_text(folder), BLACK, LIGHT_GREY);

    bool chosen = false;
    int answer = 0;
    for (;;) {
        Aide(cp437("CHARGER │ µALT-Fµ Fichiers µALT-Aµ Actions"), BLACK);
        ZoneOutcome outcome;
        const int type = Scheduler(scheduler, outcome);
        if (platform::quit_requested()) break;
        if (type == ZONE_BAR) {
            answer = outcome.value == OPTION_OK && chosen ? 1 : 0;
            break;
        }
        if (type == ZONE_LIST) {
            const int count = Get_Nb_List_Options(list);
            for (int entry = 1; entry <= count; ++entry) {
                if (!List_Option_Selected(list, entry)) continue;
                destination = names[static_cast<size_t>(entry - 1)];
                chosen = true;
                Print(45, 17, field_text(cp437_name(destination)), WHITE, CYAN);
                break;
            }
        }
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
