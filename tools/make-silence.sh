#!/usr/bin/env bash
# Makes the keep-alive loop "silentMusic.mp3": three seconds of digital silence (every sample
# zero), mono, 44.1 kHz, encoded as MP3 at a constant 32 kbit/s.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/resources/sounds/silentMusic.mp3"
mkdir -p "$(dirname "$out")"

gst-launch-1.0 -q \
  audiotestsrc wave=silence num-buffers=129 samplesperbuffer=1024 ! \
  audio/x-raw,format=S16LE,rate=44100,channels=1 ! \
  lamemp3enc target=bitrate bitrate=32 cbr=true ! mpegaudioparse ! filesink location="$out"

echo "wrote $out ($(stat -c %s "$out") bytes)"
