// The debugger put back to its start, as a fresh machine finds it.
#pragma once

// No breakpoint, watchpoint, stop, trace (what it held written and the file
// closed) or symbol, P_PC 0, and nothing wired: the machine registers the
// trap's accesses next.
void reset_debugger();
