/*
 * Builds the plug-in window and lays it out in proportion to its size. The constructor decodes the
 * pictures, creates the controls on the processor's parameters and ends with setSize, which
 * triggers resized and so the first layout. Painting goes through a cached picture of the
 * background that is rebuilt when the size changes, while the controls paint themselves on top as
 * child components. Because resized and paintBackground each work out their positions from the
 * width and height, the fractions they share have to be changed together.
 */
#include "OndellaAudioProcessorEditor.h"

#include "BinaryData.h"
#include "FontType.h"

namespace
{
// Gives null when the data cannot be decoded; drawImage then leaves that picture out and the rest
// of the window still paints.
std::unique_ptr<juce::Drawable> decode (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

// Layout arithmetic is done in double and each bound truncated on its own,
// after the whole expression, so the window scales as one picture.
int truncated (double value) { return (int) value; }

void place (juce::Component& component, double x, double y, double width, double height)
{
    component.setBounds (truncated (x), truncated (y), truncated (width), truncated (height));
}

// Starts again from the regular font at each layout, so heights do not build up from one resize to
// the next. At a window height of 780 the usual caption height is 0.0285 * 780 = 22.23.
void setCaptionHeight (juce::Label& caption, double height)
{
    auto font = FontType::getRegularFont();
    font.setHeight ((float) height);
    caption.setFont (font);
}

void drawImage (juce::Graphics& g, const std::unique_ptr<juce::Drawable>& image,
                double x, double y, double width, double height, juce::RectanglePlacement placement)
{
    if (image != nullptr)
        image->drawWithin (g, { (float) x, (float) y, (float) width, (float) height }, placement, 1.0f);
}
} // namespace

//==============================================================================
// The processor's editor factory: defined here so that builds without the
// editor (the engine's own tests) need none of it.
bool OndellaAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* OndellaAudioProcessor::createEditor()
{
    // The caller takes ownership. The editor keeps a reference to the processor and its controls
    // hold pointers to the parameters, so it must be deleted before the processor.
    return new OndellaAudioProcessorEditor (*this);
}

//==============================================================================
OndellaAudioProcessorEditor::OndellaAudioProcessorEditor (OndellaAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit),
      gainReductionMeter (audioProcessor.gainReductionDisplay.data())
{
    logoImage = decode (BinaryData::logo_png, BinaryData::logo_pngSize);
    titleImage = decode (BinaryData::title_png, BinaryData::title_pngSize);
    thresholdCeilingPanelImage = decode (BinaryData::threshold_ceiling_panel_png, BinaryData::threshold_ceiling_panel_pngSize);
    releasePanelImage = decode (BinaryData::release_panel_png, BinaryData::release_panel_pngSize);
    gainReductionPanelImage = decode (BinaryData::gain_reduction_panel_png, BinaryData::gain_reduction_panel_pngSize);
    gainReductionScaleImage = decode (BinaryData::gain_reduction_scale_png, BinaryData::gain_reduction_scale_pngSize);

    const auto& parameters = audioProcessor.parameterList;

    // The list is indexed by ParameterIndex, so the order in which the processor fills it has to
    // match those constants.
    thresholdSlider = std::make_unique<CorvaneSlider> (parameters[ParameterIndex::threshold]);
    addAndMakeVisible (*thresholdSlider);
    ceilingSlider = std::make_unique<CorvaneSlider> (parameters[ParameterIndex::ceiling]);
    addAndMakeVisible (*ceilingSlider);

    releaseSlider = std::make_unique<CorvaneReleaseSlider> (parameters[ParameterIndex::release]);
    addAndMakeVisible (*releaseSlider);

    // This and the equalizer button receive the editor while it is still being built. The three
    // sliders exist by now, but the stereo button and the value labels do not.
    screenResizer = std::make_unique<ScreenResizer> (this);
    addAndMakeVisible (*screenResizer);
    equalizerButton = std::make_unique<EqualizerButton> (this);
    addAndMakeVisible (*equalizerButton);

    // Toggle mode with the button's own press and release handling.
    stereoButton = std::make_unique<CorvaneButtonComponent> (parameters[ParameterIndex::stereo], true, std::function<void()>(), std::function<void()>());
    addAndMakeVisible (*stereoButton);

    // A plain member, already built in the initialiser list from a pointer into the processor's
    // own data. That works because audioProcessor is declared before it and so is initialised
    // first.
    addAndMakeVisible (gainReductionMeter);

    const juce::Colour captionColour (0xff4a55b9);

    setUpCaption (thresholdCaption, "Threshold", captionColour);
    thresholdValueLabel = std::make_unique<CorvaneTC_ClickableLabelComponent> (parameters[ParameterIndex::threshold], 1);
    addAndMakeVisible (*thresholdValueLabel);

    setUpCaption (ceilingCaption, "Ceiling", captionColour);
    ceilingValueLabel = std::make_unique<CorvaneTC_ClickableLabelComponent> (parameters[ParameterIndex::ceiling], 1);
    addAndMakeVisible (*ceilingValueLabel);

    setUpCaption (releaseCaption, "Release", captionColour);
    releaseValueLabel = std::make_unique<CorvaneClickableLabelComponent> (parameters[ParameterIndex::release], 1);
    addAndMakeVisible (*releaseValueLabel);

    setUpCaption (gainReductionCaption, "GR", captionColour);
    setUpCaption (stereoCaption, "Stereo", juce::Colour (0xff6675ff));

    // Last: resized lays out every child, so all of them must exist by now.
    setSize (713, 780);
}

OndellaAudioProcessorEditor::~OndellaAudioProcessorEditor() = default;

void OndellaAudioProcessorEditor::setUpCaption (juce::Label& caption, const juce::String& text, juce::Colour colour)
{
    caption.setJustificationType (juce::Justification::centred);
    caption.setText (text, juce::dontSendNotification);
    caption.setEditable (false, false, false);
    caption.setColour (juce::Label::textColourId, colour);

    // Clicks go through to whatever lies beneath: the word "Stereo" works the button.
    caption.setInterceptsMouseClicks (false, false);

    // Children added later lie in front. The stereo caption is set up after the stereo button and
    // is therefore drawn over it.
    addAndMakeVisible (caption);
}

//==============================================================================
void OndellaAudioProcessorEditor::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    const auto sliderWidth = w * 0.10091743119266056;
    // Derived from the untruncated width. At 713 wide the slider is 71.95 wide and 533.2 high,
    // placed as 71 x 533; starting from the truncated 71 would give a height of 526.
    const auto sliderHeight = sliderWidth * 7.410958904109589;
    const auto releaseWidth = w * 0.09174311926605505;
    const auto buttonWidth = w * 0.1367837338262477;
    const auto buttonHeight = buttonWidth * 0.527027027027027;
    const auto panelWidth = w * 0.21645796064400716;
    const auto panelHeight = h * 0.8737704918032787;
    const auto captionHeight = h * 0.0285;

