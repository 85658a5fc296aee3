// Video recording through ffmpeg: the command is this file's own, the file
// name one argument of it, so that nothing the user gives can change it.
#include "frontend/video_record.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "frontend/host_keys.h"
#include "hardware/graph.h"
#include "hardware/sync.h"
#include "platform/child.h"
#include "platform/video.h"

namespace {

struct VideoHost {
    platform::ChildPipes child;
    bool on = false;
    long frames = 0;
    std::string path;
    // What ffmpeg has not taken yet, from the offsets on.
    std::vector<uint8_t> picture, sound;
    size_t picture_at = 0, sound_at = 0;
    bool failed = false;
};
VideoHost video;

constexpr int SAMPLE_RATE = FRAME_SLOTS * 50;
constexpr uint8_t LEVEL_LOW = 0x40, LEVEL_HIGH = 0xC0, SILENCE = 0x80;

std::vector<std::string> ffmpeg_command(const std::string& path) {
    const std::string size =
        std::to_string(platform::SCREEN_WIDTH) + "x" + std::to_string(platform::SCREEN_HEIGHT);
    // "file:" keeps a name such as "pipe:x" or "http://..." a plain file.
    // Raw inputs whose form is given: nothing to probe, so that ffmpeg does
    // not read seconds of one before it takes the other.
    const std::vector<std::string> raw = {"-probesize", "32", "-analyzeduration", "0"};
    std::vector<std::string> command = {"ffmpeg", "-hide_banner", "-loglevel",
                                        "error",  "-nostdin",     "-y"};
    command.insert(command.end(), raw.begin(), raw.end());
    for (const char* word : {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size"})
        command.push_back(word);
    command.push_back(size);
    for (const char* word : {"-framerate", "50", "-i", "pipe:0"}) command.push_back(word);
    command.insert(command.end(), raw.begin(), raw.end());
    for (const char* word : {"-f", "u8", "-sample_rate"}) command.push_back(word);
    command.push_back(std::to_string(SAMPLE_RATE));
    for (const char* word : {"-ac", "1", "-i", "pipe:3", "-pix_fmt", "yuv420p"})
        command.push_back(word);
    command.push_back("file:" + path);
    return command;
}

// The speaker's level as the frame's slots leave it: a slot without a new
// sample holds the level before.
int level = 0;

constexpr size_t FRAME_BYTES =
    static_cast<size_t>(platform::SCREEN_WIDTH) * platform::SCREEN_HEIGHT * 3;
// Pictures left waiting for ffmpeg before a frame waits for it: it reads
// its sound in packets of about five frames, and must find them whole
// before it takes the pictures they go with.
constexpr size_t PICTURES_AHEAD = 16;

// Writes what the pipes take now; false once ffmpeg has stopped reading.
bool write_pending(std::vector<uint8_t>& bytes, size_t& at, int fd) {
    while (fd >= 0 && at < bytes.size()) {
        const long n = platform::write_child(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0) return false;
        if (n == 0) break;
        at += static_cast<size_t>(n);
    }
    if (at == bytes.size() || at > (1u << 22)) {
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(at));
        at = 0;
    }
    return true;
}

// Feeds ffmpeg until no more than `pictures` frames of picture wait; at
// the end (pictures 0), the sound's pipe is closed once empty, so that a
// packet of sound ffmpeg waits on ends short instead of holding the rest.
bool feed(size_t pictures, bool ending) {
    for (;;) {
        if (!write_pending(video.sound, video.sound_at, video.child.fd3) ||
            !write_pending(video.picture, video.picture_at, video.child.input))
            return false;
        const size_t sound_left = video.sound.size() - video.sound_at;
        const size_t picture_left = video.picture.size() - video.picture_at;
        if (ending && sound_left == 0) platform::close_pipe(video.child.fd3);
        if (picture_left <= pictures * FRAME_BYTES && (!ending || sound_left == 0)) return true;
        if (!platform::wait_for_child(sound_left ? video.child.fd3 : -1,
                                      picture_left ? video.child.input : -1))
            return false;
    }
}

void end_with(const std::string& message) {
    std::fprintf(stderr, "Kestrane: %s\n", message.c_str());
    notice(message);
}

} // namespace

bool start_video(const std::string& path, std::string& error) {
    if (video.on) return true;
    if (!platform::start_child(ffmpeg_command(path), video.child, error)) return false;
    video.on = true;
    video.frames = 0;
    video.path = path;
    level = 0;
    return true;
}

void video_frame() {
    if (!video.on) return;
    // The sound first: it never fills its pipe, and ffmpeg, which reads the
    // input that is behind, finds it there before the picture it waits on.
    const uint8_t* slots = BPLAY();
    for (int i = 0; i < FRAME_SLOTS; ++i) {
        if (slots[i] != SAMPLE_NONE) level = slots[i] & SAMPLE_HIGH ? 1 : 0;
        video.sound.push_back(sound_muted() ? SILENCE : level ? LEVEL_HIGH : LEVEL_LOW);
    }
    const uint8_t* pixels = platform::framebuffer();
    for (size_t i = 0; i < FRAME_BYTES / 3; ++i) {
        const Colour& c = MO5_PALETTE[pixels[i] & 15];
        video.picture.push_back(static_cast<uint8_t>(c.red * 255 / 63));
        video.picture.push_back(static_cast<uint8_t>(c.green * 255 / 63));
        video.picture.push_back(static_cast<uint8_t>(c.blue * 255 / 63));
    }
    if (!feed(PICTURES_AHEAD, false)) {
        video.failed = true;
        std::string error;
        stop_video(error);
        end_with("video recording stopped: " + error);
        return;
    }
    ++video.frames;
}

bool stop_video(std::string& error) {
    if (!video.on) return true;
    video.on = false;
    const bool fed = !video.failed && feed(0, true);
    video.picture.clear();
    video.sound.clear();
    video.picture_at = video.sound_at = 0;
    video.failed = false;
    const int status = platform::finish_child(video.child);
    if (!fed && status == 0) {
        error = "ffmpeg stopped reading";
        return false;
    }
    if (status == 0) return true;
    error = status < 0 ? "ffmpeg was killed"
                       : "ffmpeg failed (exit status " + std::to_string(status) + ")";
    return false;
}

bool recording_video() { return video.on; }

long video_frames() { return video.frames; }
