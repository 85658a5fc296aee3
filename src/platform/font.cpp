// The 8 x 16 code page 437 font of the text screen, read from a PSF1 file
// (the Linux console's format, usually gzip-compressed).
#include <cerrno>
#include <cstring>
#include <zlib.h>

#include "platform/host.h"

namespace platform::host {

namespace {

constexpr uint8_t PSF1_MAGIC0 = 0x36;
constexpr uint8_t PSF1_MAGIC1 = 0x04;

// Closes the gzip stream whatever path leaves the loader.
struct GzFile {
    gzFile file;
    explicit GzFile(const std::string& path) : file(gzopen(path.c_str(), "rb")) {}
    ~GzFile() {
        if (file) gzclose(file);
    }
    GzFile(const GzFile&) = delete;
    GzFile& operator=(const GzFile&) = delete;
};

} // namespace

bool load_font(const std::string& path, Font& font, std::string& error) {
    // gzopen reads a plain file as it is, so both forms go through here.
    GzFile in(path);
    if (!in.file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t header[4];
    if (gzread(in.file, header, sizeof header) != static_cast<int>(sizeof header) ||
        header[0] != PSF1_MAGIC0 || header[1] != PSF1_MAGIC1) {
        error = path + " is not a PSF1 font";
        return false;
    }
    if (header[3] != CELL_HEIGHT) {
        error = path + " is not an 8 x 16 font";
        return false;
    }
    // Only the first 256 glyphs are wanted, in code page 437 order; a
    // 512-glyph font and the Unicode table after the glyphs are left unread.
    const int wanted = static_cast<int>(font.glyphs.size());
    if (gzread(in.file, font.glyphs.data(), static_cast<unsigned>(wanted)) != wanted) {
        error = path + " is cut short";
        return false;
    }
    return true;
}

} // namespace platform::host
