#include "CorvaneSlider.h"

#include "BinaryData.h"

CorvaneSlider::CorvaneSlider (juce::RangedAudioParameter* parameterToControl)
    : attachment (
        *parameterToControl,
        [this] (float) {
            // The value handed in is denormalised; the bar wants the normalised one.
            repaint();
            displayedValue = parameter->getValue();
        },
        nullptr)
{
    cornerSize = 24.0;
    trackImage = juce::Drawable::createFromImageData (BinaryData::slider_track_png,
                                                      (size_t) BinaryData::slider_track_pngSize);
    parameter = parameterToControl;
    displayedValue = parameter->getValue();
}

CorvaneSlider::~CorvaneSlider() = default;

void CorvaneSlider::mouseDown (const juce::MouseEvent& event)
{
    lastMouseY = (float) event.getScreenY();
}

void CorvaneSlider::mouseDrag (const juce::MouseEvent& event)
{
    const auto dy = (float) event.getScreenY() - lastMouseY;
    lastMouseY = (float) event.getScreenY();

    // From the parameter, not from the bar: the parameter may have been
    // snapped or moved by someone else since the last event.
    const auto v = parameter->getValue();
    const auto h = (float) getHeight();
    const auto n = juce::jlimit (0.0f, 1.0f, (h * v + dy) / h);

    displayedValue = n;

    // No gesture: every drag event is a write of its own. The attachment hears
    // of it at once and repaints with the value the parameter kept.
    parameter->setValueNotifyingHost (n);
}

void CorvaneSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (trackImage != nullptr)
        trackImage->drawWithin (g, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::fillDestination, 1.0f);

    g.setColour (juce::Colour (0xff666eff));

    const auto m = 3.0f * h / 36.0f;
    const auto length = (0.95f * h - m) * displayedValue + m;

    g.fillRoundedRectangle (0.13f * w, 0.025f * h, 0.74f * w, length, (float) cornerSize);
}

void CorvaneSlider::resized() {}
