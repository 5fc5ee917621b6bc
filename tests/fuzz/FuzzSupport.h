#pragma once

#include "OndellaAudioProcessor.h"

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, defined by each target.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Shared pieces of the fuzz targets. A failed check prints what broke and
// aborts, which libFuzzer reports as a crash and keeps the input that did it.
namespace FuzzSupport
{
// JUCE's message manager, which parameters and their store expect; made once.
// Like it, the targets' instances live until the process ends, never torn
// down by static destructors that run after JUCE's own.
void initialiseJuce();

void require (bool condition, const char* what);

// The bytes as text the way a host's text reaches the plug-in: UTF-8 when
// they are UTF-8, otherwise one character per byte (JUCE's String must never
// be handed invalid UTF-8, and the wrappers do not hand it any).
juce::String textFromBytes (const std::uint8_t* data, std::size_t size);

// Every parameter's normalised value is a finite number within 0..1.
void requireSaneParameters (OndellaAudioProcessor& processor);

// Runs one short block of loud noise and checks that what comes out is
// finite and held at the ceiling in effect.
void requireSaneAudio (OndellaAudioProcessor& processor);
} // namespace FuzzSupport
