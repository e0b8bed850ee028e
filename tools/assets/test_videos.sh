#!/bin/sh
# Small clips for the video player's tests (ffmpeg from Debian): one second
# at 10 pictures a second, red for the first half and blue for the second,
# with a 440 Hz tone; a truncated copy and a file of garbage beside them.
set -eu
out=${1:-tests/fixtures/video}
mkdir -p "$out"
ffmpeg -v error -y -filter_complex \
  "color=c=red:s=160x90:r=10:d=0.5[a];color=c=blue:s=160x90:r=10:d=0.5[b];[a][b]concat=n=2:v=1[v];sine=frequency=440:duration=1:sample_rate=44100[s]" \
  -map "[v]" -map "[s]" -c:v mpeg4 -q:v 2 -pix_fmt yuv420p -c:a aac -b:a 64k -shortest "$out/redblue.mp4"
head -c 1500 "$out/redblue.mp4" > "$out/truncated.mp4"
# Fixed bytes, not random: the same garbage on every machine.
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 37 + 11) % 256 for i in range(4096)))" > "$out/garbage.mp4"
