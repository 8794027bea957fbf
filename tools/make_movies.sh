#!/usr/bin/env bash
# Makes the publishers' splash movies in assets/movies/ from ffmpeg's own generated sources.
# Run by hand after changing a look here; the output is committed, so builds never need ffmpeg.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${TRAINSIM_MOVIES_DIR:-$root/assets/movies}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

size=640x360
fps=25
seconds=3
fade=0.6
max_bytes=$((300 * 1024))

if ! command -v ffmpeg >/dev/null; then
  echo "make_movies: ffmpeg is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if [ ! -r "$font" ]; then
  echo "make_movies: $font is missing (package fonts-dejavu-core)" >&2
  exit 1
fi

# H.264 plays everywhere; plain MPEG-4 video is the fallback when ffmpeg lacks x264.
# (The list is read whole first: grep -q stopping early would fail the pipe under pipefail.)
encoders="$(ffmpeg -hide_banner -encoders 2>/dev/null)"
if grep -q ' libx264 ' <<<"$encoders"; then
  codec=(-c:v libx264 -preset veryslow -crf 30 -profile:v high -tune animation)
else
  codec=(-c:v mpeg4 -q:v 6)
fi

mkdir -p "$out"

# make_movie <file> <name on screen> <gradient colour 1> <colour 2> <text colour>
make_movie() {
  local file="$1" name="$2" from="$3" to="$4" ink="$5"
  local fade_out
  fade_out=$(awk -v s="$seconds" -v f="$fade" 'BEGIN { print s - f }')
  local picture="drawtext=fontfile=$font:text='$name':fontsize=104:fontcolor=$ink"
  picture+=":x=(w-text_w)/2:y=(h-text_h)/2:shadowcolor=black@0.45:shadowx=4:shadowy=4"
  picture+=",fade=t=in:st=0:d=$fade,fade=t=out:st=$fade_out:d=$fade,format=yuv420p"

  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "gradients=s=$size:r=$fps:d=$seconds:c0=$from:c1=$to:n=2:speed=0.03:seed=7" \
    -vf "$picture" -an "${codec[@]}" -pix_fmt yuv420p -movflags +faststart \
    -map_metadata -1 -fflags +bitexact -flags:v +bitexact \
    "$out/$file"

  local bytes
  bytes=$(stat -c %s "$out/$file")
  if [ "$bytes" -gt "$max_bytes" ]; then
    echo "make_movies: $file is $bytes bytes, over the $max_bytes the splash may take" >&2
    exit 1
  fi
  echo "make_movies: $out/$file ($bytes bytes)"
}

make_movie vostrel.mp4 VOSTREL 0x0b3d91 0x19b3c8 white
make_movie brontal.mp4 BRONTAL 0xb22a00 0xf2a01d 0xfff4dc
make_movie pimsett.mp4 PIMSETT 0x3d1a6e 0x2fa36b 0xf4ffe8
