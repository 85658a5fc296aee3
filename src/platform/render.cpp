// The two surfaces as pixels: the 80 x 25 text cells drawn with the font, and
// the MO5 picture through its palette; and where each goes in a window.
#include <algorithm>
#include <numeric>

#include "platform/host.h"
#include "platform/platform.h"

namespace platform::host {

namespace {

// The PC text palette as the VGA's 6-bit registers hold it.
constexpr int TEXT_RGB6[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Reads only the constant TEXT_RGB6, so the result does not depend on the order in which other
// globals are set up.
std::array<uint32_t, 16> make_text_palette() {
    std::array<uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i)
        palette[i] = rgb_from_6bit(TEXT_RGB6[i][0], TEXT_RGB6[i][1], TEXT_RGB6[i][2]);
    return palette;
}
const std::array<uint32_t, 16> TEXT_PALETTE = make_text_palette();

// Out-of-range values are clamped first; multiplying before dividing keeps the precision and maps
// both ends exactly: 0 gives 0, 21 gives 85, 42 gives 170, 63 gives 255.
int intensity(int v) { return std::clamp(v, 0, 63) * 255 / 63; }

} // namespace

// Packs 0xAARRGGBB with the alpha always opaque: (42, 21, 0) gives 0xFFAA5500.
uint32_t rgb_from_6bit(int red, int green, int blue) {
    return 0xFF000000u | static_cast<uint32_t>(intensity(red)) << 16 |
           static_cast<uint32_t>(intensity(green)) << 8 | static_cast<uint32_t>(intensity(blue));
}

const std::array<uint32_t, 16>& text_palette() { return TEXT_PALETTE; }

bool cursor_hidden(uint8_t start_line) { return (start_line & 0x20) != 0; }

// Redraws all the cells, then lays the cursor over them; pixels must hold the whole view,
// VIEW_WIDTH pixels to a line.
void render_text(const uint8_t* cells, const Font& font, const TextOverlay& overlay,
                 uint32_t* pixels) {
    for (int row = 0; row < TEXT_ROWS; ++row) {
        for (int column = 0; column < TEXT_COLUMNS; ++column) {
            const uint8_t* cell = cells + (row * TEXT_COLUMNS + column) * 2;
            uint8_t attribute = cell[1];
            // The mouse driver's text pointer: the cell's colours with their
            // low three bits inverted and the bright bits cleared.
            if (overlay.pointer_shown && overlay.pointer_column == column + 1 &&
                overlay.pointer_row == row + 1)
                attribute = (attribute & 0x77) ^ 0x77;
            // With the pointer on it, attribute 0x07 has become 0x70 here: foreground 0 on
            // background 7.
            const uint32_t fg = TEXT_PALETTE[attribute & 0x0F];
            const uint32_t bg = TEXT_PALETTE[attribute >> 4];
            const uint8_t* glyph = font.glyph(cell[0]);
            uint32_t* origin = pixels + row * CELL_HEIGHT * VIEW_WIDTH + column * CELL_WIDTH;
            for (int line = 0; line < CELL_HEIGHT; ++line) {
                uint32_t* out = origin + line * VIEW_WIDTH;
                const uint8_t bits = glyph[line];
                // Bit 7 of a glyph's byte is its leftmost pixel.
                for (int x = 0; x < CELL_WIDTH; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
    // The overlay counts cells from 1. A position off the screen draws no cursor, which also keeps
    // the reads and writes below inside their buffers.
    const int column = overlay.cursor_column - 1, row = overlay.cursor_row - 1;
    if (cursor_hidden(overlay.cursor_start) || column < 0 || column >= TEXT_COLUMNS || row < 0 ||
        row >= TEXT_ROWS)
        return;
    // Read again from the cells, so the cursor keeps the cell's own foreground even where the
    // pointer inverted it.
    const uint8_t attribute = cells[(row * TEXT_COLUMNS + column) * 2 + 1];
    const uint32_t fg = TEXT_PALETTE[attribute & 0x0F];
    const int first = overlay.cursor_start & 0x1F;
    // The end line is held within the cell; a start line beyond it leaves the loop nothing to
    // draw.
    const int last = std::min(overlay.cursor_end & 0x1F, CELL_HEIGHT - 1);
    for (int line = first; line <= last; ++line) {
        uint32_t* out = pixels + (row * CELL_HEIGHT + line) * VIEW_WIDTH + column * CELL_WIDTH;
        std::fill(out, out + CELL_WIDTH, fg);
    }
}

// Each index becomes a 2 x 2 block: the pixels are doubled along one line, which is then copied to
// the line below.
void render_graphics(const uint8_t* framebuffer, const std::array<uint32_t, 16>& palette,
                     uint32_t* pixels) {
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* in = framebuffer + y * SCREEN_WIDTH;
        uint32_t* out = pixels + 2 * y * VIEW_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) out[2 * x] = out[2 * x + 1] = palette[in[x] & 0x0F];
        std::copy(out, out + VIEW_WIDTH, out + VIEW_WIDTH);
    }
}

// One pixel per index, without doubling: the output is SCREEN_WIDTH pixels to a line, not
// VIEW_WIDTH.
void render_picture(const uint8_t* framebuffer, const std::array<uint32_t, 16>& palette,
                    uint32_t* pixels) {
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        pixels[i] = palette[framebuffer[i] & 0x0F];
}

void pointer_cell(int x, int y, int& column, int& row) {
    column = std::clamp(x, 0, VIEW_WIDTH - 1) / CELL_WIDTH + 1;
    row = std::clamp(y, 0, VIEW_HEIGHT - 1) / CELL_HEIGHT + 1;
}

// Enlarges by the largest whole factor that fits, or shrinks by a whole divisor, and centres the
// result. 640 x 400 in 1920 x 1080 gets scale 2, so 1280 x 800 at (320, 140); in 500 x 300 it gets
// shrink 2, so 320 x 200 at (90, 50).
Placement place_scaled(int output_width, int output_height, int width, int height) {
    Placement at;
    if (width > 0 && height > 0) {
        at.scale = std::max(1, std::min(output_width / width, output_height / height));
        if (width > output_width || height > output_height) {
            // Only common divisors are tried, so both sides stay whole and in proportion. Going
            // upwards, the first that fits shrinks least; the greatest one stays when no smaller
            // one fits.
            const int whole = std::gcd(width, height);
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
    // Negative when even the smallest size is larger than the output.
    at.x = (output_width - at.width) / 2;
    at.y = (output_height - at.height) / 2;
    return at;
}

// Each output pixel is the average of a factor x factor block. Pixels beyond the last whole block
// are left out; the divisors place_scaled picks leave none.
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
            // Adding half the area rounds to nearest: with factor 2, a sum of 510 gives 512 / 4 =
            // 128.
            out[y * out_width + x] = 0xFF000000u | (red + area / 2) / area << 16 |
                                     (green + area / 2) / area << 8 | (blue + area / 2) / area;
        }
    }
}

// The smallest scale wins even over a display too small for it. Asked 4 on 1366 x 768, min(4, 3)
// gives 3.
int window_scale(int asked, int display_width, int display_height) {
    const int smallest = VIEW_WIDTH / SCREEN_WIDTH;
    int fits = std::min(display_width / SCREEN_WIDTH, display_height / SCREEN_HEIGHT);
    // A display that says nothing of its size leaves the request as it is.
    if (display_width <= 0 || display_height <= 0) fits = asked;
    return std::max(smallest, std::min(asked, fits));
}

// Undoes place_scaled: the offset is taken off first, then the scaling reversed. The other
// pointer_cell does the clamping.
void pointer_cell(const Placement& text, int x, int y, int& column, int& row) {
    // A point in the border around the screen is kept on the screen's edge.
    pointer_cell((x - text.x) * text.shrink / text.scale, (y - text.y) * text.shrink / text.scale,
                 column, row);
}

// The wait runs from the start of the presentation, not its end, and is never under one refresh.
// Unless clock_waited_ was set, a slow presentation lengthens it in proportion, up to
// LONGEST_WAIT_NS.
void PresentPacer::presented(int64_t start, int64_t end) {
    int64_t wait = refresh_ns_;
    if (!clock_waited_)
        wait = std::max(wait, std::min((end - start) * PRESENT_SHARE, LONGEST_WAIT_NS));
    next_look_ = start + wait;
    // The flag counts for one presentation only and must be set anew for the next.
    clock_waited_ = false;
}

} // namespace platform::host
