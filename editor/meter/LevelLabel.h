#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The peak read-out under the meter: holds the largest level it has been
// handed since it was built or last clicked, shown in dB ("+3.2 dB").
class LevelLabel : public juce::TextButton
{
public:
    // Draws only the text, in the embedded typeface; no face, no hover state.
    class LevelLabelLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LevelLabelLookAndFeel();
        ~LevelLabelLookAndFeel() override;

        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        // Written by LevelLabel::updateFont.
        juce::Font font;
    };

    LevelLabel();
    ~LevelLabel() override;

    // A linear level (1.0 = no reduction); taken only when above the held one.
    void setLevel (float level);
    bool wouldTake (float level) const { return level > peakLevel; }

    // The text a held level is shown with.
    static juce::String textFor (float level);
    void updateFont();

    void resized() override;

    // Installed on this button; the owner uninstalls it before destroying it.
    LevelLabelLookAndFeel labelLookAndFeel;

private:
    float peakLevel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelLabel)
};
