#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A vertical bar rising from the bottom of its track; dragging up raises the
// value. Used for release.
class CorvaneReleaseSlider : public juce::Component
{
public:
    explicit CorvaneReleaseSlider (juce::RangedAudioParameter* parameterToControl);
    ~CorvaneReleaseSlider() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Written by the size button with the window size; used from the next paint on.
    double cornerSize {};

private:
    float lastMouseY = 0.0f;
    float displayedValue = 0.0f;
    std::unique_ptr<juce::Drawable> trackImage;

public:
    // Read by the copy button.
    juce::RangedAudioParameter* parameter = nullptr;

private:
    // Last, so it goes first: no callback can reach a half-destroyed slider.
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReleaseSlider)
};
