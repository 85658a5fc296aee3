#!/usr/bin/env bash
# Runs the program on the demo ROM inside an X server (run under xvfb-run):
# Page Up three times and F9 (slot 3 saved), the title after each; the
# monitor's help typed and shot; Home held, the title while it is, shots
# until the help has gone back out of time; Home let go and the title then.
# Writes into DIR (the program's working directory, mo5.rom already there):
# title-slot, title-saved, help.png, title-rewinding, rewound.png,
# title-after, status. Every wait is bounded; the checks are the test's.
set -u
export SDL_AUDIODRIVER=dummy
. "$(dirname "$0")/program_window.sh" "$@"

# Home let go, whatever went wrong, before the end.
let_go() {
    xdotool keyup Home
    finish
}

shoot_until_prompt boot.png || finish
xdotool key Prior Prior Prior
title_until title-slot 'slot 3 \(kestrane-3.sav\) is empty' || finish
xdotool key F9
title_until title-saved 'slot 3: state saved to kestrane-3.sav' || finish
sleep 2
type_keys h Return
sleep 3
import -window "$wid" help.png
# Held until the help's first line has gone (the upright of its D, row 13,
# blue again; no cursor blinks there): back to before Enter was typed.
xdotool keydown Home
title_until title-rewinding ' - rewinding - ' || let_go
shoot_until rewound.png 2 209 "srgb(85,85,255)" || let_go
xdotool keyup Home
title_until title-after ' - exact speed - ' || finish
finish
