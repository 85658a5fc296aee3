// Cassette files and the trap dispatcher.
#include "cassette/k7.h"

#include "cpu/cpu.h"

FILE* K7in = nullptr;
FILE* K7out = nullptr;
uint16_t K7bit = 0;

bool open_cassettes() {
    K7out = std::fopen(OUT_K7, "wb");
    if (!K7out) return false;
    K7in = std::fopen(IN_K7, "rb");
    if (!K7in) {
        // An empty tape in the player rather than none.
        if (FILE* created = std::fopen(IN_K7, "wb")) std::fclose(created);
        K7in = std::fopen(IN_K7, "rb");
    }
    return true;
}

void close_cassettes() {
    if (K7out) std::fclose(K7out);
    if (K7in) std::fclose(K7in);
    K7out = K7in = nullptr;
}

void perif() {}

void readbitstrict() {}
