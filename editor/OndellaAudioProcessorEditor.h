#pragma once

#include "CorvaneButtonComponent.h"
#include "CorvaneClickableLabelComponent.h"
#include "CorvaneReleaseSlider.h"
#include "CorvaneSlider.h"
#include "CorvaneTC_ClickableLabelComponent.h"
#include "EqualizerButton.h"
#include "GainReductionMeter.h"
#include "OndellaAudioProcessor.h"
#include "ScreenResizer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The plug-in window: a fixed design of 713 x 780 that scales as a whole
// between the three sizes the size button offers.
class OndellaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OndellaAudioProcessorEditor (OndellaAudioProcessor& processorToEdit);
    ~OndellaAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // The size and copy buttons reach into the three sliders.
    friend class ScreenResizer;
    friend class EqualizerButton;

    void setUpCaption (juce::Label& caption, const juce::String& text, juce::Colour colour);
    void paintBackground (juce::Graphics& g);

    // Not owned, and must outlive the editor. It is declared before gainReductionMeter because
    // that member is initialised through it.
    OndellaAudioProcessor& audioProcessor;

    // Members are destroyed in reverse order, so the size and copy buttons go before the three
    // sliders they reach into.
    std::unique_ptr<CorvaneSlider> thresholdSlider;
    std::unique_ptr<CorvaneSlider> ceilingSlider;
    std::unique_ptr<CorvaneReleaseSlider> releaseSlider;
    std::unique_ptr<ScreenResizer> screenResizer;
    std::unique_ptr<CorvaneButtonComponent> stereoButton;
    std::unique_ptr<CorvaneTC_ClickableLabelComponent> thresholdValueLabel;
    std::unique_ptr<CorvaneTC_ClickableLabelComponent> ceilingValueLabel;
    std::unique_ptr<CorvaneClickableLabelComponent> releaseValueLabel;
    std::unique_ptr<EqualizerButton> equalizerButton;

    // Each picture may be null if its data could not be decoded; paint allows for that.
    std::unique_ptr<juce::Drawable> logoImage;
    std::unique_ptr<juce::Drawable> titleImage;
    std::unique_ptr<juce::Drawable> thresholdCeilingPanelImage;
    std::unique_ptr<juce::Drawable> releasePanelImage;
    std::unique_ptr<juce::Drawable> gainReductionPanelImage;
    std::unique_ptr<juce::Drawable> gainReductionScaleImage;

    // The gradient and the six pictures as paintBackground draws them at the
    // current size, so that the meter's repaints only copy the pixels back.
    juce::Image background;

    juce::Label thresholdCaption;
    juce::Label ceilingCaption;
    juce::Label releaseCaption;
    juce::Label gainReductionCaption;
    juce::Label stereoCaption;

    // Constructed with a pointer into the processor's gainReductionDisplay, not with a copy of the
    // data.
    GainReductionMeter gainReductionMeter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndellaAudioProcessorEditor)
};
