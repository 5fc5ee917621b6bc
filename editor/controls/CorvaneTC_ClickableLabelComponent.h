#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// The decibel read-out: shows a threshold or ceiling magnitude as an
// attenuation ("-12.5 dB") and takes a typed number on a single click.
class CorvaneTC_ClickableLabelComponent : public juce::Component, public juce::Label::Listener
{
public:
    CorvaneTC_ClickableLabelComponent (juce::RangedAudioParameter* parameterToShow, int numberOfDecimalPlaces);
    ~CorvaneTC_ClickableLabelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void labelTextChanged (juce::Label* labelThatHasChanged) override;

private:
    void setupLabel();
    void showValue (float value);
    float getCurrentValue();
    bool isValidNumber (const std::string& text);

    int decimalPlaces;
    juce::Label label;
    juce::RangedAudioParameter* parameter;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneTC_ClickableLabelComponent)
};
