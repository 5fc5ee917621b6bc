#include "GainReductionMeter.h"

#include "ScreenPresence.h"

#include <cmath>

GainReductionMeter::GainReductionMeter (const std::atomic<float>* gainReductionPair)
    : rangeDb (-40.0f),
      leftSource (gainReductionPair),
      rightSource (gainReductionPair + 1)
{
    // Added after the read-out, the bands lie above it where the two overlap.
    addAndMakeVisible (peakLabel);
    addAndMakeVisible (bands[0]);
    addAndMakeVisible (bands[1]);

    for (auto& band : bands)
        band.ownerHasNews = [this] { return readoutHasNews(); };
}

GainReductionMeter::~GainReductionMeter()
{
    // The read-out's look-and-feel dies before the read-out's Component part.
    peakLabel.setLookAndFeel (nullptr);
}

float GainReductionMeter::readoutLevel() const
{
    // Each value read whole on its own; the two may come from different blocks.
    const auto left = leftSource->load (std::memory_order_relaxed);
    const auto right = rightSource->load (std::memory_order_relaxed);

    // On a tie, or a value that is not a number, the left one.
    const auto x = right > left ? right : left;
    return x > -100.0f ? std::pow (10.0f, x * 0.05f) : 0.0f;
}

void GainReductionMeter::paint (juce::Graphics&)
{
    peakLabel.setLevel (readoutLevel());
}

bool GainReductionMeter::readoutHasNews()
{
    // The bands' ticks bring this paint about. A level the read-out would take
    // with the text it already shows (or in a window nobody sees) is handed
    // over here, as that paint would have done; only a new text needs it.
    const auto level = readoutLevel();

    if (! peakLabel.wouldTake (level))
        return false;

    if (LevelLabel::textFor (level) != peakLabel.getButtonText() && ! ScreenPresence::isKnownHidden (*this))
        return true;

    peakLabel.setLevel (level);
    return false;
}

void GainReductionMeter::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    // Reaches past the bottom edge on purpose; the meter clips it.
    peakLabel.setBounds (0, (int) (0.83 * h), getWidth(), (int) (0.2 * h));

    const auto bandWidth = (int) (0.185 * w);
    const auto bandHeight = (int) (0.762 * h);
    const auto bandTop = (int) (0.1125 * h);

    bands[0].setup (leftSource, rangeDb, 2.0f, bandWidth, bandHeight);
    bands[0].setBounds ((int) (0.31 * w), bandTop, bandWidth, bandHeight);

    bands[1].setup (rightSource, rangeDb, 2.0f, bandWidth, bandHeight);
    bands[1].setBounds ((int) (0.25 * w + 0.26 * w), bandTop, bandWidth, bandHeight);
}
