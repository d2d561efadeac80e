#!/usr/bin/env bash
# Plays a test tone that sweeps from 100 Hz to 3 kHz and pulses four times a second into the
# default sound output (or the output named as the first argument), for trying music lighting
# without a song. Needs pacat (pulseaudio-utils) and python3. Stop it with Ctrl+C.
set -euo pipefail
device=${1:-@DEFAULT_SINK@}
seconds=${SECONDS_TO_PLAY:-30}
python3 - "$seconds" <<'PY' | pacat --playback --device="$device" --format=float32le --rate=48000 --channels=2
import math, struct, sys
rate, seconds = 48000, int(sys.argv[1])
out = sys.stdout.buffer
phase = 0.0
for n in range(rate * seconds):
    t = n / rate
    hz = 100 * (30 ** ((t % 8) / 8))          # a sweep every eight seconds
    beat = 0.2 + 0.8 * (1 - (t * 4) % 1)      # four beats a second
    phase += 2 * math.pi * hz / rate
    v = 0.4 * beat * math.sin(phase)
    out.write(struct.pack('<ff', v, v))
PY
