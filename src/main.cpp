// The program's entry: the emulator on the SDL host.
#include "frontend/program.h"
#include "machine/machine.h"

int main(int argc, char* argv[]) { return kestrane_main(argc, argv); }
