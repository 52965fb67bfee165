#!/usr/bin/env bash
# The clips the sync bench plays, 1080p at 25 pictures a second, into folder $1.
# Drawn small and scaled up, which is quick. The left half carries the
# marker, the right half a grey that changes with every picture (so that the
# frame rate shows in the pixels):
#   AGAIN_marks.mp4  1.52 s looping clip: each pass a white first picture and
#                    a loud 1 kHz beep of 80 ms, then black under a quiet 300 Hz bed
#   marks.mp4        15.2 s plain clip: the same marker every 1.52 s
#   cut.mp4          1.52 s plain clip: the marker once, at its start
#   stepA.mp4        6 s plain clip, grey left half, a 400 Hz tone throughout
#   stepB.mp4        6 s plain clip, white left half, a 2 kHz tone throughout
#   AGAIN_seam.mp4   1.6 s looping clip: each pass a white first picture; its sound
#                    a steady tone, 2 kHz for the pass's first 80 ms, then about
#                    300 Hz. The tone fills whole cycles of the track and the track
#                    whole AAC frames (76,800 samples), so it runs on across the
#                    loop point without a break and any silence there is the player's
#   AGAIN_seamlong.mp4   the same 1.6 s picture, its track 82 AAC frames (1.749 s)
#   AGAIN_seamshort.mp4  the same 1.6 s picture, its track 68 AAC frames (1.451 s)
#   AGAIN_seamaac.mp4    a 1.52 s picture and track, as the container states them; the
#                    track is not whole AAC frames (72,960 samples), so the decoded
#                    copy ends in the encoder's padding (73,728 samples, the last
#                    16 ms silent)
#   black.png        a black still
set -eu
out="$1"
mkdir -p "$out"
rate=25
pass=1.52
# marks <file> <seconds>
marks() {
    ffmpeg -v error -y \
        -f lavfi -i "color=c=black:s=64x36:r=$rate:d=$2" \
        -f lavfi -i "aevalsrc='if(lt(mod(t,$pass),0.08),0.8*sin(2*PI*1000*t),0.1*sin(2*PI*300*t))':s=48000:d=$2" \
        -vf "format=gray,geq=lum='if(lt(X,W/2),if(eq(mod(N,38),0),255,0),40+mod(N*37,180))',scale=1920:1080:flags=neighbor,format=yuv420p" \
        -c:v libx264 -preset veryfast -g 25 -c:a aac -b:a 128k -t "$2" "$out/$1"
}
# tone <file> <left half's grey> <Hz>
tone() {
    ffmpeg -v error -y \
        -f lavfi -i "color=c=black:s=64x36:r=$rate:d=6" \
        -f lavfi -i "sine=frequency=$3:sample_rate=48000:d=6" \
        -vf "format=gray,geq=lum='if(lt(X,W/2),$2,40+mod(N*37,180))',scale=1920:1080:flags=neighbor,format=yuv420p" \
        -af "volume=0.5" -c:v libx264 -preset veryfast -g 25 -c:a aac -b:a 128k -t 6 "$out/$1"
}
# seam <file> <picture's seconds> <track's samples at 48 kHz>: a looping clip
# with a steady tone, its pitch chosen so that the track holds whole cycles.
seam() {
    local bed
    bed=$(awk -v n="$3" 'BEGIN { s = n / 48000; c = int(300 * s + 0.5); printf "%.6f", c / s }')
    ffmpeg -v error -y \
        -f lavfi -i "color=c=black:s=64x36:r=$rate:d=$2" \
        -f lavfi -i "aevalsrc='0.4*sin(2*PI*if(lt(t,0.08),2000,$bed)*t)':s=48000:d=3" \
        -vf "format=gray,geq=lum='if(lt(X,W/2),if(eq(N,0),255,0),40+mod(N*37,180))',scale=1920:1080:flags=neighbor,format=yuv420p" \
        -af "atrim=end_sample=$3" -c:v libx264 -preset veryfast -g 25 -c:a aac -b:a 128k "$out/$1"
}
marks AGAIN_marks.mp4 $pass
marks marks.mp4 15.2
marks cut.mp4 $pass
tone stepA.mp4 96 400
tone stepB.mp4 255 2000
seam AGAIN_seam.mp4 1.6 76800
seam AGAIN_seamlong.mp4 1.6 $((82 * 1024))
seam AGAIN_seamshort.mp4 1.6 $((68 * 1024))
seam AGAIN_seamaac.mp4 1.52 72960
ffmpeg -v error -y -f lavfi -i "color=c=black:s=1920x1080:d=1" -frames:v 1 "$out/black.png"
