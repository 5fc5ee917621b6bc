/*
 * Copies the threshold parameter's value to the ceiling parameter when the mouse is released, with
 * a second picture shown while it is held. Both parameters are reached through the editor's
 * sliders at that moment, so the editor and both sliders must exist whenever a click can arrive.
 */
#include "EqualizerButton.h"

#include "BinaryData.h"
#include "OndellaAudioProcessorEditor.h"

EqualizerButton::EqualizerButton (OndellaAudioProcessorEditor* editorToCopyIn)
    : editor (editorToCopyIn)
{
    pressed = false;
    normalImage = juce::Drawable::createFromImageData (BinaryData::copy_button_png,
                                                       (size_t) BinaryData::copy_button_pngSize);
    pressedImage = juce::Drawable::createFromImageData (BinaryData::copy_button_pressed_png,
                                                        (size_t) BinaryData::copy_button_pressed_pngSize);
}

EqualizerButton::~EqualizerButton()
{
    pressedImage.reset();
    normalImage.reset();
}

void EqualizerButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

// The pointer's position is not tested, so dragging off the button before letting go still copies.
void EqualizerButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;

    // Threshold and ceiling share one range and mapping, so the normalised
    // value carries the decibels across. One write, no gesture around it.
    const auto value = editor->thresholdSlider->parameter->getValue();
    auto* ceiling = editor->ceilingSlider->parameter;
    ceiling->setValue (value);
    // Must follow setValue: the bar sliders' callbacks ignore the value handed to them and read
    // the parameter again.
    ceiling->sendValueChangedMessageToListeners (value);

    repaint();
}

void EqualizerButton::paint (juce::Graphics& g)
{
    if (auto* image = pressed ? pressedImage.get() : normalImage.get())
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void EqualizerButton::resized() {}
