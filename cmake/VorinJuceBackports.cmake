# Fixes from later JUCE releases for bugs in Debian's JUCE 7.0.5, applied at
# configure time to a copy of the one header in the build tree. The source
# tree holds none of JUCE's text.

# JUCE 7.0.6: ClientRemappedBuffer in juce_VST3Common.h copied each bus's
# channel mapping (two vectors) by value for every audio block, so the VST3
# wrapper allocated on the audio thread; 7.0.6 takes it by reference. The
# wrapper includes the header with angle brackets and the header includes
# nothing of its own, so a copy first on the wrapper target's include path is
# what it compiles. JUCE's own hosting code includes the header by a quoted
# relative path and keeps the stock one.
include(VorinWriteIfChanged)

function(vorin_backport_juce_vst3_common target)
    set(stock "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")
    set(folder "${CMAKE_BINARY_DIR}/juce-backports")
    set(copy "${folder}/juce_audio_processors/format_types/juce_VST3Common.h")
    set(faulty "const auto mapping = map[busIndex];")
    set(fixed "const auto& mapping = map[busIndex];")

    file(READ "${stock}" text)
    string(FIND "${text}" "${faulty}" position)

    if(position EQUAL -1)
        message(FATAL_ERROR
            "${stock} no longer holds \"${faulty}\": this is not JUCE 7.0.5, "
            "whose VST3 wrapper cmake/VorinJuceBackports.cmake mends. Check "
            "whether this JUCE still copies the channel mapping in "
            "ClientRemappedBuffer::setUpInputChannels and drop or adjust the backport.")
    endif()

    string(REPLACE "${faulty}" "${fixed}" text "${text}")
    vorin_write_if_changed("${copy}" "${text}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${stock}")

    target_include_directories(${target} BEFORE PRIVATE "${folder}")
endfunction()
