// The interrupt request that the frame loop raises once per frame when the
// system PIA enables it. It stacks the same frame as SWI; RTI undoes it.
#include "cpu/handlers.h"

void IRQ() {
    push_entire_state();
    PC = read16(VECTOR_IRQ);
    // I after the stacking: the routine runs masked and its RTI unmasks it.
    // F is left alone, there being no fast-interrupt source on the MO5.
    CC |= CC_I;
    cl += 19;
}
