// The monitor's memory screen (its m key): sixteen rows of sixteen bytes in
// hexadecimal and as characters around a cursor. The arrows, Page Up and
// Page Down, Home and End move it; hexadecimal digits (or characters, after
// Tab) write the byte under it through the bus as the processor writes it,
// so that a write to a PIA takes effect; g or Enter goes to an address; k
// and w (in hexadecimal) set a breakpoint and a watchpoint at the cursor;
// Escape (or q, in hexadecimal) goes back to the monitor. The instruction at
// the cursor is shown below the rows, in the monitor's syntax.
#pragma once

// True when it wrote a byte or set a point.
bool memory_editor();
