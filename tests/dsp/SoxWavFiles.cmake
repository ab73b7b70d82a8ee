# Writes the WAV files of the reader's table of real files with sox (run by the test
# wav_files_from_sox, a fixture of the WavFilesFromSox tests):
#
#   cmake -DSOX=<sox> -DOUT=<folder> -P SoxWavFiles.cmake
#
# Two 16-bit signal sources, mono at 48000 Hz and stereo at 44100 Hz, written as raw
# samples (the tests read them as the expected values), then each converted by sox to
# 16-, 24- and 32-bit integer and 32-bit float WAV files. sox writes the extensible
# format (tag 0xFFFE) for integers of more than 16 bits; "-t wavpcm" makes it write the
# plain format instead, so the same samples exist in both forms. Widening 16-bit
# samples is exact, and -D keeps sox from dithering: every value is known.
cmake_minimum_required(VERSION 3.22)

if(NOT SOX)
    message(FATAL_ERROR "sox was not found when the build was configured: scripts/install-deps.sh installs it")
endif()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")

function(run_sox)
    execute_process(COMMAND "${SOX}" -V1 -D ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "sox ${command} failed (${result}): ${errors}")
    endif()
endfunction()

set(raw_format -t raw -b 16 -e signed-integer)
# A sine, and on the right a square wave; the gain drives both into full scale, so that
# both ends of the range are among the samples.
run_sox(-n -r 48000 -c 1 ${raw_format} "${OUT}/mono.raw" synth 0.01 sine 1000 gain 1)
run_sox(-n -r 44100 -c 2 ${raw_format} "${OUT}/stereo.raw" synth 0.01 sine 1000 square 750 gain 1)

foreach(layout mono stereo)
    if(layout STREQUAL "mono")
        set(input -r 48000 -c 1 ${raw_format} "${OUT}/mono.raw")
    else()
        set(input -r 44100 -c 2 ${raw_format} "${OUT}/stereo.raw")
    endif()
    run_sox(${input} -b 16 -e signed-integer "${OUT}/${layout}-int16.wav")
    run_sox(${input} -b 24 -e signed-integer "${OUT}/${layout}-int24.wav")
    run_sox(${input} -b 32 -e signed-integer "${OUT}/${layout}-int32.wav")
    run_sox(${input} -b 32 -e floating-point "${OUT}/${layout}-float32.wav")
    run_sox(${input} -t wavpcm -b 24 -e signed-integer "${OUT}/${layout}-int24-plain.wav")
    run_sox(${input} -t wavpcm -b 32 -e signed-integer "${OUT}/${layout}-int32-plain.wav")
endforeach()
