# cmake -DGROFF=<groff> -DSOURCE=<manual.ms> -DOUTPUT=<pdf> -DDATE=<seconds> -P BuildManual.cmake
#
# Runs groff without a shell, writes the PDF next to its target and moves it into
# place only when groff succeeded, so a failed run leaves no half-written manual.
set(ENV{SOURCE_DATE_EPOCH} "${DATE}")
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(
    COMMAND "${GROFF}" -ms -t -mpdf -Tpdf -dpaper=a4 -P-pa4 -ww "${SOURCE}"
    OUTPUT_FILE "${OUTPUT}.part"
    ERROR_VARIABLE messages
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT "${messages}" STREQUAL "")
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "groff failed (${result}):\n${messages}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