    place (*screenResizer, 0.925 * w, 0.0275 * h, 0.05 * w, 0.05 * h);
    place (*thresholdSlider, 0.095 * w, 0.19 * h, sliderWidth, sliderHeight);
    // Both sides come from the width, which keeps it square. At 713 x 780 it is 42 pixels wide at
    // x = 152, in the gap between the threshold slider, which ends at 138, and the ceiling slider,
    // which starts at 208.
    place (*equalizerButton, 0.1125 * w + sliderWidth, (0.25 * h + sliderHeight) * 0.5, 0.06 * w, 0.06 * w);
    place (thresholdCaption, 0.085 * w, 0.125 * h, 0.13 * w, 0.05 * h);
    setCaptionHeight (thresholdCaption, captionHeight);
    place (*ceilingSlider, 0.2925 * w, 0.19 * h, sliderWidth, sliderHeight);
    place (ceilingCaption, 0.28 * w, 0.125 * h, 0.13 * w, 0.05 * h);
    setCaptionHeight (ceilingCaption, captionHeight);
    place (*releaseSlider, 0.558 * w, 0.19 * h, releaseWidth, 0.55 * h);
    place (releaseCaption, 0.54 * w, 0.125 * h, 0.13 * w, 0.05 * h);
    setCaptionHeight (releaseCaption, captionHeight);
    place (gainReductionCaption, 0.7425 * w, 0.125 * h, panelWidth, 0.05 * h);
    setCaptionHeight (gainReductionCaption, captionHeight);
    place (*stereoButton, 0.54 * w, 0.86 * h, buttonWidth, buttonHeight);
    // Same bounds as the button, so the centred word sits in the middle of it, with a font half
    // the button's height.
    place (stereoCaption, 0.54 * w, 0.86 * h, buttonWidth, buttonHeight);
    setCaptionHeight (stereoCaption, buttonHeight * 0.5);
    // Covers the same rectangle as the gain reduction panel in paintBackground, so a change to
    // either needs the same change in the other.
    place (gainReductionMeter, 0.7425 * w, 0.1 * h, panelWidth, panelHeight);
    // The sliders start at 0.19 h, so 0.2 h + sliderHeight leaves a gap of 0.01 h below them, 7.8
    // pixels at a height of 780. The release label uses 0.22 h and gets 0.03 h.
    place (*thresholdValueLabel, 0.075 * w, 0.2 * h + sliderHeight, 1.3 * sliderWidth, buttonHeight);
    place (*ceilingValueLabel, 0.28 * w, 0.2 * h + sliderHeight, 1.3 * sliderWidth, buttonHeight);
    place (*releaseValueLabel, 0.55 * w, 0.22 * h + 0.55 * h, 1.3 * releaseWidth, buttonHeight);
}

void OndellaAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The picture holds the window's pixels one to one; a context that scales
    // (a display scale other than 1) gets the drawing itself.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        paintBackground (g);
        return;
    }

    // An image not yet created has width 0, so the first paint builds it. The size is all that is
    // compared: anything else that comes to affect paintBackground would also have to discard the
    // picture, or the old one stays on screen.
    if (background.getWidth() != getWidth() || background.getHeight() != getHeight())
    {
        // A JUCE image needs at least one pixel each way, hence the lower limit of 1. It starts
        // out cleared to transparent.
        background = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
        juce::Graphics pictureContext (background);
        paintBackground (pictureContext);
    }

    g.drawImageAt (background, 0, 0);
}

void OndellaAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    // Constant along each row, from the top edge to the bottom edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff121832), 0.0f, 0.0f,
                                             juce::Colour (0xff343d7b), 0.0f, (float) h,
                                             false));
    // Fills with the gradient just set. Both of its colours are opaque, so no earlier pixel shows
    // through.
    g.fillAll();

    // The same fractions as in resized, kept as doubles here since drawImage takes fractional
    // positions and does not truncate.
    const auto panelHeight = h * 0.8737704918032787;
    // At 713 wide this is 131.2, and the scale is then 530.7 high. It starts at x = 538.7, inside
    // the panel that runs from 529.4 to 683.7.
    const auto scaleWidth = (w * 0.1937269372693727) * 0.95;

    // The logo and the title keep their proportions and are centred in their boxes, whereas the
    // panels and the scale below are stretched to fill theirs exactly.
    drawImage (g, logoImage, 0.05 * w, 0.0, 0.4 * w, 0.1 * h, juce::RectanglePlacement::centred);
    drawImage (g, titleImage, 0.525 * w, 0.0, 0.35 * w, 0.1 * h, juce::RectanglePlacement::centred);
    drawImage (g, thresholdCeilingPanelImage, 0.03309481216457961 * w, 0.1 * h, 0.4400715563506261 * w, panelHeight,
               juce::RectanglePlacement::fillDestination);
    drawImage (g, releasePanelImage, 0.49821109123434704 * w, 0.1 * h, 0.21645796064400716 * w, panelHeight,
               juce::RectanglePlacement::fillDestination);
    drawImage (g, gainReductionPanelImage, 0.7425 * w, 0.1 * h, 0.21645796064400716 * w, panelHeight,
               juce::RectanglePlacement::fillDestination);
    drawImage (g, gainReductionScaleImage, 0.7555 * w, 0.19 * h, scaleWidth, scaleWidth * 4.044117647058823,
               juce::RectanglePlacement::fillDestination);
}
