// Scrolling lists: their drawing, and a list's answers to the keys and the
// mouse while it runs. The five records with their entries, the shared
// highlight and scroll-bar colours and the result code live in the toolkit's
// state. A run redraws only the rows and the scroll-bar cells a move changes,
// so that stepping through thousands of entries costs the same as through ten.
#include "ui/list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ui/toolbox.h"
#include "ui/windows.h"

namespace ui {

namespace {

constexpr size_t TITLE_LIMIT = 79;
constexpr int BYTE_LIMIT = 255;

// Code page 437 glyph numbers, written straight into screen cells by put_cell.
constexpr uint8_t ARROW_UP = 0x18;   // ↑
constexpr uint8_t ARROW_DOWN = 0x19; // ↓
constexpr uint8_t TRACK = 0xB1;      // ▒
constexpr uint8_t THUMB = 0xFE;      // ■

// The lowest row a list's window may reach: row 25 is the help line.
constexpr int LOWEST_ROW = 24;
// A scroll arrow held down steps at this pace.
constexpr int SCROLL_REPEAT_MS = 60;

ListTable& module() { return toolkit.lists; }

// What the screen shows of a running list, so that a move redraws only what
// it changed.
struct Shown {
    // Entry numbers count from 1, so 0 in first and current means nothing is drawn yet. thumb is a
    // screen row, 0 when the bar shows none.
    int first = 0, current = 0, thumb = 0;
};

// Null for a number that is not in use. Callers then return at once without setting a result of
// their own.
List* find(int list) { return module().lists.find(list, module().result, LIST_NOT_IN_USE); }

int count_of(const List& list) { return static_cast<int>(list.entries.size()); }
// Of the width - 1 cells between the side columns, the first is for the marker and the rest for
// text: with x 10 and width 20, column 11 is the marker and 12 to 29 hold 18 characters.
int text_width(const List& list) { return std::max(0, list.width - 2); }
// Style 2 has no bottom frame line: its bottom row holds one more entry.
int extra(const List& list) { return list.style == FRAME_TITLE_BAR ? 1 : 0; }
int last_row(const List& list) { return list.bottom + extra(list) - 1; }
// With y 5 and rows 10, bottom is 16: a framed list shows entries on rows 6 to 15 (10 of them), a
// title-bar list on rows 6 to 16 (11).
int entry_rows(const List& list) { return std::max(0, last_row(list) - list.y); }
int track_top(const List& list) { return list.y + 2; }
int track_end(const List& list) { return last_row(list) - 1; }
// The distance between the track's end cells, one less than its number of cells: 0 means a single
// cell, a negative value no track at all between the arrows.
int track_length(const List& list) { return track_end(list) - track_top(list); }

// Places the thumb in proportion to the current entry. With the track on rows 7 to 14 and 100
// entries, entry 50 gives 7 + 7 * 50 / 100 = 10, and entry 100 reaches row 14. The test for an
// empty list also guards the division.
int thumb_row(const List& list) {
    if (track_length(list) < 0 || list.entries.empty()) return 0;
    return track_top(list) + track_length(list) * list.current / count_of(list);
}

// Starts again at entry 1 when the kept position does not fit the entries
// (never run, entries added or removed since).
void validate(List& list) {
    const int count = count_of(list);
    // The whole position is dropped even when only the range is stale: with entries 3 to 12 shown
    // and entry 12 deleted, last exceeds the count of 11 and the list restarts at 1, wherever the
    // current entry was.
    if (list.current < 1 || list.current > count || list.first < 1 || list.first > count ||
        list.last < 1 || list.last > count || list.last < list.first) {
        list.first = 1;
        list.current = 1;
        list.last = std::min(count, std::max(1, entry_rows(list)));
    }
}

// Moves the shown range by whole entries until the current one is in it.
void slide(List& list) {
    // Moves no further than needed: with 10 rows and first at 1, current 15 gives the range 6 to
    // 15; going back to entry 4 then gives 4 to 13. Counting at least one row keeps the range
    // valid in a window too low for entries.
    const int visible = std::max(1, entry_rows(list));
    if (list.current > list.first + visible - 1) list.first = list.current - visible + 1;
    if (list.current < list.first) list.first = list.current;
    list.first = std::max(1, list.first);
    list.last = std::min(count_of(list), list.first + visible - 1);
}

// index counts rows from 0 below the top line. A row past the last entry is blanked, marker cell
// included, so nothing drawn there earlier remains.
void draw_row(const List& list, int index) {
    const int row = list.y + 1 + index;
    const int entry = list.first + index;
    if (entry < 1 || entry > count_of(list)) {
        Print(list.x + 1, row, std::string(static_cast<size_t>(text_width(list) + 1), ' '),
              list.foreground, list.background);
        return;
    }
    const ListEntry& shown = list.entries[static_cast<size_t>(entry - 1)];
    // An unmarked entry gets a space in the marker cell, which keeps all texts in the same column.
    std::string text(1, (shown.selected && list.no_marker == 0) ? static_cast<char>(list.marker)
                                                                : ' ');
    text += shown.text;
    int foreground = list.foreground;
    int background = list.background;
    // The highlight wins over the mark: a current entry that is also marked shows it by white text
    // on the highlight colour. Other marked entries swap the list's colours, the new background
    // being capped at BROWN.
    if (entry == list.current) {
        foreground = shown.selected ? WHITE : list.foreground;
        background = module().SCOL;
    } else if (shown.selected) {
        foreground = list.background;
        background = std::min(list.foreground, static_cast<int>(BROWN));
    }
    Print(list.x + 1, row, text, foreground, background);
}

// An entry outside the shown rows is skipped, so callers need not check that it is in view.
void draw_entry(const List& list, int entry) {
    const int index = entry - list.first;
    if (index >= 0 && index < entry_rows(list)) draw_row(list, index);
}

// Must be drawn after the rows: in a title-bar list the bottom row also holds an entry, and
// drawing that row again wipes the counter.
void draw_counter(const List& list) {
    if (list.counter != 1) return;
    char text[32];
    // The lower of the two is shown because show() sets current to 1 even for an empty list, which
    // then reads 0:0.
    std::snprintf(text, sizeof text, " %4d:%4d ", std::min(list.current, count_of(list)),
                  count_of(list));
    // Kept inside the frame: a narrow list would otherwise write over its
    // scroll bar and past its window, where nothing would restore the cells.
    const int room = std::max(0, list.right - (list.x + 2));
    Print(list.x + 2, list.bottom, std::string(text).substr(0, static_cast<size_t>(room)),
          list.foreground, list.background);
}

void draw_scroll_bar(const List& list) {
    const uint8_t frame = attribute(list.foreground, list.background);
    put_cell(list.right, list.y + 1, ARROW_UP, frame);
    put_cell(list.right, last_row(list), ARROW_DOWN, frame);
    for (int row = track_top(list); row <= track_end(list); ++row)
        put_cell(list.right, row, TRACK, attribute(module().ASC_TEXT, module().ASC_FOND));
    // Drawn after the track, which would otherwise cover it.
    if (const int thumb = thumb_row(list); thumb != 0)
        put_cell(list.right, thumb, THUMB, attribute(module().ASC_FOND, BLACK));
    draw_counter(list);
}

void draw_all(const List& list) {
    for (int index = 0; index < entry_rows(list); ++index) draw_row(list, index);
    draw_scroll_bar(list);
}

// Brings the screen up to the list after a move or a mark: every row when the
// range moved, else the rows of the old and new current entries; the thumb
// only when it changed cell.
void refresh(List& list, Shown& shown, bool everything) {
    // The range has to be settled first, since the choice below between a full and a partial
    // redraw depends on whether first moved.
    slide(list);
    Cache_Souris();
    if (everything || list.first != shown.first) {
        draw_all(list);
    } else {
        // The entry that was current is redrawn to lose its highlight. The current one is redrawn
        // even if it did not move, as its mark may have changed.
        if (shown.current != list.current) draw_entry(list, shown.current);
        draw_entry(list, list.current);
        const int thumb = thumb_row(list);
        if (thumb != shown.thumb) {
            // The old thumb cell becomes track again before the new thumb is drawn.
            if (shown.thumb != 0)
                put_cell(list.right, shown.thumb, TRACK,
                         attribute(module().ASC_TEXT, module().ASC_FOND));
            if (thumb != 0) put_cell(list.right, thumb, THUMB, attribute(module().ASC_FOND, BLACK));
        }
        draw_counter(list);
    }
    Montre_Souris();
    shown = Shown{list.first, list.current, thumb_row(list)};
}

int count_marked(const List& list) {
    return static_cast<int>(std::count_if(list.entries.begin(), list.entries.end(),
                                          [](const ListEntry& entry) { return entry.selected; }));
}

void unmark_all(List& list) {
    for (ListEntry& entry : list.entries) entry.selected = false;
}

// The entry must be from 1 to the count; it is not checked here.
void toggle(List& list, int entry) {
    ListEntry& marked = list.entries[static_cast<size_t>(entry - 1)];
    marked.selected = !marked.selected;
}

// A single choice: the entry alone marked and drawn so.
int choose(List& list, Shown& shown) {
    unmark_all(list);
    toggle(list, list.current);
    refresh(list, shown, true);
    module().result = LIST_OK;
    return 1;
}

// A fresh display: marks and position are lost. Set_All_List_Option is the way to redraw a list
// and keep both.
void show(List& list) {
    unmark_all(list);
    list.clicked = 0;
    list.first = 1;
    list.current = 1;
    list.last = std::min(count_of(list), std::max(1, entry_rows(list)));
    Cache_Souris();
    draw_all(list);
    Montre_Souris();
    module().result = LIST_OK;
}

} // namespace

// Every list number handed out before stops being valid, and the shared colours return to their
// defaults.
void Init_List_Session() { module() = ListTable{}; }

int Define_List(int x, int y, int rows, int width, uint8_t marker, int foreground, int background,
                int style, int shadow, int single, int no_marker, int leave, int counter,
                const std::string& title) {
    int number = 0;
    List* made = module().lists.take(number, module().result, LIST_NO_FREE_NUMBER);
    if (!made) return 0;
    List& list = *made;
    // Rows and width are bytes in the list's record.
    list.x = clamp_place(x);
    list.y = clamp_place(y);
    list.rows = std::clamp(rows, 0, BYTE_LIMIT);
    list.width = std::clamp(width, 0, BYTE_LIMIT);
    list.right = list.x + list.width;
    // A list that would reach the help line is shortened: y 10 and rows 20 would end on row 31, so
    // bottom becomes 24 and a framed list shows 13 entries.
    list.bottom = std::min(list.y + list.rows + 1, LOWEST_ROW);
    list.marker = marker;
    list.foreground = foreground;
    list.background = background;
    list.style = style;
    list.shadow = shadow;
    list.single = single;
    list.no_marker = no_marker;
    list.leave = leave;
    list.counter = counter;
    list.title = title.substr(0, TITLE_LIMIT);
    module().result = LIST_OK;
    return number;
}

void New_List_Option(int list_number, const std::string& text) {
    List* list = find(list_number);
    if (!list) return;
    if (count_of(*list) >= MAX_LIST_ENTRIES) {
        module().result = LIST_TOO_MANY_ENTRIES;
        return;
    }
    ListEntry entry;
    // Cut, then padded, to exactly the text width, so that drawing an entry overwrites the whole
    // row. Lengths are in bytes, which are cells only for code page 437 text.
    entry.text = text.substr(0, static_cast<size_t>(text_width(*list)));
    entry.text.resize(static_cast<size_t>(text_width(*list)), ' ');
    list->entries.push_back(entry);
    // A range of 0 fails validate(), so the next run or redraw restarts at entry 1. Add all
    // entries before calling Set_List_Position.
    list->first = 0;
    list->last = 0;
    list->clicked = 0;
    module().result = LIST_OK;
}

void Set_List(int list_number) {
    List* list = find(list_number);
    if (!list) return;
    Set_Window(list->x, list->y, list->right, list->bottom, list->foreground, list->background,
               list->style, list->shadow, list->title);
    // Without its window the list is not drawn, as it would overwrite cells that nothing restores.
    if (Get_Window_Result() != WINDOW_OK) {
        module().result = LIST_NO_MEMORY;
        return;
    }
    show(*list);
}

void Set_List_Without_Window(int list_number) {
    if (List* list = find(list_number)) show(*list);
}

void Set_All_List_Option(int list_number) {
    List* list = find(list_number);
    if (!list) return;
    // An empty list has no position to repair; draw_all then just blanks its rows.
    if (!list->entries.empty()) {
        validate(*list);
        slide(*list);
    }
    Cache_Souris();
    draw_all(*list);
    Montre_Souris();
    module().result = LIST_OK;
}

namespace {

// A list while it runs, with what the screen shows of it.
class ListRun : public Element {
  public:
    // Keeps a reference to the record, so the list must not be deleted during the run. start()
    // must come before the first event: it draws the list and fills shown_, which later partial
    // redraws compare against.
    explicit ListRun(List& list) : list_(list) {}

