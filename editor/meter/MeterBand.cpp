#include "MeterBand.h"

#include "ScreenPresence.h"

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

float MeterBand::nextLevel() const
{
    // The audio thread overwrites the value once per block; any one whole
    // value will do, no ordering with anything else is needed.
    const auto current = source != nullptr ? source->load (std::memory_order_relaxed) : 0.0f;

    const auto decayed = (1.0f - 1.0f / smoothing) * previousLevel;
    return current > decayed ? current : decayed;
}

int MeterBand::barEndFor (float level) const
{
    const auto top = barArea.getY();
    const auto length = (float) barArea.getHeight() * level / rangeDb;

    // Bounded before the conversion so that a runaway source value cannot make
    // it undefined; the clamp of the end below is what limits the bar.
    const auto end = top - (std::isnan (length) ? 0 : (int) juce::jlimit (-1.0e9f, 1.0e9f, length));
    return juce::jlimit (top, top + barArea.getHeight(), end);
}

void MeterBand::paint (juce::Graphics& g)
{
    const auto level = nextLevel();
    previousLevel = level;

    const auto top = barArea.getY();
    const auto end = barEndFor (level);

    // A paint clipped to part of the band leaves the rest as it was.
    if (g.getClipBounds().contains (getLocalBounds()))
        drawnEnd = end;
    else
        drawnEnd.reset();

    drawnArea = barArea;

    g.setColour (juce::Colour (0xff666eff));
    g.fillRect (juce::Rectangle<int> (barArea.getX(), top, barArea.getWidth(), end - top));
}

void MeterBand::resized() {}

void MeterBand::timerCallback()
{
    // A tick is one step of the held level. When the paint would put the very
    // pixels that are on the screen back, or nobody can see them, the step is
    // taken here and nothing is painted.
    const auto level = nextLevel();

    if (ownerHasNews == nullptr || ! ownerHasNews())
    {
        if (drawnEnd.has_value() && drawnArea == barArea && barEndFor (level) == *drawnEnd)
        {
            previousLevel = level;
            return;
        }

        if (ScreenPresence::isKnownHidden (*this))
        {
            previousLevel = level;
            drawnEnd.reset();
            return;
        }
    }

    repaint();
}
