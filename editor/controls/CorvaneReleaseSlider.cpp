/*
 * A vertical bar that follows a parameter and changes it by dragging. Both the attachment's
 * callback and the drag store the normalised value in displayedValue, and paint derives the bar
 * from that alone.
 */
#include "CorvaneReleaseSlider.h"

#include "BinaryData.h"

CorvaneReleaseSlider::CorvaneReleaseSlider (juce::RangedAudioParameter* parameterToControl)
    : attachment (
        *parameterToControl,
        [this] (float) {
            // The value handed in is denormalised; the bar wants the normalised one.
            repaint();
            // repaint only marks the area as dirty, so the painting that follows already sees this
            // value.
            displayedValue = parameter->getValue();
        },
        nullptr)
{
    cornerSize = 24.0;
    trackImage = juce::Drawable::createFromImageData (BinaryData::release_track_png,
                                                      (size_t) BinaryData::release_track_pngSize);
    parameter = parameterToControl;
    displayedValue = parameter->getValue();
}

CorvaneReleaseSlider::~CorvaneReleaseSlider() = default;

void CorvaneReleaseSlider::mouseDown (const juce::MouseEvent& event)
{
    lastMouseY = (float) event.getScreenY();
}

void CorvaneReleaseSlider::mouseDrag (const juce::MouseEvent& event)
{
    const auto dy = (float) event.getScreenY() - lastMouseY;
    // Each event measures from the one before. After a drag past either end, the bar therefore
    // moves as soon as the pointer turns back.
    lastMouseY = (float) event.getScreenY();

    // Moving up raises the value; the rest is as in the hanging slider.
    const auto v = parameter->getValue();
    const auto h = (float) getHeight();
    // Works in pixels of bar height, with y growing downwards. With h = 429, v = 0.5 and a move of
    // 42.9 up, (214.5 + 42.9) / 429 gives 0.6.
    const auto n = juce::jlimit (0.0f, 1.0f, (h * v - dy) / h);

    displayedValue = n;
    parameter->setValueNotifyingHost (n);
}

void CorvaneReleaseSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (trackImage != nullptr)
        trackImage->drawWithin (g, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::fillDestination, 1.0f);

    g.setColour (juce::Colour (0xff666eff));

    // The shortest bar is 0.95 h / 9, not h / 12 as for the hanging bar.
    const auto m = 0.95f * h * 4.0f / 36.0f;
    // Runs from m at 0 to 0.95 h at 1, with the lower edge fixed at 0.975 h. For h = 429, m is
    // 45.3, and a value of 0.5 gives a height of 226.4 and a top of 191.9.
    const auto barHeight = (0.95f * h - m) * displayedValue + m;
    const auto barTop = h - 0.025f * h - barHeight;

    juce::Logger::writeToLog ("Y:" + juce::String::formatted ("%f", (double) barTop));
    juce::Logger::writeToLog ("H:" + juce::String::formatted ("%f", (double) barHeight));

    g.fillRoundedRectangle (0.13f * w, barTop, 0.74f * w, barHeight, (float) cornerSize);
}

void CorvaneReleaseSlider::resized() {}
