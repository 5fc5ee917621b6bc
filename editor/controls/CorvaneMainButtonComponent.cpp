/*
 * Paints a two-state button from its parameter's current value and flips that value on request.
 * The mode given to the constructor selects one of two painting methods, which paint calls through
 * a stored function. A parameter change from elsewhere only triggers a repaint, so no copy of the
 * state has to be kept in step.
 */
#include "CorvaneMainButtonComponent.h"

#include "BinaryData.h"

CorvaneMainButtonComponent::CorvaneMainButtonComponent (juce::RangedAudioParameter* parameterToControl, bool mode)
    : attachment (
        *parameterToControl, [this] (float) { repaint(); }, nullptr)
{
    // No initial update: the painting reads the parameter itself.
    pressedImage = juce::Drawable::createFromImageData (BinaryData::stereo_pressed_png,
                                                        (size_t) BinaryData::stereo_pressed_pngSize);
    offImage = juce::Drawable::createFromImageData (BinaryData::stereo_off_png,
                                                    (size_t) BinaryData::stereo_off_pngSize);
    onImage = juce::Drawable::createFromImageData (BinaryData::stereo_on_png,
                                                   (size_t) BinaryData::stereo_on_pngSize);
    parameter = parameterToControl;

    // True selects the pictures, false the plain colours. The bound function holds this object's
    // address, which stays right because the class cannot be copied.
    if (mode)
        paintFunction = std::bind (&CorvaneMainButtonComponent::paintImages, this, std::placeholders::_1);
    else
        paintFunction = std::bind (&CorvaneMainButtonComponent::paintColours, this, std::placeholders::_1);
}

CorvaneMainButtonComponent::~CorvaneMainButtonComponent() = default;

void CorvaneMainButtonComponent::paint (juce::Graphics& g)
{
    if (paintFunction)
        paintFunction (g);
}

void CorvaneMainButtonComponent::resized() {}

void CorvaneMainButtonComponent::paintImages (juce::Graphics& g)
{
    // A value that is not a number compares unequal to 0 and shows as on.
    auto* image = pressed ? pressedImage.get()
                          : (parameter->getValue() != 0.0f ? onImage.get() : offImage.get());

    if (image != nullptr)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}

void CorvaneMainButtonComponent::paintColours (juce::Graphics& g)
{
    // Red stands for 0 and green for anything else; the pressed state makes no difference here.
    g.fillAll (parameter->getValue() == 0.0f ? juce::Colour (0xffff0000) : juce::Colour (0xff008000));
}

void CorvaneMainButtonComponent::toggleParameter()
{
    // Works on the normalised value: only exactly 0 becomes 1, and anything else, such as 0.5,
    // becomes 0.
    const auto newValue = parameter->getValue() == 0.0f ? 1.0f : 0.0f;
    parameter->setValueNotifyingHost (newValue);
    // toggleRelease clears the pressed state without a repaint of its own and relies on this one.
    repaint();
}
