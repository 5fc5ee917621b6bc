#pragma once

#include "OndellaAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace EditorTest
{
using namespace ParameterIndex;

// Collects what is written through juce::Logger while it lives.
class LogCapture : public juce::Logger
{
public:
    LogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;

private:
    juce::Logger* previous;
};

// What the host learns of a processor's parameters, in order:
// "begin 3", "value 3 1.000", "end 3".
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("value " + juce::String (index) + " " + juce::String (value, 3));
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::StringArray events;

private:
    juce::AudioProcessor& processor;
};

// A software renderer that also keeps the filled shapes with the colour
// each was filled with, in the caller's own coordinates.
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingRenderer (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    struct PathFill
    {
        juce::Path path;
        juce::Colour colour;
    };
    struct RectFill
    {
        juce::Rectangle<int> rect;
        juce::Colour colour;
    };

    void setFill (const juce::FillType& fill) override
    {
        currentColour = fill.colour;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void setFont (const juce::Font& font) override
    {
        fonts.push_back (font);
        juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        paths.push_back ({ path, currentColour });
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        rects.push_back ({ r, currentColour });
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    using juce::LowLevelGraphicsSoftwareRenderer::fillRect;

    std::vector<PathFill> paths;
    std::vector<RectFill> rects;
    std::vector<juce::Font> fonts;

private:
    juce::Colour currentColour;
};

// Paints `component` alone (not its children) into a fresh ARGB image.
struct Rendering
{
    explicit Rendering (juce::Component& component, bool withChildren = false)
        : image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true),
          renderer (image)
    {
        juce::Graphics g (renderer);

        if (withChildren)
            component.paintEntireComponent (g, false);
        else
            component.paint (g);
    }

    juce::Image image;
    RecordingRenderer renderer;
};

// Counts the repaints a component asks for. Installed as the component's
// cached image, which JUCE tells of every repaint; painting the component
// itself with paint() is unaffected. The component owns the counter.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& install (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setVisible (true);
        component.setCachedComponentImage (counter);
        counter->count = 0; // installing it repaints once
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}

    int count = 0;
};

// A mouse event on `component` at a local position.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, 1, false };
}

// Delivers what has been posted to the message thread so far.
inline void deliverMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// A processor whose parameters the controls bind to, with plain-value helpers.
struct ProcessorTest : public ::testing::Test
{
    OndellaAudioProcessor processor;

    juce::RangedAudioParameter* parameter (int index) { return processor.parameterList[(size_t) index]; }

    void setPlain (int index, float plainValue)
    {
        auto* p = parameter (index);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    float plain (int index) { return parameter (index)->convertFrom0to1 (parameter (index)->getValue()); }
};
} // namespace EditorTest
