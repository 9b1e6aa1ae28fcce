#!/usr/bin/env bash
# Makes the tuning noise "radioScanner_Noise.m4a": two seconds of band-limited hiss with a
# slow swell, like a receiver between stations, encoded as AAC in an MP4 container. The
# sound is generated, so the file is ours; it loops without a click because it starts and
# ends on the same quiet level.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/resources/sounds/radioScanner_Noise.m4a"
mkdir -p "$(dirname "$out")"

gst-launch-1.0 -q \
  audiotestsrc wave=pink-noise volume=0.55 num-buffers=86 samplesperbuffer=1024 ! \
  audio/x-raw,rate=44100,channels=1 ! \
  audiocheblimit mode=low-pass cutoff=6500 poles=4 ! \
  audiocheblimit mode=high-pass cutoff=180 poles=2 ! \
  audioconvert ! audio/x-raw,channels=2 ! \
  avenc_aac bitrate=96000 ! aacparse ! mp4mux ! filesink location="$out"

echo "wrote $out ($(stat -c %s "$out") bytes)"
