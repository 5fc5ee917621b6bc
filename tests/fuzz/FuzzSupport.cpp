/*
 * Holds the checks that the fuzz targets run after feeding in their input. Bytes become text
 * through textFromBytes, the target applies them to a processor, and the requireSane functions
 * then inspect its parameters and its audio. Each check ends in require, which stops the process
 * at the first failure.
 */
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FuzzSupport
{
void initialiseJuce()
{
    // Never shut down: at exit JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

juce::String textFromBytes (const std::uint8_t* data, std::size_t size)
{
    const auto* chars = reinterpret_cast<const char*> (data);

    // A text ends at its first zero byte.
    if (const auto* zero = std::memchr (data, 0, size))
        size = (std::size_t) (static_cast<const std::uint8_t*> (zero) - data);

    if (juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return juce::String::fromUTF8 (chars, (int) size);

    // Each byte becomes the character with the same number, so 0xFF turns into U+00FF and the
    // result is valid text whatever the bytes were.
    juce::String text;
    for (std::size_t i = 0; i < size; ++i)
        text += juce::String::charToString ((juce::juce_wchar) data[i]);
    return text;
}

void requireSaneParameters (OndellaAudioProcessor& processor)
{
    for (auto* parameter : processor.parameterList)
    {
        const float value = parameter->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a parameter left 0..1");
    }
}

void requireSaneAudio (OndellaAudioProcessor& processor)
{
    constexpr int numSamples = 64;
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::MidiBuffer midi;
    // The fixed seed makes the noise the same for each input, so a failure can be repeated.
    juce::Random random (7);

    // The samples span -4 to 4, up to about 12 dB over full scale.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, 8.0f * (random.nextFloat() - 0.5f));

    processor.processBlock (buffer, midi);

    auto* ceiling = processor.parameterList[ParameterIndex::ceiling];
    const float ceilingDb = ceiling->convertFrom0to1 (ceiling->getValue());
    // The ceiling counts dB below full scale: 6 gives a gain of about 0.501. The check below
    // allows 0.01 % more for rounding.
    const float ceilingGain = std::pow (10.0f, -ceilingDb / 20.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
        {
            const float sample = buffer.getSample (ch, i);
            require (std::isfinite (sample), "audio out is not finite");
            require (std::abs (sample) <= ceilingGain * 1.0001f, "audio out above the ceiling");
        }

    for (auto& reduction : processor.gainReductionDisplay)
        require (std::isfinite (reduction.load()), "the meter pair is not finite");
}
} // namespace FuzzSupport
