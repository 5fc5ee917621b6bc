// Text a host hands over for a parameter (a value typed into its generic
// editor or its automation lane): every parameter must turn any text into a
// finite normalised value within 0..1, and the value it gives must work as
// a parameter value afterwards.
#include "FuzzSupport.h"

#include <cmath>

namespace
{
using FuzzSupport::require;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& processor = *new OndellaAudioProcessor();
    static const bool prepared = [] { processor.setPlayConfigDetails (2, 2, 48000.0, 64); processor.prepareToPlay (48000.0, 64); return true; }();
    juce::ignoreUnused (prepared);

    if (size > 4096)
        return 0;

    const auto text = FuzzSupport::textFromBytes (data, size);

    for (auto* parameter : processor.parameterList)
    {
        const float value = parameter->getValueForText (text);
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "text gave a value outside 0..1");

        parameter->setValueNotifyingHost (value);
        const float stored = parameter->getValue();
        require (std::isfinite (stored) && stored >= 0.0f && stored <= 1.0f, "the value did not stay within 0..1");

        // Its own text must read back as a value just as sane.
        const float again = parameter->getValueForText (parameter->getText (stored, 1024));
        require (std::isfinite (again) && again >= 0.0f && again <= 1.0f, "a shown text read back outside 0..1");
    }

    const float link = processor.parameterList[ParameterIndex::stereo]->getValue();
    require (link == 0.0f || link == 1.0f, "the stereo switch left 0 and 1");

    FuzzSupport::requireSaneAudio (processor);
    return 0;
}
