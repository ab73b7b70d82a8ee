# JUCE's plug-in client module (the VST3 wrapper, and the standalone's entry code),
# its GUI module (its X11 windows), its audio utilities module (the audio device
# selector) and its audio devices module (the JACK and ALSA devices) compiled from a
# patched copy in the build tree.
#
# At configure time the parts of Debian's JUCE listed in LURIO_JUCE_PATCHED_PARTS are
# copied into <build>/juce-patched/modules/ (the same layout as JUCE's modules folder),
# the patches in third_party/juce-patches/ are applied to the copy in the order
# listed, and the plug-in client's wrapper targets and the GUI and audio utilities
# modules' targets are pointed at the copy's sources.
# Debian's installed files are never written. Every patch is first tried with
# --dry-run and must apply exactly (no fuzz): one that does not stops the configure
# step with its name and patch's report, before anything of it is applied. The patch
# program is Debian's "patch" package (scripts/install-deps.sh).
#
# The copy is brought up to date file by file, only where a file's content changed,
# so configuring again does not recompile the wrapper. Editing a patch, or an update
# of Debian's JUCE, configures again.

set(LURIO_JUCE_PATCH_DIR "${PROJECT_SOURCE_DIR}/third_party/juce-patches")
set(LURIO_JUCE_PATCHES
    vst3-state-trailer-bounds.patch
    vst3-blocks-longer-than-prepared.patch
    vst3-no-allocation-per-block.patch
    vst3-non-finite-parameter-values.patch
    x11-bounds-sent-once-per-window.patch
    x11-queued-events-handled.patch
    audio-device-selector-boxes-cleared-quietly.patch
    vst3-process-call-listener.patch
    vst3-huge-parameter-values.patch
    vst3-parameter-text-not-a-number.patch
    vst3-parameter-info-index.patch
    audio-devices-stop-noticed.patch
    vst3-no-host-callback-inside-host-calls.patch)

# What is copied, relative to JUCE's modules folder: the whole plug-in client module,
# of juce_audio_processors only the header the wrapper's allocation fix mends, and
# the whole GUI, audio utilities and audio devices modules (their sources include
# each other by relative paths).
set(LURIO_JUCE_PATCHED_PARTS
    juce_audio_plugin_client
    juce_audio_processors/format_types/juce_VST3Common.h
    juce_gui_basics
    juce_audio_utils
    juce_audio_devices)

set(LURIO_PATCHED_JUCE_MODULES_DIR "${PROJECT_BINARY_DIR}/juce-patched/modules")

find_program(LURIO_PATCH_PROGRAM patch)
if(NOT LURIO_PATCH_PROGRAM)
    message(FATAL_ERROR "The program 'patch' is needed to patch JUCE's plug-in wrapper "
                        "(Debian package patch; scripts/install-deps.sh installs it).")
endif()

function(lurio_apply_juce_patch patch_file modules_dir)
    get_filename_component(name "${patch_file}" NAME)
    foreach(step --dry-run apply)
        set(args -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch --reject-file=- "--input=${patch_file}")
        if(step STREQUAL "--dry-run")
            list(PREPEND args --dry-run)
        endif()
        execute_process(COMMAND "${LURIO_PATCH_PROGRAM}" ${args}
                        WORKING_DIRECTORY "${modules_dir}"
                        RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR
                "The JUCE patch ${name} does not apply to JUCE ${JUCE_VERSION} in ${JUCE_MODULES_DIR} "
                "(tried on a copy; nothing is built from it).\n"
                "patch reported:\n${report}\n"
                "The patches are made against Debian's JUCE 7.0.5. For another JUCE, remake the "
                "patch (third_party/juce-patches/README.md), or take it out of the list in "
                "cmake/PatchedJuceModules.cmake where that JUCE mends the fault itself.")
        endif()
    endforeach()
endfunction()

