// The window stack, kept in the toolkit's state: each record keeps its
// corners (from 0), its shadow and the cells it covered; frames and shadows
// are composed in a copy of the screen and shown in one move. Cells past the
// screen are neither saved nor drawn.
#include "ui/windows.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/lifecycle.h"
#include "platform/video.h"

namespace ui {

namespace {

// Windows open and close as a stack. Opening first pushes a record holding the cells about to be
// covered, then composes the frame and shadow in a ScreenCopy, shows it and prints the title
// straight on the screen. Closing walks the same rectangle in the same order to put those cells
// back, so a record's corners and shadow must not change while it is open. Dragging is built from
// both: it takes an image of the window, closes it, opens a shadow-only record at the new place
// and pastes the image there. Records count corners from 0, the drawing routines from 1.
WindowStack& stack() { return toolkit.windows; }

// The saved rectangle's far corner, from 0: a shadow adds two columns and a row.
int saved_right(const WindowRecord& w) { return w.right + (w.shadow ? 2 : 0); }
int saved_bottom(const WindowRecord& w) { return w.bottom + (w.shadow ? 1 : 0); }

bool on_screen0(int column, int row) {
    return column >= 0 && column < COLUMNS && row >= 0 && row < ROWS;
}

// Calls visit with the byte offset of each on-screen cell a record saves, in
// the order its saved bytes keep them: saving and restoring walk alike.
template <typename Visit> void for_each_saved_cell(const WindowRecord& w, Visit visit) {
    // A cell takes two bytes, its character and then its attribute: column 3 of row 2 gives (2 *
    // COLUMNS + 3) * 2. Both loops run over the shadow too, so the record's corners and shadow
    // have to be set before the walk.
    for (int row = w.top; row <= saved_bottom(w); ++row)
        for (int column = w.left; column <= saved_right(w); ++column)
            if (on_screen0(column, row)) visit(static_cast<size_t>((row * COLUMNS + column) * 2));
}

// Needs at least one open window: with none, the index -1 would turn into a huge size_t.
WindowRecord& top_window() { return stack().win_data[static_cast<size_t>(stack().nb_windows - 1)]; }

void note_segment() { stack().segment = Mono_Display() ? 0xB000 : 0xB800; }

void clamp_corners(int& left, int& top, int& right, int& bottom) {
    left = clamp_place(left);
    top = clamp_place(top);
    right = clamp_place(right);
    bottom = clamp_place(bottom);
}

// Hides the pointer and pushes a record saving what its rectangle covers:
// result 3 when the stack is full, 2 without memory (the pointer stays
// hidden then).
bool push_window(int left, int top, int right, int bottom, int shadow) {
    note_segment();
    Cache_Souris();
    if (stack().nb_windows >= MAX_WINDOWS) {
        stack().result = WINDOW_STACK_LIMIT;
        return false;
    }
    // The slot just above the top one; it counts as open only once nb_windows is raised, so a
    // failed allocation leaves the stack as it was.
    WindowRecord& w = stack().win_data[static_cast<size_t>(stack().nb_windows)];
    try {
        w.saved.assign(CELL_BYTES, 0);
    } catch (const std::bad_alloc&) {
        w.saved = {};
        stack().result = WINDOW_NO_MEMORY;
        return false;
    }
    w.left = left;
    w.top = top;
    w.right = right;
    w.bottom = bottom;
    // An unknown shadow becomes none here, since saved_right and saved_bottom widen the rectangle
    // for any value but zero while draw_shadow draws only the two known kinds.
    w.shadow = shadow == SHADOW_GREY || shadow == SHADOW_BLACK ? shadow : SHADOW_NONE;
    const uint8_t* cells = platform::text_cells();
    size_t at = 0;
    for_each_saved_cell(w, [&](size_t offset) {
        w.saved[at++] = cells[offset];
        w.saved[at++] = cells[offset + 1];
    });
    ++stack().nb_windows;
    stack().result = WINDOW_OK;
    return true;
}

// The shadow of a window whose corners are counted from 1.
void draw_shadow(ScreenCopy& screen, int left, int top, int right, int bottom, int shadow) {
    if (shadow == SHADOW_GREY) {
        const uint8_t grey = attribute(LIGHT_GREY, BLACK);
        // Only attributes change, so the text under the shadow stays readable. For corners (10, 5)
        // and (20, 8) this greys columns 21 and 22 on rows 6 to 8, then columns 12 to 22 on row 9.
        for (int row = top + 1; row <= bottom; ++row) {
            screen.set_attribute(right + 1, row, grey);
            screen.set_attribute(right + 2, row, grey);
        }
        for (int column = left + 2; column <= right + 2; ++column)
            screen.set_attribute(column, bottom + 1, grey);
    } else if (shadow == SHADOW_BLACK) {
        const std::string blocks = cp437("█▀");
        // The mask keeps the cell's own background and sets the foreground to 0: attribute 0x1F
        // becomes 0x10. The half block on the bottom row therefore leaves the lower half of the
        // cell in its old background colour.
        const auto black_on_own = [&screen](int column, int row, char c) {
            screen.put(column, row, static_cast<uint8_t>(c),
                       static_cast<uint8_t>(screen.attribute_at(column, row) & 0xF0));
        };
        for (int row = top + 1; row <= bottom; ++row) black_on_own(right + 1, row, blocks[0]);
        for (int column = left + 1; column <= right + 1; ++column)
            black_on_own(column, bottom + 1, blocks[1]);
    }
}

} // namespace

void draw_window(ScreenCopy& screen, int left, int top, int right, int bottom, int foreground,
                 int background, int style, int shadow) {
    clamp_corners(left, top, right, bottom);
    const uint8_t attr = attribute(foreground, background);
    if (style == FRAME_TITLE_BAR) {
        int text = 0, fond = 0;
        Get_Advanced_Color(text, fond);
        const uint8_t bar = static_cast<uint8_t>(cp437("█")[0]);
        // A full block shows only its foreground, so the bar takes the text colour;
        // draw_window_title then prints with the two colours swapped to match it.
        for (int column = left; column <= right; ++column)
            screen.put(column, top, bar, attribute(text, fond));
        for (int row = top + 1; row <= bottom; ++row)
            for (int column = left; column <= right; ++column) screen.put(column, row, ' ', attr);
    } else {
        // Horizontal, vertical, then the corners clockwise from the top left;
        // a style other than the three is drawn as the single line.
        const std::string frame = cp437(style == FRAME_DOUBLE ? "═║╔╗╝╚" : "─│┌┐┘└");
        const auto at = [&frame](int i) {
            return static_cast<uint8_t>(frame[static_cast<size_t>(i)]);
        };
        // The edges run over the corner cells as well; the corners are put last and replace them.
        for (int column = left; column <= right; ++column) {
            screen.put(column, top, at(0), attr);
            screen.put(column, bottom, at(0), attr);
        }
        for (int row = top + 1; row < bottom; ++row) {
            for (int column = left + 1; column < right; ++column)
                screen.put(column, row, ' ', attr);
            screen.put(left, row, at(1), attr);
            screen.put(right, row, at(1), attr);
        }
        screen.put(left, top, at(2), attr);
        screen.put(right, top, at(3), attr);
        screen.put(right, bottom, at(4), attr);
        screen.put(left, bottom, at(5), attr);
    }
    // Reads the attributes already in the copy for the black kind, and lies wholly outside the
    // frame, to its right and below.
    draw_shadow(screen, left, top, right, bottom, shadow);
}

void draw_window_title(int left, int right, int top, int foreground, int background, int style,
                       const std::string& title) {
    left = clamp_place(left);
    right = clamp_place(right);
    top = clamp_place(top);
    if (title.empty()) return;
    // The frame ends around the title are not counted. With left 10, right 30 and a title of 5
    // characters the column is (40 - 5) / 2 = 17: a title bar's text starts there, while in the
    // other styles the left end does and the text follows at 19.
    const int column = (left + right - static_cast<int>(title.size())) / 2;
    if (style == FRAME_TITLE_BAR) {
        int text = 0, fond = 0;
        Get_Advanced_Color(text, fond);
        Print(column, top, title, fond, text);
    } else if (style == FRAME_DOUBLE) {
        Print(column, top, cp437("╡ ") + title + cp437(" ╞"), foreground, background);
    } else {
        Print(column, top, cp437("┤ ") + title + cp437(" ├"), foreground, background);
    }
}

void Init_Window_Session() {
    // Open windows are forgotten, not closed: their saved cells are dropped without going back to
    // the screen.
    stack() = WindowStack{};
    note_segment();
}

void Set_Window(int left, int top, int right, int bottom, int foreground, int background, int style,
                int shadow, const std::string& title) {
    clamp_corners(left, top, right, bottom);
    // The push has to come before any drawing, or the record would save the new window instead of
    // what it covers.
    if (!push_window(left - 1, top - 1, right - 1, bottom - 1, shadow)) return;
    ScreenCopy screen;
    draw_window(screen, left, top, right, bottom, foreground, background, style,
                top_window().shadow);
    screen.show();
    // Printed after the copy is shown; done earlier, the title would be overwritten by the frame's
    // top row.
    draw_window_title(left, right, top, foreground, background, style, title);
    stack().result = WINDOW_OK;
    Montre_Souris();
}

void Set_Window_Shadow(int left, int top, int right, int bottom, int shadow) {
    clamp_corners(left, top, right, bottom);
    if (!push_window(left, top, right, bottom, shadow)) return;
    ScreenCopy screen;
    // The corners arrive counted from 0 and draw_shadow counts from 1, hence the added ones.
    draw_shadow(screen, left + 1, top + 1, right + 1, bottom + 1, top_window().shadow);
    screen.show();
    stack().result = WINDOW_OK;
    Montre_Souris();
}

void Remove_Window() {
    note_segment();
    Cache_Souris();
    if (stack().nb_windows == 0) {
        stack().result = WINDOW_STACK_LIMIT;
        return;
    }
    WindowRecord& w = top_window();
    uint8_t* cells = platform::text_cells();
    size_t at = 0;
    // Takes the bytes back in the order push_window stored them; the walk skips the same
    // off-screen cells, so the two stay in step.
    for_each_saved_cell(w, [&](size_t offset) {
        cells[offset] = w.saved[at++];
        cells[offset + 1] = w.saved[at++];
    });
    // Clears the slot and its saved bytes; anything still needed from the record must be copied
    // before this call, as Move_Window does.
    w = WindowRecord{};
    --stack().nb_windows;
    stack().result = WINDOW_OK;
    Montre_Souris();
}

void Move_Window() {
    note_segment();
    // With no window open the result code keeps its earlier value, whereas Remove_Window reports
    // the stack limit.
    if (stack().nb_windows == 0) return;
    Cache_Souris();
    const WindowRecord start = top_window();
    // The columns the shadow really draws, not those saved: a black shadow saves two but draws
    // one, and the second would carry background along with the window.
    const int extra_columns = start.shadow == SHADOW_GREY    ? 2
                              : start.shadow == SHADOW_BLACK ? 1
                                                             : 0;
    const int extra_rows = start.shadow ? 1 : 0;
    // The window and its shadow as they look now, cell by cell; a cell off
    // the screen is kept as absent and never pasted.
    const int width = start.right + extra_columns - start.left + 1;
    const int height = start.bottom + extra_rows - start.top + 1;
    struct Cell {
        bool present;
        uint8_t character, attribute;
    };
    std::vector<Cell> image;
    try {
        image.resize(static_cast<size_t>(std::max(width, 0) * std::max(height, 0)));
    } catch (const std::bad_alloc&) {
        stack().result = WINDOW_NO_MEMORY;
        return;
    }
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const int x = start.left + c + 1, y = start.top + r + 1;
            image[static_cast<size_t>(r * width + c)] = {
                x >= 1 && x <= COLUMNS && y >= 1 && y <= ROWS, cell_character(x, y),
                cell_attribute(x, y)};
        }
    // The pointer's place at the last step the window followed. It changes only after a move is
    // made, so movement during refused steps adds up until a step fits.
    int px = Xtext_Souris(), py = Ytext_Souris();
    Montre_Souris();
    while (Etat_Boutons_Immediat() != 0 && !platform::quit_requested()) {
        const int nx = Xtext_Souris(), ny = Ytext_Souris();
        const WindowRecord& w = top_window();
        // The test is on the last followed row, not the present one: if the drag begins off the
        // top row, py never changes and the loop just waits for the button to be released.
        if ((nx == px && ny == py) || py != w.top + 1) {
            platform::wait_for_input(POLL_MS);
            continue;
        }
        // A jump of several cells is made in one step. With the window's right at 29 (from 0), dx
        // may be at most 47, as 76 + 1 is the last value below 78; a step refused on one axis is
        // refused on both.
        const int dx = nx - px, dy = ny - py;
        const int left = w.left + dx, top = w.top + dy, right = w.right + dx,
                  bottom = w.bottom + dy;
        // Kept clear of the help line and of the screen's right edge, below row 1.
        if (!(bottom + 1 < ROWS - extra_rows && right + 1 < 78 && left + 1 >= 1 && top + 1 >= 2)) {
            platform::wait_for_input(POLL_MS);
            continue;
        }
        // Copied, like the four corners, because Remove_Window resets the record w refers to.
        const int shadow = w.shadow;
        Remove_Window();
        Cache_Souris();
        // Saves the cells at the new place, so it must run after the old place is restored and
        // before the image is pasted.
        Set_Window_Shadow(left, top, right, bottom, shadow);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                const Cell& cell = image[static_cast<size_t>(r * width + c)];
                if (cell.present)
                    put_cell(left + c + 1, top + r + 1, cell.character, cell.attribute);
            }
        px = nx;
        py = ny;
    }
    Montre_Souris();
}

void Get_Window_Position(int& left, int& top, int& right) {
    if (stack().nb_windows == 0) {
        left = 1;
        top = 1;
        right = COLUMNS;
        return;
    }
    const WindowRecord& w = top_window();
    left = w.left + 1;
    top = w.top + 1;
    right = w.right + 1;
}

int Get_Window_Result() { return stack().result; }

int window_count() { return stack().nb_windows; }

} // namespace ui
