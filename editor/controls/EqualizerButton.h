/*
 * Declares a button that keeps a pressed flag, a picture for each state and a plain pointer to the
 * editor it acts on.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A forward declaration is enough for a pointer and keeps the editor's header out of this one.
class OndellaAudioProcessorEditor;

// The copy button: a release sets the ceiling to the threshold's value.
class EqualizerButton : public juce::Component
{
public:
    explicit EqualizerButton (OndellaAudioProcessorEditor* editorToCopyIn);
    ~EqualizerButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool pressed;
    std::unique_ptr<juce::Drawable> normalImage;
    std::unique_ptr<juce::Drawable> pressedImage;
    OndellaAudioProcessorEditor* editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualizerButton)
};