function(lurio_make_patched_juce_copy)
    set(stage "${PROJECT_BINARY_DIR}/juce-patched/stage")
    set(copy "${LURIO_PATCHED_JUCE_MODULES_DIR}")

    file(REMOVE_RECURSE "${stage}")
    set(originals)
    foreach(part IN LISTS LURIO_JUCE_PATCHED_PARTS)
        get_filename_component(parent "${stage}/${part}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(COPY "${JUCE_MODULES_DIR}/${part}" DESTINATION "${parent}")
        if(IS_DIRECTORY "${JUCE_MODULES_DIR}/${part}")
            file(GLOB_RECURSE files LIST_DIRECTORIES FALSE "${JUCE_MODULES_DIR}/${part}/*")
            list(APPEND originals ${files})
        else()
            list(APPEND originals "${JUCE_MODULES_DIR}/${part}")
        endif()
    endforeach()

    foreach(name IN LISTS LURIO_JUCE_PATCHES)
        lurio_apply_juce_patch("${LURIO_JUCE_PATCH_DIR}/${name}" "${stage}")
        list(APPEND originals "${LURIO_JUCE_PATCH_DIR}/${name}")
    endforeach()

    file(GLOB_RECURSE staged LIST_DIRECTORIES FALSE RELATIVE "${stage}" "${stage}/*")
    file(GLOB_RECURSE copied LIST_DIRECTORIES FALSE RELATIVE "${copy}" "${copy}/*")
    foreach(file IN LISTS copied)
        if(NOT file IN_LIST staged)
            file(REMOVE "${copy}/${file}")
        endif()
    endforeach()
    foreach(file IN LISTS staged)
        get_filename_component(dir "${copy}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${stage}/${file}" "${copy}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${stage}")

    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${originals})
endfunction()

lurio_make_patched_juce_copy()

# JUCE's wrapper targets (juce_audio_plugin_client_VST3, _Standalone, _utils, ...) are
# interface libraries that hand the module's sources to every plug-in target that
# links them: they now hand over the copy's. (The targets that compile them must also
# find the copy's headers first: lurio_compile_juce_from_patched_copy below.)
foreach(kind IN ITEMS VST VST3 Standalone Unity LV2 AU AUv3 AAX utils)
    set(target juce_audio_plugin_client_${kind})
    if(TARGET ${target})
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if(sources)
            list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/juce_audio_plugin_client/"
                                           "${LURIO_PATCHED_JUCE_MODULES_DIR}/juce_audio_plugin_client/")
            set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
        endif()
    endif()
endforeach()

# The GUI, audio utilities and audio devices modules' targets hand the copy's sources
# to every target that compiles the module (the plug-in's shared code, and the VST3
# host of the tests). The copy's sources include their own headers by relative paths,
# and no module includes <juce_gui_basics/...>, <juce_audio_utils/...> or
# <juce_audio_devices/...> of its own, so each of those units sees one copy of the
# module's headers. Their patches mend .cpp files only: the headers are the same bytes
# as the installed ones, which the other units include.
foreach(module IN ITEMS juce_gui_basics juce_audio_utils juce_audio_devices)
    get_target_property(lurio_module_sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM lurio_module_sources REPLACE "^${JUCE_MODULES_DIR}/${module}/"
                                                "${LURIO_PATCHED_JUCE_MODULES_DIR}/${module}/")
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${lurio_module_sources})
endforeach()

# The copy's module folder goes before JUCE's own on the include path of the targets
# that compile the wrapper sources: the module's headers, reached as
# <juce_audio_plugin_client/...> and also relatively from its sources, must be the
# copy's (the same header from both places would be defined twice), and the wrapper's
# <juce_audio_processors/format_types/juce_VST3Common.h> must be the patched copy.
# Everything else is not in the copy and still comes from JUCE's folder.
function(lurio_compile_juce_from_patched_copy)
    foreach(target IN LISTS ARGN)
        target_include_directories(${target} BEFORE PRIVATE "${LURIO_PATCHED_JUCE_MODULES_DIR}")
    endforeach()
endfunction()
