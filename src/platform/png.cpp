// The PNG writer of the screenshots (libpng): indices turned into 8-bit RGB
// rows, written into a file created for it alone.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/video.h"

namespace platform {

namespace {

// libpng reports a failure by longjmp: nothing with a destructor may live
// between the setjmp and the calls that can fail.
bool encode(FILE* file, const std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

int write_png(const char* path, const uint8_t* pixels, const uint32_t* colours) {
    std::vector<uint8_t> rgb(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        const uint32_t colour = colours[pixels[i] & 0x0F];
        rgb[i * 3] = static_cast<uint8_t>(colour >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(colour >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(colour);
    }
    std::vector<png_bytep> rows(SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) rows[y] = &rgb[y * SCREEN_WIDTH * 3];

    // O_EXCL: an existing file of that name, or a link planted there, is
    // never written through.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(path);
        return error;
    }
    errno = 0;
    const bool encoded = encode(file, rows);
    int error = encoded ? 0 : (errno ? errno : EIO);
    if (std::fflush(file) != 0 && !error) error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && !error) error = errno ? errno : EIO;
    if (error) unlink(path);
    return error;
}

} // namespace platform