    void start() { refresh(list_, shown_, true); }

    Answer handle(const Event& event) override {
        return event.is_key ? key(event) : pointer(event.pointer);
    }

    int closed() override { return escape(); }

  private:
    int count() const { return count_of(list_); }

    // Escape does not undo anything: the marks stay and their number is the run's value. Closing
    // the window ends the same way.
    int escape() {
        module().result = LIST_OK;
        return count_marked(list_);
    }

    // Returns 0 even if entries are marked; the marks stay in the list, and LIST_LEFT tells this
    // end from an escape with none marked.
    int left() {
        module().result = LIST_LEFT;
        return 0;
    }

    Answer moved() {
        refresh(list_, shown_, false);
        return going_on();
    }

    Answer key(const Event& event) {
        // Any key between two clicks stops them from counting as a double click.
        list_.clicked = 0;
        if (event.key == KEY_ESCAPE) return finished(escape());
        if (event.key == KEY_TAB && list_.leave == 1) return finished(left());
        if (event.key == KEY_ENTER) {
            if (list_.single == 1) {
                list_.choice = ListChoice::Enter;
                return finished(choose(list_, shown_));
            }
            // In a multiple choice Enter marks and steps down, so repeated presses mark a run of
            // entries; only Escape, Tab or the mouse ends the run.
            toggle(list_, list_.current);
            if (list_.current < count()) ++list_.current;
            return moved();
        }
        if (event.key > ' ') {
            const int found = entry_starting_with(event.key);
            if (found == 0) return going_on();
            list_.current = found;
            return moved();
        }
        if (event.key != KEY_EXTENDED) return going_on();
        // One less than the entries shown, so that a page keeps one in view: from 1 to 10 with 10
        // current, Page Down goes to 19 and shows 10 to 19.
        const int page = list_.last - list_.first;
        int& current = list_.current;
        switch (event.scan) {
        case SCAN_UP: current = std::max(1, current - 1); break;
        case SCAN_DOWN: current = std::min(count(), current + 1); break;
        case SCAN_HOME: current = 1; break;
        case SCAN_END: current = count(); break;
        case SCAN_PAGE_UP: current = current - page <= 1 ? 1 : current - page; break;
        case SCAN_PAGE_DOWN: current = current + page >= count() ? count() : current + page; break;
        default: return going_on();
        }
        return moved();
    }

