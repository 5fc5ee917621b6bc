#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string_view>

// Reading a state block a host hands back: JUCE's binary XML envelope around
// the element of parameter values, screened for what JUCE's own reader and
// XML parser get wrong, since the bytes may come from anywhere.
namespace StateBlock
{
// The element of a well-formed block, or null: too short, wrong magic or
// length, text cut short, not UTF-8, or markup JUCE's parser mishandles.
std::unique_ptr<juce::XmlElement> parse (const void* data, int sizeInBytes);

// UTF-8 as the standard defines it: shortest forms only, no surrogates,
// nothing beyond U+10FFFF.
bool isWellFormedUtf8 (std::string_view text);

// Processing instructions besides the declaration, character references cut
// short or beyond Unicode, entities other than XML's five.
bool holdsMarkupJuceMishandles (std::string_view text);

// The float to hand the parameter so that its getValue gives `saved` again.
float valueRestoringExactly (const juce::RangedAudioParameter& parameter, float saved);
} // namespace StateBlock
