// The ROM image: a file of up to 16 384 bytes, or an image in memory, loaded
// into the ROM's pages.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "hardware/mapper.h"
#include "machine/machine.h"
#include "platform/files.h"

bool load_rom() { return load_rom_file(ROM_FILE); }

bool load_rom_file(const char* path) {
    int64_t size = 0;
    int error = 0;
    return load_rom_file(path, size, error);
}

bool load_rom_file(const char* path, int64_t& size, int& error) {
    // Only a regular file is an image: a FIFO would hang the start and a
    // directory would pass for a ROM of 0xFF bytes.
    error = 0;
    FILE* f = platform::open_regular_file(path, platform::FileAccess::Read, error);
    if (!f) return false;
    size = std::max<int64_t>(platform::file_size(f), 0);
    std::array<unsigned char, ROM_SIZE> image;
    const size_t got = std::fread(image.data(), 1, image.size(), f);
    const bool failed = got < image.size() && std::ferror(f);
    if (failed) error = errno ? errno : EIO;
    std::fclose(f);
    if (failed) return false;
    load_rom_image(image.data(), got);
    return true;
}

void load_rom_image(const uint8_t* image, size_t size) {
    // Into the bank itself: a cartridge may be showing over pages 12-14.
    // Past the end of a short image, the end-of-file value's low byte.
    for (size_t i = 0; i < ROM.size(); ++i) ROM[i] = i < size ? image[i] : 0xFF;
}
