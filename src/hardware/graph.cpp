// The video display: stores video writes in their bank.
#include "hardware/graph.h"

#include "hardware/mapper.h"

void fdraw(uint16_t n, uint16_t v) {
    // The drawing follows ORA bit 0; the page table follows the last port A
    // write. The two agree while DDRA bit 0 is an output, as it is from start.
    if (ORA & 1)
        POINT[n] = v;
    else
        COULEUR[n] = v;
}
