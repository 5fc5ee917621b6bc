#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <optional>

// One bar of the gain-reduction meter: hangs from its top edge and grows with
// the reduction it reads at every paint; when the reduction drops, the held
// level decays towards it instead of jumping.
class MeterBand : public juce::Component, public juce::Timer
{
public:
    MeterBand();
    ~MeterBand() override;

    void setup (const std::atomic<float>* sourceToShow, float rangeDbToUse, float smoothingToUse, int width, int height);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;

    // Asked at every tick: whether the owner's own paint, which runs under
    // the band's, has something new to show, so that the band paints even
    // when its bar stands still.
    std::function<bool()> ownerHasNews;

private:
    // What the next paint holds and where it ends the bar.
    float nextLevel() const;
    int barEndFor (float level) const;

    float rangeDb;
    float smoothing;
    // Nothing is drawn before the first paint, so starting from no bar fits.
    float previousLevel = 0.0f;
    const std::atomic<float>* source = nullptr;
    juce::Rectangle<int> barArea;

    // The bar as the last whole paint left it on the screen; none while
    // nothing (or only part of the band) has been drawn since.
    std::optional<int> drawnEnd;
    juce::Rectangle<int> drawnArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBand)
};
