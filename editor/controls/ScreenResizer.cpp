#include "ScreenResizer.h"

#include "BinaryData.h"
#include "OndellaAudioProcessorEditor.h"

namespace
{
struct WindowSize
{
    int width;
    int height;
    double cornerSize;
};

// The design size first: a new editor starts there.
constexpr WindowSize sizeCycle[] = { { 713, 780, 24.0 },
                                     { 855, 936, 32.0 },
                                     { 499, 546, 18.0 } };
} // namespace

ScreenResizer::ScreenResizer (OndellaAudioProcessorEditor* editorToResize)
    : editor (editorToResize)
{
    pressed = false;
    sizeIndex = 0;
    normalImage = juce::Drawable::createFromImageData (BinaryData::resize_button_png,
                                                       (size_t) BinaryData::resize_button_pngSize);
    pressedImage = juce::Drawable::createFromImageData (BinaryData::resize_button_pressed_png,
                                                        (size_t) BinaryData::resize_button_pressed_pngSize);
}

ScreenResizer::~ScreenResizer()
{
    pressedImage.reset();
    normalImage.reset();
}

void ScreenResizer::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void ScreenResizer::mouseUp (const juce::MouseEvent&)
{
    // JUCE hands the release to the component that took the press, wherever
    // the pointer is now: the size changes on every release.
    sizeIndex = (sizeIndex + 1) % 3;
    pressed = false;

    const auto& next = sizeCycle[sizeIndex];

    // The sliders pick the radius up when the new layout repaints them.
    editor->thresholdSlider->cornerSize = next.cornerSize;
    editor->ceilingSlider->cornerSize = next.cornerSize;
    editor->releaseSlider->cornerSize = next.cornerSize;

    // Resizing the editor lays it out anew, and JUCE's wrapper tells the host.
    if (auto* parent = getParentComponent())
        parent->setBounds (0, 0, next.width, next.height);

    repaint();
}

void ScreenResizer::paint (juce::Graphics& g)
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();
    const juce::Rectangle<float> area ((float) (0.15 * w), (float) (0.15 * h), (float) (0.7 * w), (float) (0.7 * h));

    if (auto* image = pressed ? pressedImage.get() : normalImage.get())
        image->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void ScreenResizer::resized() {}
