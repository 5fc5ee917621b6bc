#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// What a host does with a plug-in whose window a person has opened: the
// module's editor in a top-level window of its own, audio running through
// the instance, and an ear on what the instance tells the host. Message
// thread only, except takeEvents.
class PluginWindow : public juce::DocumentWindow, private juce::AudioProcessorListener, private juce::Timer
{
public:
    PluginWindow (std::unique_ptr<juce::AudioPluginInstance> pluginInstance, juce::Point<int> topLeft);
    ~PluginWindow() override;

    juce::AudioPluginInstance& getInstance() { return *instance; }

    // The host's component that embeds the module's own window.
    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    // What a host does when the window is closed and opened again.
    void closeEditor();
    void openEditor();

    // The window as the X server has it.
    juce::Rectangle<int> getNativeBounds() const;
    juce::String getNativeWindowId() const;

    // Gestures and values the instance reported since the last call, in
    // order: "begin 3", "value 3 1.000", "end 3". Any thread.
    juce::StringArray takeEvents();

    void closeButtonPressed() override {}

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void timerCallback() override;
    void record (const juce::String& event);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    double phase = 0.0;

    juce::CriticalSection eventLock;
    juce::StringArray events;
};
