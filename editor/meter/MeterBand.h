#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// One bar of the gain-reduction meter: hangs from its top edge and grows with
// the reduction it reads at every paint; when the reduction drops, the held
// level decays towards it instead of jumping.
class MeterBand : public juce::Component,
                  public juce::Timer
{
public:
    MeterBand();
    ~MeterBand() override;

    void setup (const std::atomic<float>* sourceToShow, float rangeDbToUse, float smoothingToUse, int width, int height);

    void paint (juce::Graphics& g) override;
    void resized() override;

    void timerCallback() override;

private:
    float rangeDb;
    float smoothing;
    // Nothing is drawn before the first paint, so starting from no bar fits.
    float previousLevel = 0.0f;
    const std::atomic<float>* source = nullptr;
    juce::Rectangle<int> barArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBand)
};
