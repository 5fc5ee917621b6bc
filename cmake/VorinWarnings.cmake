# Warnings. Our own sources build under JUCE's recommended warning flags
# without a warning, and CI's Linux GCC build keeps it so by making them
# errors (VORIN_WARNINGS_AS_ERRORS, set by scripts/test). JUCE's own sources
# get the same flags, less the warnings listed below, and never as errors: a
# new one from a newer JUCE shows in the log without stopping the build.

option(VORIN_WARNINGS_AS_ERRORS "Make a warning in the project's own sources an error" OFF)

add_library(VorinWarnings INTERFACE)
add_library(Vorin::Warnings ALIAS VorinWarnings)
target_link_libraries(VorinWarnings INTERFACE juce::juce_recommended_warning_flags)
if(VORIN_WARNINGS_AS_ERRORS)
    target_compile_options(VorinWarnings INTERFACE -Werror)
endif()

set(VORIN_JUCE_SOURCE_OPTIONS
    -Wno-error
    # GCC 12's -Wdangling-pointer on `listHead = this;` in juce_ListenerList.h
    # is a false positive (the iterator's destructor unlinks it again); JUCE
    # 7.0.6 silenced it at that line.
    "$<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>>:-Wno-dangling-pointer>"
    # lilv, in JUCE's LV2 hosting (the peer benchmark), may hand a node's null
    # text to an error message's %s: glibc prints "(null)", on error paths only.
    "$<$<CXX_COMPILER_ID:GNU>:-Wno-format-overflow>")

#   vorin_quiet_juce_sources(target...)
#
# Gives JUCE's module sources that the targets compile the options above.
# JUCE's modules hand their sources to each target that links them, so the
# options go on those source files, in the targets' folders.
function(vorin_quiet_juce_sources)
    get_property(candidates DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    set(juce_sources)
    foreach(candidate IN LISTS candidates)
        if(candidate MATCHES "^juce_")
            get_target_property(type ${candidate} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(sources ${candidate} INTERFACE_SOURCES)
                if(sources)
                    list(APPEND juce_sources ${sources})
                endif()
            endif()
        endif()
    endforeach()

    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "^${JUCE_MODULES_DIR}/")
        list(APPEND juce_sources ${sources})
    endforeach()

    list(FILTER juce_sources EXCLUDE REGEX "^\\$<")
    list(REMOVE_DUPLICATES juce_sources)
    set_property(SOURCE ${juce_sources} TARGET_DIRECTORY ${ARGN}
        APPEND PROPERTY COMPILE_OPTIONS ${VORIN_JUCE_SOURCE_OPTIONS})
endfunction()
