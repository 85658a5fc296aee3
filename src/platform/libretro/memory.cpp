// The frontend's byte copy of the user RAM and the video banks, kept in step
// with the machine's cells.
#include "platform/libretro/memory.h"

#include <cstring>

#include "hardware/graph.h"
#include "record/record.h"

namespace {

// The machine's cells in the order of the copy: RAM1, RAM2, POINT, COULEUR.
struct Span {
    uint16_t* cells;
    size_t count;
};

// The order and sizes here fix the offsets in the copy: RAM1 and RAM2 together must fill RAM_SIZE,
// so that POINT starts where video_ram() points and COULEUR BANK_SIZE after it.
std::array<Span, 4> spans() {
    Memory& mem = MO5.mem;
    return {{{mem.RAM1.data(), mem.RAM1.size()},
             {mem.RAM2.data(), mem.RAM2.size()},
             {mem.POINT.data(), MemoryView::BANK_SIZE},
             {mem.COULEUR.data(), MemoryView::BANK_SIZE}}};
}

} // namespace

const retro_memory_map* MemoryView::map() {
    retro_memory_descriptor ram{};
    ram.flags = RETRO_MEMDESC_SYSTEM_RAM;
    ram.ptr = system_ram();
    ram.start = RAM_START;
    ram.len = RAM_SIZE;
    retro_memory_descriptor form{};
    form.flags = RETRO_MEMDESC_VIDEO_RAM;
    form.ptr = video_ram();
    form.len = BANK_SIZE;
    form.addrspace = "POINT";
    retro_memory_descriptor colour = form;
    colour.ptr = video_ram() + BANK_SIZE;
    colour.addrspace = "COULEUR";
    descriptors_ = {ram, form, colour};
    // The map points into descriptors_, a member, so a copied or moved view must call map() again
    // before its own map is used.
    map_ = {descriptors_.data(), static_cast<unsigned>(descriptors_.size())};
    return &map_;
}

void MemoryView::refresh() {
    size_t at = 0;
    for (const Span& span : spans())
        for (size_t i = 0; i < span.count; ++i) bytes_[at++] = static_cast<uint8_t>(span.cells[i]);
    given_ = bytes_;
}

void MemoryView::write_back() {
    // Most of the cost is spared when the frontend wrote nothing: no cell is touched.
    if (std::memcmp(bytes_.data(), given_.data(), bytes_.size()) == 0) return;
    size_t at = 0;
    bool video = false;
    for (const Span& span : spans()) {
        for (size_t i = 0; i < span.count; ++i, ++at) {
            // Only bytes that differ from the last refresh go back, so a cell the frontend left
            // alone keeps its whole 16-bit value.
            if (bytes_[at] == given_[at]) continue;
            span.cells[i] = bytes_[at];
            // Offset 0x7FFF is the last RAM byte and 0x8000 the first of POINT.
            video = video || at >= RAM_SIZE;
        }
    }
    given_ = bytes_;
    if (video && graphics_shown()) redraw();
}
