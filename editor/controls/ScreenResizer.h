#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OndellaAudioProcessorEditor;

// The size button: each release moves the editor on to the next of its three
// sizes (713 x 780, 855 x 936, 499 x 546) and gives the bar sliders the
// corner radius of that size.
class ScreenResizer : public juce::Component
{
public:
    explicit ScreenResizer (OndellaAudioProcessorEditor* editorToResize);
    ~ScreenResizer() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool pressed;
    std::unique_ptr<juce::Drawable> normalImage;
    std::unique_ptr<juce::Drawable> pressedImage;
    OndellaAudioProcessorEditor* editor;
    int sizeIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScreenResizer)
};
