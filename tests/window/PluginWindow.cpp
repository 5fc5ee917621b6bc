#include "PluginWindow.h"

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 960; // 20 ms
} // namespace

PluginWindow::PluginWindow (std::unique_ptr<juce::AudioPluginInstance> pluginInstance, juce::Point<int> topLeft)
    : juce::DocumentWindow ("Corvane Studio Vorin Limiter", juce::Colours::black, 0, true),
      instance (std::move (pluginInstance)),
      block (2, blockSize)
{
    instance->addListener (this);
    instance->enableAllBuses();
    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    // No title bar of our own: without a window manager the window is just
    // the plug-in's editor, where we put it.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setTopLeftPosition (topLeft);
    openEditor();
    setVisible (true);

    startTimer (20);
}

PluginWindow::~PluginWindow()
{
    stopTimer();
    closeEditor();
    instance->releaseResources();
    instance->removeListener (this);
}

void PluginWindow::openEditor()
{
    editor.reset (instance->createEditorIfNeeded());
    jassert (editor != nullptr);

    // The window follows the editor's size, as hosts do when a plug-in resizes itself.
    setContentNonOwned (editor.get(), true);
}

void PluginWindow::closeEditor()
{
    // The editor tells the instance itself that it is going.
    clearContentComponent();
    editor.reset();
}

juce::Rectangle<int> PluginWindow::getNativeBounds() const
{
    auto* peer = getPeer();
    return peer != nullptr ? peer->getBounds() : juce::Rectangle<int>();
}

juce::String PluginWindow::getNativeWindowId() const
{
    auto* peer = getPeer();
    return peer != nullptr ? juce::String ((juce::pointer_sized_int) peer->getNativeHandle()) : juce::String();
}

juce::StringArray PluginWindow::takeEvents()
{
    const juce::ScopedLock sl (eventLock);
    auto taken = events;
    events.clear();
    return taken;
}

void PluginWindow::record (const juce::String& event)
{
    const juce::ScopedLock sl (eventLock);
    events.add (event);
}

void PluginWindow::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    record ("value " + juce::String (index) + " " + juce::String (value, 3));
}

void PluginWindow::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    record ("begin " + juce::String (index));
}

void PluginWindow::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    record ("end " + juce::String (index));
}

void PluginWindow::timerCallback()
{
    // A full-scale 1 kHz tone, so the limiter works and its meter shows it.
    const auto increment = juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;

    for (int i = 0; i < blockSize; ++i)
    {
        const auto sample = (float) std::sin (phase);
        phase = std::fmod (phase + increment, juce::MathConstants<double>::twoPi);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.setSample (channel, i, sample);
    }

    midi.clear();
    instance->processBlock (block, midi);
}
