#pragma once

#include "LevelLabel.h"
#include "MeterBand.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

// Two bars, left and right, showing the limiter's gain reduction down to
// 40 dB, and the peak read-out below them. Reads the processor's pair and
// never writes it.
class GainReductionMeter : public juce::Component
{
public:
    // The address of element 0 of the pair; element 1 follows it.
    explicit GainReductionMeter (const std::atomic<float>* gainReductionPair);
    ~GainReductionMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // The level the paint hands the read-out: the larger channel, linear.
    float readoutLevel() const;
    bool readoutHasNews();

    float rangeDb;
    const std::atomic<float>* leftSource;
    const std::atomic<float>* rightSource;
    LevelLabel peakLabel;
    std::array<MeterBand, 2> bands;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainReductionMeter)
};
