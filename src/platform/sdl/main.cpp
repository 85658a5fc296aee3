// The program's entry: the emulator on the SDL host.
#include "machine/machine.h"

int main() { return kestrane_main(); }
