// The machine-code monitor of F3: registers, stack, disassembly, stepping.
#pragma once

// Runs the monitor on the text screen until q; the machine continues from
// where the last step left it.
void debugger();
