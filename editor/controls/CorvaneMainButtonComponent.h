#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A two-state button bound to a 0/1 parameter: paints it (pictures or plain
// colours) and flips it. The mouse handling lives in CorvaneButtonComponent.
class CorvaneMainButtonComponent : public juce::Component
{
public:
    CorvaneMainButtonComponent (juce::RangedAudioParameter* parameterToControl, bool mode);
    ~CorvaneMainButtonComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    void paintImages (juce::Graphics& g);
    void paintColours (juce::Graphics& g);
    void toggleParameter();

    juce::ParameterAttachment attachment;
    bool pressed = false;
    juce::RangedAudioParameter* parameter = nullptr;
    std::function<void (juce::Graphics&)> paintFunction;
    std::unique_ptr<juce::Drawable> offImage;
    std::unique_ptr<juce::Drawable> onImage;
    std::unique_ptr<juce::Drawable> pressedImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneMainButtonComponent)
};
