# Run by the test source_lists_complete: every source file in the folders whose
# targets list their files by name must be in a list (a file in none would never be
# compiled, a test file never run).
#
#   cmake -DROOT=<source dir> -DLISTED=<file of listed paths> [-DWITH_BENCH=ON] -P SourceListsCheck.cmake
cmake_minimum_required(VERSION 3.22)
file(STRINGS "${LISTED}" listed)
set(patterns)
foreach(folder IN ITEMS dsp amps effects processor editor standalone)
    list(APPEND patterns "${ROOT}/src/${folder}/*.cpp")
endforeach()
list(APPEND patterns "${ROOT}/tests/*_test.cpp")
if(WITH_BENCH)
    list(APPEND patterns "${ROOT}/bench/*.cpp")
endif()
file(GLOB_RECURSE found ${patterns})
set(missing)
foreach(file IN LISTS found)
    if(NOT file IN_LIST listed)
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        list(APPEND missing "${name}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "In no source list of a CMakeLists.txt:\n  ${text}")
endif()
list(LENGTH found count)
message(STATUS "${count} source files, every one listed")
