// The two surfaces as pixels: the 80 x 25 text cells drawn with the font, and
// the MO5 picture through its palette; and where each goes in a window.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/video.h"

namespace platform::host {

namespace {

// The PC text palette as the VGA's 6-bit registers hold it.
constexpr int TEXT_RGB6[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

std::array<uint32_t, 16> make_text_palette() {
    std::array<uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[i] = rgb_from_6bit(TEXT_RGB6[i][0], TEXT_RGB6[i][1], TEXT_RGB6[i][2]);
    return palette;
}
// Filled during static initialisation, so a static object in another source file must not count on
// text_palette() while it is being constructed.
const std::array<uint32_t, 16> TEXT_PALETTE = make_text_palette();

// Clamps first, so a value outside 0 to 63 can't spill into a neighbouring channel once shifted.
// 21 becomes 85, 42 becomes 170 and 63 becomes 255.
int intensity(int v) { return std::clamp(v, 0, 63) * 255 / 63; }

// The overlay's box: a margin around its lines, and its colours.
constexpr int OVERLAY_MARGIN = 4;
// The top byte is the weight blend() gives the box: 0xD0 is 208 of 255, so about a fifth of the
// picture shows through. The ink's 0xFF covers it fully.
constexpr uint32_t OVERLAY_BOX = 0xD0202020u;
constexpr uint32_t OVERLAY_INK = 0xFFFFFFFFu;

// Half the picture's scale, rounded down but at least 1: a picture at 5 gets an overlay at 2.
// place_overlay() and overlay_columns() must both use this value, or text cut to fit would no
// longer fit.
int overlay_scale(const Placement& picture) { return std::max(1, picture.scale / 2); }

// Mixes channel by channel by the alpha of the upper colour; the result is opaque whatever the
// alpha of the lower one. Adding 127 rounds to nearest: 0x20 at alpha 208 over 255 gives (6656 +
// 11985 + 127) / 255 = 73.
uint32_t blend(uint32_t over, uint32_t under) {
    const uint32_t alpha = over >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
        out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

} // namespace

uint32_t rgb_from_6bit(int red, int green, int blue) {
    return 0xFF000000u | static_cast<uint32_t>(intensity(red)) << 16 |
           static_cast<uint32_t>(intensity(green)) << 8 | static_cast<uint32_t>(intensity(blue));
}

const std::array<uint32_t, 16>& text_palette() { return TEXT_PALETTE; }

bool cursor_hidden(uint8_t start_line) { return (start_line & 0x20) != 0; }

void render_text(const uint8_t* cells, const Font& font, const TextOverlay& overlay,
                 uint32_t* pixels) {
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int column = 0; column < TEXT_COLUMNS; ++column) {
            // Two bytes a cell, the character and then its attribute, row after row.
            const uint8_t* cell = cells + (row * TEXT_COLUMNS + column) * 2;
            uint8_t attribute = cell[1];
            // The mouse driver's text pointer: the cell's colours with their
            // low three bits inverted and the bright bits cleared.
            if (overlay.pointer_shown && overlay.pointer_column == column + 1 &&
                overlay.pointer_row == row + 1)
                attribute = (attribute & 0x77) ^ 0x77;
            const uint32_t fg = TEXT_PALETTE[attribute & 0x0F];
            // The whole high nibble picks the background, so its top bit means a bright background
            // and not blinking.
            const uint32_t bg = TEXT_PALETTE[attribute >> 4];
            const uint8_t* glyph = font.glyph(cell[0]);
            uint32_t* origin = pixels + row * CELL_HEIGHT * VIEW_WIDTH + column * CELL_WIDTH;
            for (int line = 0; line < CELL_HEIGHT; ++line) {
                uint32_t* out = origin + line * VIEW_WIDTH;
                const uint8_t bits = glyph[line];
                for (int x = 0; x < CELL_WIDTH; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    // Cursor positions count from 1, so a 0 becomes -1 here and draws no cursor.
    const int column = overlay.cursor_column - 1, row = overlay.cursor_row - 1;
    if (cursor_hidden(overlay.cursor_start) || column < 0 || column >= TEXT_COLUMNS || row < 0 ||
        row >= TEXT_ROWS)
        return;
    // Read again from the cells, so the cursor keeps the cell's own foreground even where the
    // mouse pointer has inverted its colours.
    const uint8_t attribute = cells[(row * TEXT_COLUMNS + column) * 2 + 1];
    const uint32_t fg = TEXT_PALETTE[attribute & 0x0F];
    const int first = overlay.cursor_start & 0x1F;
    // Only the end is held to the cell's height. That is enough: a start past the end, or past the
    // cell, leaves the loop with nothing to draw.
    const int last = std::min(overlay.cursor_end & 0x1F, CELL_HEIGHT - 1);
    for (int line = first; line <= last; ++line) {
        uint32_t* out = pixels + (row * CELL_HEIGHT + line) * VIEW_WIDTH + column * CELL_WIDTH;
        std::fill(out, out + CELL_WIDTH, fg);
    }
}

// Doubles each pixel in both directions, which relies on VIEW_WIDTH being twice SCREEN_WIDTH. One
// output row is built, then copied to the row below it.
void render_graphics(const uint8_t* framebuffer, const std::array<uint32_t, 16>& palette,
                     uint32_t* pixels) {
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* in = framebuffer + y * SCREEN_WIDTH;
        uint32_t* out = pixels + 2 * y * VIEW_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) out[2 * x] = out[2 * x + 1] = palette[in[x] & 0x0F];
        std::copy(out, out + VIEW_WIDTH, out + VIEW_WIDTH);
    }
}

// The same colours at one output pixel per framebuffer pixel, so the buffer needs only
// SCREEN_WIDTH * SCREEN_HEIGHT entries.
void render_picture(const uint8_t* framebuffer, const std::array<uint32_t, 16>& palette,
                    uint32_t* pixels) {
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        pixels[i] = palette[framebuffer[i] & 0x0F];
}

// Clamps before dividing, so a point outside the view lands in the nearest edge cell. The results
// count from 1, as render_text() expects of the pointer's cell.
void pointer_cell(int x, int y, int& column, int& row) {
    column = std::clamp(x, 0, VIEW_WIDTH - 1) / CELL_WIDTH + 1;
    row = std::clamp(y, 0, VIEW_HEIGHT - 1) / CELL_HEIGHT + 1;
}

// Lines longer than columns are cut, not wrapped.
OverlayPicture render_overlay(const std::string& lines, const Font& font, int columns) {
    std::vector<std::string> rows;
    // The test is <= so that text ending in a newline still yields a last empty row: "ab" and a
    // newline give two rows. Once end reaches the size, start passes it and the loop stops.
    for (size_t start = 0; start <= lines.size();) {
        const size_t end = std::min(lines.find('\n', start), lines.size());
        rows.push_back(
            lines.substr(start, std::min(end - start, static_cast<size_t>(std::max(columns, 0)))));
        start = end + 1;
    }
    size_t longest = 0;
    for (const std::string& row : rows) longest = std::max(longest, row.size());
    OverlayPicture overlay;
    // Empty text, blank lines alone or no room for a column give back an overlay with no pixels
    // set.
    if (longest == 0) return overlay;
    overlay.width = static_cast<int>(longest) * CELL_WIDTH + 2 * OVERLAY_MARGIN;
    overlay.height = static_cast<int>(rows.size()) * CELL_HEIGHT + 2 * OVERLAY_MARGIN;
    overlay.pixels.assign(static_cast<size_t>(overlay.width) * overlay.height, OVERLAY_BOX);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const uint8_t* glyph = font.glyph(static_cast<uint8_t>(rows[r][c]));
            const int left = OVERLAY_MARGIN + static_cast<int>(c) * CELL_WIDTH;
            const int top = OVERLAY_MARGIN + static_cast<int>(r) * CELL_HEIGHT;
            for (int line = 0; line < CELL_HEIGHT; ++line)
                for (int x = 0; x < CELL_WIDTH; ++x)
                    if (glyph[line] & (0x80 >> x))
                        overlay.pixels[static_cast<size_t>(top + line) * overlay.width + left + x] =
                            OVERLAY_INK;
        }
    }
    return overlay;
}

// Takes the overlay's unscaled size. The inset is half a character cell at the overlay's scale,
// from the left edge and from the top or bottom one.
Placement place_overlay(const Placement& picture, int width, int height, bool on_top) {
    Placement at;
    at.scale = overlay_scale(picture);
    at.width = width * at.scale;
    at.height = height * at.scale;
    const int inset = CELL_WIDTH / 2 * at.scale;
    at.x = picture.x + inset;
    at.y = on_top ? picture.y + inset : picture.y + picture.height - inset - at.height;
    return at;
}

int overlay_columns(const Placement& picture) {
    const int scale = overlay_scale(picture);
    // Takes off one cell for the insets on both sides and the box's two margins, all in unscaled
    // pixels. A picture too narrow gives 0, never a negative count.
    return std::max(0, (picture.width / scale - CELL_WIDTH - 2 * OVERLAY_MARGIN) / CELL_WIDTH);
}

// Blends into what is already in pixels and skips whatever falls outside width by height. at must
// come from the overlay's own size, since the source pixel is found by dividing by at.scale.
void draw_overlay(const OverlayPicture& overlay, const Placement& at, uint32_t* pixels, int width,
                  int height) {
    for (int y = 0; y < at.height; ++y) {
        const int out_y = at.y + y;
        if (out_y < 0 || out_y >= height) continue;
        const uint32_t* in =
            overlay.pixels.data() + static_cast<size_t>(y / at.scale) * overlay.width;
        for (int x = 0; x < at.width; ++x) {
            const int out_x = at.x + x;
            if (out_x < 0 || out_x >= width) continue;
            uint32_t& out = pixels[static_cast<size_t>(out_y) * width + out_x];
            out = blend(in[x / at.scale], out);
        }
    }
}

// Enlarges by the largest whole factor that fits, or else shrinks by a whole divisor, then
// centres. Scale and shrink are never both above 1, since a picture too large for the output gets
// scale 1.
Placement place_scaled(int output_width, int output_height, int width, int height) {
    Placement at;
    if (width > 0 && height > 0) {
        at.scale = std::max(1, std::min(output_width / width, output_height / height));
        if (width > output_width || height > output_height) {
            // Only common divisors are tried, so that shrinking leaves no partial blocks. 640 x
            // 400 in 500 x 300 has the divisor 80 and stops at 2: 320 x 200, placed at 90, 50.
            const int whole = std::gcd(width, height);
            // Kept when no smaller divisor fits; the picture may then still exceed the output, and
            // its position goes negative.
            at.shrink = whole;
            for (int n = 2; n < whole; ++n) {
                if (whole % n == 0 && width / n <= output_width && height / n <= output_height) {
                    at.shrink = n;
                    break;
                }
            }
        }
    }
    at.width = width * at.scale / at.shrink;
    at.height = height * at.scale / at.shrink;
    at.x = (output_width - at.width) / 2;
    at.y = (output_height - at.height) / 2;
    return at;
}

// Averages each factor by factor block, channel by channel. A remainder of the width or height is
// dropped, so factor should divide both, as the shrink of place_scaled() does.
void shrink_pixels(const uint32_t* pixels, int width, int height, int factor, uint32_t* out) {
    const int out_width = width / factor, out_height = height / factor;
    const uint32_t area = static_cast<uint32_t>(factor * factor);
    for (int y = 0; y < out_height; ++y) {
        for (int x = 0; x < out_width; ++x) {
            uint32_t red = 0, green = 0, blue = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const uint32_t* in = pixels + (y * factor + dy) * width + x * factor;
                for (int dx = 0; dx < factor; ++dx) {
                    red += (in[dx] >> 16) & 0xFF;
                    green += (in[dx] >> 8) & 0xFF;
                    blue += in[dx] & 0xFF;
                }
            }
            // Half the area is added to round to nearest: two pixels at 255 and two at 0 give (510
            // + 2) / 4 = 128.
            out[y * out_width + x] = 0xFF000000u | (red + area / 2) / area << 16 |
                                     (green + area / 2) / area << 8 | (blue + area / 2) / area;
        }
    }
}

