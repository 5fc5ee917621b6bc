#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A host's top-level window for one plug-in instance: its editor while
// open, an empty panel of the host's own while closed. Message thread only.
class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow (juce::AudioPluginInstance& instanceToShow, juce::Point<int> topLeft);
    ~HostWindow() override;

    void openEditor();
    void closeEditor();

    // The window as the X server knows it.
    unsigned long getNativeWindow() const;

    void closeButtonPressed() override {}

private:
    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component emptyPanel;
};
