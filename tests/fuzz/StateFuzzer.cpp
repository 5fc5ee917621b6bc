// State blocks as a host hands them over from a project file that anyone may
// have edited. Restoring any bytes must leave sane parameters and sane audio,
// and what the instance saves afterwards must again be a valid block that
// restores to the very same values.
#include "FuzzSupport.h"
#include "StateBlock.h"

#include <array>

#include <cstring>
#include <limits>

namespace
{
using FuzzSupport::require;

struct Instances
{
    Instances()
    {
        for (auto* processor : { &live, &mirror })
        {
            processor->setPlayConfigDetails (2, 2, 48000.0, 64);
            processor->prepareToPlay (48000.0, 64);
        }
    }

    OndellaAudioProcessor live, mirror;
};

void setAll (OndellaAudioProcessor& processor, std::initializer_list<float> values)
{
    size_t index = 0;
    for (float value : values)
        processor.parameterList[index++]->setValueNotifyingHost (value);
}

juce::uint32 readLittleEndian (const juce::uint8* bytes)
{
    return (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8) | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[3] << 24);
}

// The layout every block we write must have, and its values read back.
void requireValidBlock (const juce::MemoryBlock& block, OndellaAudioProcessor& savedFrom)
{
    const auto size = block.getSize();
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    require (size > 9, "saved block too short");
    require (std::memcmp (bytes, "VC2!", 4) == 0, "saved block lacks the magic");
    const auto length = readLittleEndian (bytes + 4);
    require (length == size - 9, "saved length field is not size - 9");
    require (bytes[size - 1] == 0, "saved block lacks its closing zero");
    require (std::memchr (bytes + 8, 0, length) == nullptr, "saved text holds a zero byte");

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) length);
    require (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MORVEL "), "saved text does not open as it should");
    require (text.endsWith ("/>"), "saved element is not closed as an empty element");

    const auto element = juce::parseXML (text);
    require (element != nullptr && element->hasTagName ("MORVEL"), "saved text does not parse");
    require (element->getNumChildElements() == 0, "saved element has children");
    require (element->getNumAttributes() == 4, "saved element does not have four attributes");

    for (int i = 0; i < 4; ++i)
    {
        auto* parameter = savedFrom.parameterList[(size_t) i];
        require (element->getAttributeName (i) == parameter->paramID, "saved attributes out of order");
        const float stored = (float) element->getAttributeValue (i).getDoubleValue();
        require (stored == parameter->getValue(), "saved value differs from the parameter");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& instances = *new Instances();
    auto& live = instances.live;
    auto& mirror = instances.mirror;

    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    // Values a refused block must leave in place; none of them is the
    // default, so that a block that resets them shows as a change.
    setAll (live, { 0.3f, 0.1f, 0.6f, 1.0f });
    std::array<float, 4> before {};
    for (size_t i = 0; i < 4; ++i)
        before[i] = live.parameterList[i]->getValue();

    live.setStateInformation (data, (int) size);
    FuzzSupport::requireSaneParameters (live);

    if (StateBlock::parse (data, (int) size) == nullptr)
        for (size_t i = 0; i < 4; ++i)
            require (live.parameterList[i]->getValue() == before[i], "a refused block changed a value");
    FuzzSupport::requireSaneAudio (live);

    juce::MemoryBlock saved;
    live.getStateInformation (saved);
    requireValidBlock (saved, live);

    setAll (mirror, { 0.9f, 0.8f, 0.7f, 0.0f });
    mirror.setStateInformation (saved.getData(), (int) saved.getSize());
    for (size_t i = 0; i < 4; ++i)
        require (mirror.parameterList[i]->getValue() == live.parameterList[i]->getValue(), "restoring the saved block gave other values");

    juce::MemoryBlock savedAgain;
    mirror.getStateInformation (savedAgain);
    require (savedAgain == saved, "saving the restored values gave another block");
    return 0;
}