    Answer pointer(const PointerState& pointer) {
        const int column = pointer.column, row = pointer.row, buttons = pointer.buttons;
        if (buttons == 0) return going_on(POLL_MS);
        // Tested before the place, so both buttons together quit from anywhere on the screen.
        if ((buttons & (BUTTON_LEFT | BUTTON_RIGHT)) == (BUTTON_LEFT | BUTTON_RIGHT))
            return finished(escape());
        if (column < list_.x || column > list_.right || row < list_.y || row > list_.bottom) {
            if (list_.leave != 1) return going_on(POLL_MS);
            // The press is handed on so that the element clicked outside the list receives it as
            // its own.
            pass_press_on(pointer);
            return finished(left());
        }
        const bool inner_column = column > list_.x && column < list_.right;
        const bool framed = list_.style != FRAME_TITLE_BAR;
        // With the right button held in a multiple choice, scrolling toggles each entry it leaves.
        const bool toggles = list_.single != 1 && (buttons & BUTTON_RIGHT) != 0;
        int step = 0;
        if (column == list_.right && row == list_.y + 1) {
            step = -1;
        } else if (column == list_.right && row == last_row(list_)) {
            step = 1;
        } else if (column == list_.right && row >= track_top(list_) && row <= track_end(list_)) {
            // A one-cell track has length 0, which would divide by zero below.
            if (track_length(list_) > 0) {
                // The reverse of thumb_row: with 100 entries and the track on rows 7 to 14, a
                // press on row 10 gives 100 * 3 / 7 = 42, then 43. The top cell gives 1, and the
                // bottom cell gives 100, which must not be raised further.
                int entry = count() * (row - track_top(list_)) / track_length(list_);
                if (entry != count()) ++entry;
                list_.current = std::clamp(entry, 1, count());
                refresh(list_, shown_, false);
            }
            return going_on(SCROLL_REPEAT_MS);
        } else if (framed && inner_column && row == list_.bottom) {
            // The top and bottom frame lines scroll too. A title-bar list is left out, as its
            // bottom row holds an entry to be clicked.
            step = 1;
        } else if (framed && inner_column && row == list_.y) {
            step = -1;
        } else if (inner_column && row > list_.y && row <= last_row(list_)) {
            const int entry = list_.first + (row - list_.y - 1);
            // A press on a blank row below the last entry does nothing.
            if (entry <= count()) {
                list_.current = entry;
                if (list_.single == 1) {
                    // The desktop counts the clicks; the entry must be the
                    // one the first click chose, not a neighbour within its
                    // reach.
                    const bool twice = pointer.clicks >= 2 && entry == list_.clicked;
                    list_.choice = twice ? ListChoice::DoubleClick : ListChoice::Click;
                    // The first click already ends the run, so the entry is remembered in the
                    // list's record for the next Active_List to compare. After a double click it
                    // is cleared, and a third click starts afresh.
                    list_.clicked = twice ? 0 : entry;
                    const int chosen = choose(list_, shown_);
                    // A button still down would be read as another press by whatever runs next.
                    wait_buttons_released();
                    return finished(chosen);
                }
                toggle(list_, list_.current);
                refresh(list_, shown_, false);
                // Without this wait a held button would toggle the entry again at each poll.
                wait_buttons_released();
                return going_on();
            }
        }
        // At either end of the list nothing is toggled or redrawn, however long the button is
        // held.
        if ((step == 1 && list_.current < count()) || (step == -1 && list_.current > 1)) {
            if (toggles) toggle(list_, list_.current);
            list_.current += step;
            refresh(list_, shown_, false);
        }
        return going_on(step != 0 ? SCROLL_REPEAT_MS : POLL_MS);
    }

