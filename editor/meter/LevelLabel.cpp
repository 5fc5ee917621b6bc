#include "LevelLabel.h"

#include "FontType.h"

#include <cmath>

LevelLabel::LevelLabelLookAndFeel::LevelLabelLookAndFeel() = default;
LevelLabel::LevelLabelLookAndFeel::~LevelLabelLookAndFeel() = default;

void LevelLabel::LevelLabelLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void LevelLabel::LevelLabelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (font);
    g.setColour (juce::Colour (0xff56aefa));
    // A minimum scale of 0 lets JUCE use its own default minimum.
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1, 0.0f);
}

// Below every level the meter passes, so the next setLevel always takes.
static constexpr float resetLevel = -100.0f;

LevelLabel::LevelLabel()
    : juce::TextButton ({}, {}),
      peakLevel (resetLevel)
{
    setLookAndFeel (&labelLookAndFeel);

    // The old text stays until the meter's next paint hands in a level.
    onClick = [this] {
        peakLevel = resetLevel;
        updateFont();
    };
}

LevelLabel::~LevelLabel() = default;

void LevelLabel::setLevel (float level)
{
    if (! wouldTake (level))
        return;

    setButtonText (textFor (level));
    peakLevel = level;
    updateFont();
}

juce::String LevelLabel::textFor (float level)
{
    auto dB = -100.0f;

    if (level > 0.0f)
        dB = juce::jmax (-100.0f, 20.0f * std::log10 (level));

    if (dB == -100.0f)
        return "-INF";

    if (dB > 0.0f)
        return "+" + juce::String (dB, 1) + " dB";

    return juce::String (dB, 1) + " dB";
}

void LevelLabel::updateFont()
{
    auto font = FontType::getRegularFont();
    font.setHeight ((float) juce::jmin (getWidth(), getHeight()) * 0.15f);
    labelLookAndFeel.font = font;
}

void LevelLabel::resized()
{
    updateFont();
}
