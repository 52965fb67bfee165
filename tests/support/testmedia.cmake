# Test media made once at build time with ffmpeg into <build>/testmedia,
# named by what they are; TestMedia (testmedia.h) copies them from there, and
# the QML tests' stand-in backend reads the stage's set from testmedia/stage.
# ffmpeg inside a test takes seconds on a busy machine.
set(VANTRELO_TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/testmedia)
find_program(VANTRELO_FFMPEG ffmpeg)

# vantrelo_test_media(<file> <ffmpeg arguments before the output file>...)
function(vantrelo_test_media file)
    if(VANTRELO_FFMPEG)
        get_filename_component(media_folder "${VANTRELO_TEST_MEDIA_DIR}/${file}" DIRECTORY)
        add_custom_command(OUTPUT "${VANTRELO_TEST_MEDIA_DIR}/${file}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${media_folder}"
            COMMAND ${VANTRELO_FFMPEG} -v error -y ${ARGN} "${VANTRELO_TEST_MEDIA_DIR}/${file}"
            COMMENT "Making test media ${file}"
            VERBATIM)
        set_property(GLOBAL APPEND PROPERTY VANTRELO_TEST_MEDIA_FILES "${VANTRELO_TEST_MEDIA_DIR}/${file}")
    endif()
endfunction()

# Tones as MP3 (WAV tones are written by TestMedia itself): tone-<s>s-<rate>.mp3.
foreach(seconds 0.1 0.25 2 5)
    vantrelo_test_media(tone-${seconds}s-44100.mp3 -f lavfi -i "aevalsrc=0.5*sin(2*PI*440*t+1):s=44100:d=${seconds}"
        -ac 2 -c:a libmp3lame -b:a 96k)
endforeach()

# Clips without sound, clip-<w>x<h>-<s>s.<suffix>, and stills, still-<w>x<h>.<suffix>.
foreach(clip 320x240-2s.mp4 160x120-2s.mp4 96x64-0.4s.mp4 320x240-0.5s.mp4 320x240-0.5s.mov)
    string(REGEX MATCH "^([0-9]+x[0-9]+)-([0-9.]+)s" _ ${clip})
    vantrelo_test_media(clip-${clip} -f lavfi -i "testsrc=size=${CMAKE_MATCH_1}:rate=25:duration=${CMAKE_MATCH_2}"
        -c:v libx264 -pix_fmt yuv420p)
endforeach()
# Stills have grain, so that they decode as slowly as photographs do.
foreach(still 640x360.jpg 6000x4000.jpg)
    string(REGEX MATCH "^[0-9]+x[0-9]+" size ${still})
    vantrelo_test_media(still-${still} -f lavfi -i "testsrc=size=${size}:rate=1" -vf noise=alls=20:allf=u
        -frames:v 1 -q:v 4)
endforeach()

# A clip with sound for the program's own window tests: a moving picture and
# a tone, 5 s.
vantrelo_test_media(clip-sound-640x360-5s.mp4 -f lavfi -i "testsrc=size=640x360:rate=25:duration=5"
    -f lavfi -i "sine=frequency=440:duration=5" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest)

# Clips whose AAC track is not whole frames of 1,024 samples long, for the
# copy of a clip's sound: 1.52 s at 48 kHz (71.25 frames), the same in
# Matroska (which states no length for the track), and a track that begins
# half a second after the picture (a length of 1.2 s from there).
vantrelo_test_media(clip-aac-1.52s.mp4 -f lavfi -i testsrc=size=160x120:rate=25:duration=1.52
    -f lavfi -i sine=frequency=550:sample_rate=48000:duration=1.52 -c:v libx264 -pix_fmt yuv420p -c:a aac)
vantrelo_test_media(clip-aac-1.52s.mkv -f lavfi -i testsrc=size=160x120:rate=25:duration=1.52
    -f lavfi -i sine=frequency=550:sample_rate=48000:duration=1.52 -c:v libx264 -pix_fmt yuv420p -c:a aac)
vantrelo_test_media(clip-aac-late-1.2s.mp4 -f lavfi -i testsrc=size=160x120:rate=25:duration=2
    -itsoffset 0.5 -f lavfi -i sine=frequency=550:sample_rate=48000:duration=1.2 -c:v libx264 -pix_fmt yuv420p
    -c:a aac)

# The stage's set (tests/qml/fakebackend.h says what each is).
set(h264 -c:v libx264 -pix_fmt yuv420p -g 25)
vantrelo_test_media(stage/red.png -f lavfi -i color=c=red:s=320x180 -frames:v 1)
vantrelo_test_media(stage/green.jpg -f lavfi -i color=c=lime:s=320x180 -frames:v 1)
vantrelo_test_media(stage/blue.jpg -f lavfi -i color=c=blue:s=1920x1080 -frames:v 1)
vantrelo_test_media("stage/white space.png" -f lavfi -i color=c=white:s=320x180 -frames:v 1)
vantrelo_test_media(stage/whole.jpg -f lavfi -i testsrc2=s=640x360 -frames:v 1 -q:v 3)
vantrelo_test_media(stage/cyan.mp4 -f lavfi -i color=c=cyan:s=320x240:r=25:d=2 ${h264})
vantrelo_test_media(stage/magenta-once.mp4 -f lavfi -i color=c=magenta:s=320x240:r=25:d=0.6 ${h264})
vantrelo_test_media(stage/yellow-loop.mp4 -f lavfi -i color=c=yellow:s=320x240:r=25:d=0.4 ${h264})
# A 100 ms beep every half second: lost or late sound shows.
vantrelo_test_media(stage/sound.mp4 -f lavfi -i color=c=cyan:s=320x240:r=25:d=3
    -f lavfi -i "aevalsrc=0.5*sin(2*PI*880*t)*lt(mod(t\\,0.5)\\,0.1):s=48000:d=3" ${h264} -c:a aac -shortest)
# Loops by its name; a moving picture and an AAC tone, so a loop boundary
# comes every 1.5 s.
# tone.mp4 is the same picture for 9 s, played once, with a tone of another
# pitch: a tail of one clip's sound beside the start of the other's never
# cancels it.
foreach(clip AGAIN_tone:1.5:660 tone:9:440)
    string(REPLACE ":" ";" clip ${clip})
    list(GET clip 0 name)
    list(GET clip 1 seconds)
    list(GET clip 2 pitch)
    vantrelo_test_media(stage/${name}.mp4 -f lavfi -i testsrc=s=320x240:r=25:d=${seconds}
        -f lavfi -i sine=frequency=${pitch}:sample_rate=48000:d=${seconds} ${h264} -c:a aac -shortest)
endforeach()

get_property(test_media_files GLOBAL PROPERTY VANTRELO_TEST_MEDIA_FILES)
add_custom_target(vantrelo_test_media ALL DEPENDS ${test_media_files})
if(NOT VANTRELO_FFMPEG)
    message(STATUS "ffmpeg not found: the tests will make their media themselves")
endif()