    // The entry a typed character moves to: the first whose text starts
    // with it, or the next one after the current when the current does too
    // (round to the top past the last); 0 for none.
    int entry_starting_with(int key) const {
        const auto starts = [this, key](int entry) {
            const std::string& text = list_.entries[static_cast<size_t>(entry - 1)].text;
            // Leading spaces are skipped, and an entry of spaces only never matches. The byte is
            // made unsigned so that accented letters compare with key codes from 0x80 up.
            const size_t first = text.find_first_not_of(' ');
            return first != std::string::npos &&
                   upper_key(static_cast<uint8_t>(text[first])) == upper_key(key);
        };
        if (starts(list_.current)) {
            for (int step = 1; step < count(); ++step) {
                // Wraps round: with 5 entries and current 4, the steps try 5, 1, 2 and 3. The
                // current entry itself is not tried again, so a sole match gives 0 and nothing
                // moves.
                const int entry = (list_.current - 1 + step) % count() + 1;
                if (starts(entry)) return entry;
            }
            return 0;
        }
        for (int entry = 1; entry <= count(); ++entry)
            if (starts(entry)) return entry;
        return 0;
    }

    List& list_;
    Shown shown_;
};

} // namespace

int Active_List(int list_number) {
    List* found = find(list_number);
    if (!found) return 0;
    List& list = *found;
    // A run needs at least one entry: the letter search and the toggles index the current one
    // unchecked.
    if (count_of(list) == 0) {
        module().result = LIST_TOO_MANY_ENTRIES;
        return 0;
    }
    Cache_Souris();
    Aide(cp437(list.leave == 1 ? "µPgUp PgDn Home Endµ Déplacements µENTERµ Sélectionner µTABµ "
                                 "Changer µESCµ Quitter"
                               : "µPgUp PgDn Home Endµ Déplacements µENTERµ Sélectionner µESCµ "
                                 "Quitter"),
         BLACK);
    // Keeps the position of an earlier run or of Set_List_Position when it still fits, and the
    // marks in any case.
    validate(list);
    list.choice = ListChoice::None;
    ListRun run(list);
    run.start();
    // Set before the loop; leaving the list replaces it with LIST_LEFT.
    module().result = LIST_OK;
    return run_modal(run);
}

// Tells how the last run of a single-choice list ended: Active_List resets it to None, which stays
// after Escape, Tab or a press outside.
ListChoice Get_List_Choice(int list_number) {
    const List* list = find(list_number);
    return list ? list->choice : ListChoice::None;
}

// Only sets the position; Set_All_List_Option or the next run shows it. An entry past the first
// page lands on the last row: with 10 rows, entry 15 shows 6 to 15. Set_List afterwards would go
// back to entry 1.
void Set_List_Position(int list_number, int entry) {
    List* list = find(list_number);
    if (!list || list->entries.empty()) return;
    list->current = std::clamp(entry, 1, count_of(*list));
    list->first = 1;
    list->last = std::min(count_of(*list), std::max(1, entry_rows(*list)));
    slide(*list);
    module().result = LIST_OK;
}

// The text comes back as kept, cut or padded with spaces to the list's text width. The destination
// is empty when the list or the entry does not exist.
void Get_List_Option(int list_number, int entry, std::string& destination) {
    destination.clear();
    const List* list = find(list_number);
    if (!list || entry < 1 || entry > count_of(*list)) return;
    destination = list->entries[static_cast<size_t>(entry - 1)].text;
}

int List_Option_Selected(int list_number, int entry) {
    const List* list = find(list_number);
    if (!list || entry < 1 || entry > count_of(*list)) return 0;
    return list->entries[static_cast<size_t>(entry - 1)].selected ? 1 : 0;
}

int Get_Nb_List_Options(int list_number) {
    const List* list = find(list_number);
    return list ? count_of(*list) : 0;
}

void Delete_Last_List_Option(int list_number) {
    List* list = find(list_number);
    if (!list) return;
    // Position and screen are left as they are; validate() repairs the position at the next run or
    // redraw.
    if (!list->entries.empty()) list->entries.pop_back();
    list->clicked = 0;
    module().result = LIST_OK;
}

// Takes no list number: it closes a window through Remove_Window, so it pairs with Set_List and
// not with Set_List_Without_Window. The list keeps its entries and marks.
void Remove_List() { Remove_Window(); }

// Frees the record only; a window opened by Set_List still needs Remove_List.
void Delete_List(int list_number) {
    module().lists.release(list_number, module().result, LIST_OK, LIST_NOT_IN_USE);
}

int Get_List_Result() { return module().result; }

// The corners are those Define_List worked out, after its limits: right is x + width, and bottom
// is never below row 24.
int Get_List_XH(int list) { return field_or_zero(find(list), &List::x); }
int Get_List_YH(int list) { return field_or_zero(find(list), &List::y); }
int Get_List_XB(int list) { return field_or_zero(find(list), &List::right); }
int Get_List_YB(int list) { return field_or_zero(find(list), &List::bottom); }

} // namespace ui