int window_scale(int asked, int display_width, int display_height) {
    const int smallest = VIEW_WIDTH / SCREEN_WIDTH;
    int fits = std::min(display_width / SCREEN_WIDTH, display_height / SCREEN_HEIGHT);
    // A display that says nothing of its size leaves the request as it is.
    if (display_width <= 0 || display_height <= 0) fits = asked;
    // The lower limit wins over the display: with a smallest of 2, asking 5 where 3 fits gives 3,
    // but where only 1 fits it still gives 2.
    return std::max(smallest, std::min(asked, fits));
}

// Undoes the placement: the origin is taken off, then the scale or the shrink reversed. 30 pixels
// in is text pixel 10 at scale 3, and 60 at shrink 2.
void pointer_cell(const Placement& text, int x, int y, int& column, int& row) {
    // A point in the border around the screen is kept on the screen's edge.
    pointer_cell((x - text.x) * text.shrink / text.scale, (y - text.y) * text.shrink / text.scale,
                 column, row);
}

// Sets the earliest time of the next look. If clock_waited_ is unset, a slow present stretches the
// wait in proportion to its length, up to LONGEST_WAIT_NS but never below one refresh.
void PresentPacer::presented(int64_t start, int64_t end) {
    int64_t wait = refresh_ns_;
    if (!clock_waited_)
        wait = std::max(wait, std::min((end - start) * PRESENT_SHARE, LONGEST_WAIT_NS));
    // Counted from the start, so the time spent presenting is part of the wait. The flag is then
    // cleared, and has to be set again before the next present to count there.
    next_look_ = start + wait;
    clock_waited_ = false;
}

} // namespace platform::host
