// The monitor's memory screen (its m key): sixteen rows of sixteen bytes in
// hexadecimal and as characters around a cursor. The arrows, Page Up and
// Page Down, Home and End move it; hexadecimal digits (or characters, after
// Tab) write the byte under it through the bus as the processor writes it,
// so that a write to a PIA takes effect; g or Enter goes to an address;
// Escape (or q, in hexadecimal) goes back to the monitor.
#pragma once

void memory_editor();
