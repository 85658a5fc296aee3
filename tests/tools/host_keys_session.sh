#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run):
# the title while it runs, Pause and the title then, a screenshot of the
# frozen window and F12's PNG taken while paused, the title after Pause
# again, and SIGTERM while paused once more. Writes into DIR (the program's
# working directory, mo5.rom already there): title-running, title-paused,
# title-shot, title-resumed, paused.png, the PNG F12 wrote, status. Every
# wait is bounded; the checks themselves are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

shoot_until_prompt boot.png || finish
title_until title-running 'exact speed' || finish
xdotool key Pause
title_until title-paused 'paused' || finish
sleep 0.3
import -window "$wid" paused.png
xdotool key F12
title_until title-shot 'screenshot kestrane-' || finish
xdotool key Pause
title_until title-resumed 'exact speed' || finish
xdotool key Pause
title_until title-paused-again 'paused' || finish
finish
