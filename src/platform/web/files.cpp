// What the page does without zlib and libpng: the console font read from
// the unpacked copy the page is built with, and the screenshots' PNG written
// with its picture stored whole (deflate's blocks without compression, which
// every PNG reader takes), into a file created for it alone.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/video.h"

namespace platform::host {

namespace {

constexpr uint8_t PSF1_MAGIC0 = 0x36;
constexpr uint8_t PSF1_MAGIC1 = 0x04;

} // namespace

bool load_font(const std::string& path, Font& font, std::string& error) {
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t header[4];
    const bool psf1 = std::fread(header, 1, sizeof header, in) == sizeof header &&
                      header[0] == PSF1_MAGIC0 && header[1] == PSF1_MAGIC1;
    const bool tall = psf1 && header[3] == CELL_HEIGHT;
    // The first 256 glyphs, in code page 437 order.
    const bool whole =
        tall && std::fread(font.glyphs.data(), 1, font.glyphs.size(), in) == font.glyphs.size();
    std::fclose(in);
    if (!psf1)
        error = path + " is not a PSF1 font";
    else if (!tall)
        error = path + " is not an 8 x 16 font";
    else if (!whole)
        error = path + " is cut short";
    return whole;
}

} // namespace platform::host

namespace platform {

namespace {

std::array<uint32_t, 256> crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = crc_table();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
}

// A zlib stream of stored blocks: the bytes as they are, 65 535 at most a block.
std::vector<uint8_t> stored_zlib(const std::vector<uint8_t>& raw) {
    constexpr size_t BLOCK = 65535;
    std::vector<uint8_t> out = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += BLOCK) {
        const size_t size = std::min(BLOCK, raw.size() - at);
        const bool last = at + size >= raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(size));
        out.push_back(static_cast<uint8_t>(size >> 8));
        out.push_back(static_cast<uint8_t>(~size));
        out.push_back(static_cast<uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + size));
        if (last) break;
    }
    put32(out, (b << 16) | a);
    return out;
}

} // namespace

int write_png(const char* path, const uint8_t* pixels, const uint32_t* colours) {
    // Each row: filter type 0 (none), then its RGB bytes.
    std::vector<uint8_t> raw;
    raw.reserve(SCREEN_HEIGHT * (1 + SCREEN_WIDTH * 3));
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        raw.push_back(0);
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const uint32_t colour = colours[pixels[y * SCREEN_WIDTH + x] & 0x0F];
            raw.push_back(static_cast<uint8_t>(colour >> 16));
            raw.push_back(static_cast<uint8_t>(colour >> 8));
            raw.push_back(static_cast<uint8_t>(colour));
        }
    }
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, SCREEN_WIDTH);
    put32(header, SCREEN_HEIGHT);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", stored_zlib(raw));
    chunk(png, "IEND", {});

    // O_EXCL: an existing file of that name is never written through.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int error = 0;
    for (size_t done = 0; done < png.size();) {
        const ssize_t written = write(fd, png.data() + done, png.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(written);
    }
    if (close(fd) != 0 && !error) error = errno;
    // A failed write leaves no file behind.
    if (error) unlink(path);
    return error;
}

} // namespace platform
