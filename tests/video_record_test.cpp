// Video recording through ffmpeg: a frame of video for every frame of the
// MO5 at its 50 a second, and the sound beside it (checked with ffprobe);
// ffmpeg missing is said and the session runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/frame_loop.h"
#include "frontend/session.h"
#include "frontend/video_record.h"
#include "machine/frame.h"
#include "machine/sound_clock.h"
#include "support/machine_fixture.h"
#include "support/program_window.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What a command prints on its standard output.
std::string output_of(const std::string& command) {
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
    pclose(p);
    return text;
}

class VideoRecord : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        fs::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
    }
    void TearDown() override {
        std::string error;
        stop_video(error);
        SYNC_Unset();
    }
    TempDir dir;
    ChangeDir here{dir.path()};
};

TEST_F(VideoRecord, AVideoFrameForEveryMo5FrameAndItsSound) {
    if (!have_program("ffprobe")) GTEST_SKIP() << "needs ffmpeg (scripts/bootstrap)";
    constexpr int FRAMES = 75;
    // A name ffmpeg would read as a protocol is a file all the same.
    for (const char* name : {"session.mkv", "pipe:1.mkv"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(start_video(dir.file(name), error)) << error;
        EXPECT_TRUE(recording_video());
        for (int i = 0; i < FRAMES; ++i) ASSERT_TRUE(run_frame());
        EXPECT_EQ(video_frames(), FRAMES);
        ASSERT_TRUE(stop_video(error)) << error;
        const std::string file = "'" + dir.file(name) + "'";
        EXPECT_EQ(output_of("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                            "stream=nb_read_frames,width,height,r_frame_rate -of csv=p=0 " +
                            file),
                  "320,200,50/1," + std::to_string(FRAMES) + "\n");
        const std::string audio = output_of(
            "ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
            "-of csv=p=0 " +
            file);
        EXPECT_EQ(audio, "10000,1\n");
        // The sound lasts as long as the picture: a second and a half.
        const double seconds = std::atof(
            output_of("ffprobe -v error -select_streams a:0 -show_entries format=duration -of "
                      "csv=p=0 " +
                      file)
                .c_str());
        EXPECT_NEAR(seconds, FRAMES / 50.0, 0.1);
    }
}

TEST_F(VideoRecord, FfmpegMissingIsSaidAndTheSessionRunsOn) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", dir.path().c_str(), 1);
    std::string error;
    const bool started = start_video(dir.file("v.mkv"), error);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(error, "ffmpeg: No such file or directory");
    EXPECT_FALSE(recording_video());
    const uint64_t before = frames_run();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run_frame());
    EXPECT_EQ(frames_run(), before + 5);
}

// ffmpeg failing mid-way (its file cannot be written): the recording ends,
// said, and the session runs on.
TEST_F(VideoRecord, FfmpegFailingIsSaidAndTheSessionRunsOn) {
    if (!have_program("ffmpeg")) GTEST_SKIP() << "needs ffmpeg (scripts/bootstrap)";
    std::string error;
    ASSERT_TRUE(start_video(dir.file("no/such/folder/v.mkv"), error)) << error;
    const uint64_t before = frames_run();
    for (int i = 0; i < 200 && recording_video(); ++i) ASSERT_TRUE(run_frame());
    EXPECT_FALSE(recording_video());
    EXPECT_NE(frontend_session.keys.notice.find("video recording stopped"), std::string::npos)
        << frontend_session.keys.notice;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run_frame());
    EXPECT_GT(frames_run(), before + 5);
}

} // namespace
