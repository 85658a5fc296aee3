// The address space and the PIA writes. Reads never come here: the processor
// reads cells directly, so every register write also updates its cell.
#include "hardware/mapper.h"

#include <cstdio>
#include <new>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"

std::vector<uint16_t> POINT, COULEUR, RAM1, RAM2, HARD, EMPTY, ROM;
std::array<uint16_t*, 16> MAPPER{};

uint16_t ORA, ORB, DDRA, DDRB, CRA, CRB;
uint16_t ORA2, ORB2, DDRA2, DDRB2, CRA2, CRB2;
uint16_t GA3;

namespace {

bool allocate(std::vector<uint16_t>& block, size_t cells, const char* done, const char* failed) {
    try {
        block.assign(cells, 0);
    } catch (const std::bad_alloc&) {
        if (failed) std::fputs(failed, stdout);
        return false;
    }
    if (done) std::fputs(done, stdout);
    return true;
}

void select_video_bank(std::vector<uint16_t>& bank) {
    MAPPER[0] = bank.data();
    MAPPER[1] = bank.data() + 4096;
}

// Output register rule of the 6821: only the bits set in the direction
// register take the written value.
inline uint16_t port_output(uint16_t out, uint16_t ddr, uint16_t v) {
    return (out & ~ddr & 0xFF) | (v & ddr);
}

// The data address of a port reaches the output register when control bit 2
// is 1, the direction register otherwise. Returns what its cell shows.
inline uint16_t data_write(uint16_t& out, uint16_t& ddr, uint16_t cr, uint16_t v) {
    if (cr & 0x04) return out = port_output(out, ddr, v);
    return ddr = v;
}

// Bits 6-7 of a control register are the interrupt flags: a processor write
// never changes them.
inline uint16_t control_write(uint16_t cr, uint16_t v) { return (cr & 0xC0) | (v & 0x3F); }

} // namespace

bool setup_mem() {
    const char* vram_ok = "Allocated 8kw VRAM\n";
    const char* vram_ko = "Failed allocated 8ko VRAM\n";
    const char* ram_ok = "Allocated 32kw RAM\n";
    const char* ram_ko = "Failed allocated 32ko RAM\n";
    if (!allocate(POINT, 8192, vram_ok, vram_ko)) return false;
    if (!allocate(COULEUR, 8192, vram_ok, vram_ko)) return false;
    if (!allocate(RAM1, 16384, ram_ok, ram_ko)) return false;
    if (!allocate(RAM2, 16384, ram_ok, ram_ko)) return false;
    if (!allocate(HARD, 4096, nullptr, nullptr)) return false;
    if (!allocate(EMPTY, 4096, nullptr, nullptr)) return false;
    if (!allocate(ROM, 16384, "Allocated 16kw ROM\n", "Failed allocated 16ko ROM\n")) return false;
    reset_mem();
    return true;
}

void reset_mem() {
    for (auto* block : {&POINT, &COULEUR, &RAM1, &RAM2, &HARD, &EMPTY, &ROM})
        std::fill(block->begin(), block->end(), 0);
    select_video_bank(POINT);
    for (int i = 0; i < 4; ++i) {
        MAPPER[2 + i] = RAM1.data() + 4096 * i;
        MAPPER[6 + i] = RAM2.data() + 4096 * i;
        MAPPER[12 + i] = ROM.data() + 4096 * i;
    }
    MAPPER[10] = HARD.data();
    MAPPER[11] = EMPTY.data();

    ORB = CRA = CRB = 0;
    // Pages 0-1 start on the form bank, and the drawing follows ORA bit 0:
    // with bit 0 at 1 a read sees what a write stored before the program
    // first writes port A. The form bank is the one a real MO5 shows then:
    // its PIA's port A lines idle high (pull-ups) until the ROM drives them.
    ORA = 0x01;
    DDRA = 0x5F;
    DDRB = 0x7F;
    ORA2 = ORB2 = DDRA2 = DDRB2 = CRA2 = CRB2 = 0;
    GA3 = 0;
    // The second PIA reads all ones until the first key event fills it.
    for (uint16_t a = 0xA7CC; a <= 0xA7CF; ++a) hard_cell(a) = 0xFF;
}

void map8(uint16_t address, uint16_t value) {
    if (address <= 0x9FFF)
        MAPPER[address >> 12][address & 0xFFF] = value;
    else
        hardware(address, value);
}

void hardware(uint16_t address, uint16_t v) {
    switch (address) {
    case 0xA7C0: {
        // The bank follows the written bit itself, not the resulting ORA.
        if (CRA & 0x04) select_video_bank((v & 1) ? POINT : COULEUR);
        uint16_t cell = data_write(ORA, DDRA, CRA, v);
        // In protected mode bit 7 is the tape head's level whatever the program
        // writes: a loader that switches banks while it times the tape must
        // not see a false edge.
        if (strictK7 == 1) cell = (cell & 0x7F) | (bitK7 & 0x80);
        hard_cell(address) = cell;
        break;
    }
    case 0xA7C1:
        if (CRB & 0x04) {
            ORB = port_output(ORB, DDRB, v);
            store_sound_sample(ORB);
            ORB = keyboard_answer(ORB);
            hard_cell(address) = ORB;
        } else {
            DDRB = v;
            hard_cell(address) = v;
        }
        break;
    case 0xA7C2: hard_cell(address) = CRA = control_write(CRA, v); break;
    case 0xA7C3: hard_cell(address) = CRB = control_write(CRB, v); break;
    case 0xA7CC: hard_cell(address) = data_write(ORA2, DDRA2, CRA2, v); break;
    case 0xA7CD: hard_cell(address) = data_write(ORB2, DDRB2, CRB2, v); break;
    case 0xA7CE: hard_cell(address) = CRA2 = control_write(CRA2, v); break;
    case 0xA7CF: hard_cell(address) = CRB2 = control_write(CRB2, v); break;
    default: break; // ROM, empty page, gate array and the rest take no write
    }
}
