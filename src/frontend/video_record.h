// Video recording (--record-video FILE, or the host's video key): the
// picture and the sound of every frame of the machine written through
// ffmpeg, run as a child program fed by two pipes (the picture as raw RGB
// frames at the MO5's 50 frames a second on its standard input, the sound
// as 8-bit samples at 10 000 a second, a frame's 200 slots, on descriptor 3).
// The emulation waits for the pipes: no frame is dropped when the host is
// busy. ffmpeg missing, or failing, is said and the session runs on.
#pragma once

#include <string>

// Starts ffmpeg writing into path (replaced when it exists); false, with
// the reason, when it cannot be started.
bool start_video(const std::string& path, std::string& error);
// The frame just run: its picture and its sound to ffmpeg. A write that
// fails (ffmpeg has stopped) ends the recording, said on standard error and
// over the picture.
void video_frame();
// Ends the recording: ffmpeg finishes the file. False, with the reason,
// when it failed.
bool stop_video(std::string& error);
bool recording_video();
// Frames written to ffmpeg since the recording started.
long video_frames();
