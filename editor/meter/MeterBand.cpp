#include "MeterBand.h"

#include <cmath>

MeterBand::MeterBand()
    : rangeDb (-40.0f),
      smoothing (2.0f)
{
    startTimer (33);
}

MeterBand::~MeterBand() = default;

void MeterBand::setup (const std::atomic<float>* sourceToShow, float rangeDbToUse, float smoothingToUse, int width, int height)
{
    source = sourceToShow;
    rangeDb = rangeDbToUse;
    smoothing = smoothingToUse;
    barArea = { 0, 0, width, height };
}

void MeterBand::paint (juce::Graphics& g)
{
    // The audio thread overwrites the value once per block; any one whole
    // value will do, no ordering with anything else is needed.
    const auto current = source != nullptr ? source->load (std::memory_order_relaxed) : 0.0f;

    const auto decayed = (1.0f - 1.0f / smoothing) * previousLevel;
    const auto level = current > decayed ? current : decayed;
    previousLevel = level;

    const auto top = barArea.getY();
    const auto length = (float) barArea.getHeight() * level / rangeDb;

    // Bounded before the conversion so that a runaway source value cannot make
    // it undefined; the clamp of the end below is what limits the bar.
    auto end = top - (std::isnan (length) ? 0 : (int) juce::jlimit (-1.0e9f, 1.0e9f, length));
    end = juce::jlimit (top, top + barArea.getHeight(), end);

    g.setColour (juce::Colour (0xff666eff));
    g.fillRect (juce::Rectangle<int> (barArea.getX(), top, barArea.getWidth(), end - top));
}

void MeterBand::resized() {}

void MeterBand::timerCallback()
{
    repaint();
}
