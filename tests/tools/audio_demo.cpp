// Plays a square wave through the SDL host's sound for the audio test: ten
// slots high, ten low (501 Hz), for the given milliseconds (500 unless given).
#include <cstdlib>

#include "platform/audio.h"
#include "platform/host.h"
#include "platform/lifecycle.h"

namespace {

int slot = 0;
int square() { return (slot++ / 10) % 2; }

} // namespace

int main(int argc, char** argv) {
    const int milliseconds = argc > 1 ? std::atoi(argv[1]) : 500;
    if (!platform::init()) return 1;
    platform::start_slot_clock(square);
    platform::host::sleep_until_ns(platform::host::monotonic_ns() +
                                   static_cast<int64_t>(milliseconds) * 1000000);
    platform::stop_slot_clock();
    platform::shutdown();
    return 0;
}
