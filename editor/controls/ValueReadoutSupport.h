#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

// What the decibel and the time read-out do alike: the look of their label and
// text editor, the label's layout, and the reading and writing of typed text.
namespace ValueReadoutSupport
{
// The read-out's label set-up, once, in this order: justification,
// colour, single-click editing (losing the focus commits), the styling of
// every text editor it opens, `listener`, the value shown at once, and
// the label made a visible child of `readout`.
void setUpLabel (juce::Component& readout, juce::Label& label,
                 juce::Label::Listener& listener, juce::ParameterAttachment& attachment);

// Font and bounds of the label inside a read-out of width w and height h.
void placeLabel (juce::Label& label, float w, float h);

// The number with the read-out's decimal places, no sign or unit added.
juce::String numberText (float value, int decimalPlaces);

// The committed text, cut to its first six bytes, with ',' read as '.'.
std::string typedText (const juce::Label& label);

// A number, followed by nothing but whitespace, in the classic locale.
bool isValidNumber (const std::string& text);

// The float the text begins with, or nothing when it does not fit a float.
std::optional<float> toFloat (const std::string& text);

// Clamps x into the parameter's range and writes it, notifying the host,
// without a change gesture; written even when it equals the current value.
void write (juce::RangedAudioParameter& parameter, float x);
} // namespace ValueReadoutSupport
