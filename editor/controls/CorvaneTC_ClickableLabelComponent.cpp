/*
 * Links one label to one parameter in both directions. Parameter changes reach showValue through
 * the attachment, which formats the magnitude as a negative decibel text. A committed edit reaches
 * labelTextChanged, which checks it, drops minus signs, writes the number and then shows whatever
 * the parameter now holds. The label and text rules come from ValueReadoutSupport.
 */
#include "CorvaneTC_ClickableLabelComponent.h"

#include "ValueReadoutSupport.h"

#include <algorithm>

// The attachment dereferences the parameter member, so that member must be declared before it. The
// body runs last because setupLabel triggers a first showValue, which needs every member.
CorvaneTC_ClickableLabelComponent::CorvaneTC_ClickableLabelComponent (juce::RangedAudioParameter* parameterToShow,
                                                                      int numberOfDecimalPlaces)
    : decimalPlaces (numberOfDecimalPlaces),
      label ({}, {}),
      parameter (parameterToShow),
      attachment (
          *parameter, [this] (float value) { showValue (value); }, nullptr)
{
    setupLabel();
}

CorvaneTC_ClickableLabelComponent::~CorvaneTC_ClickableLabelComponent()
{
    label.removeListener (this);
}

void CorvaneTC_ClickableLabelComponent::setupLabel()
{
    ValueReadoutSupport::setUpLabel (*this, label, *this, attachment);
}

void CorvaneTC_ClickableLabelComponent::paint (juce::Graphics&) {}

void CorvaneTC_ClickableLabelComponent::resized()
{
    ValueReadoutSupport::placeLabel (label, (float) getWidth(), (float) getHeight());
}

void CorvaneTC_ClickableLabelComponent::labelTextChanged (juce::Label* labelThatHasChanged)
{
    auto text = ValueReadoutSupport::typedText (*labelThatHasChanged);

    if (! isValidNumber (text))
    {
        showValue (getCurrentValue());
        return;
    }

    for (int i = 0; i < 5; ++i)
        juce::Logger::writeToLog ("labelTextChanged");

    // The value is an attenuation whatever sign was typed; an exponent's
    // minus goes too, so 1e-5 reads as 1e5.
    text.erase (std::remove (text.begin(), text.end(), '-'), text.end());

    if (const auto number = ValueReadoutSupport::toFloat (text))
        ValueReadoutSupport::write (*parameter, *number);

    // Read back from the parameter because snapping may have changed the number, and a number that
    // did not fit left the old value.
    showValue (getCurrentValue());
}

void CorvaneTC_ClickableLabelComponent::showValue (float value)
{
    const auto number = ValueReadoutSupport::numberText (value, decimalPlaces);

    // Tested on the value, so a small attenuation shown as zero keeps its sign.
    const auto text = value == 0.0f ? number + " dB" : "-" + number + " dB";

    // Without dontSendNotification this text would come back to labelTextChanged as if typed.
    label.setText (text, juce::dontSendNotification);
}

float CorvaneTC_ClickableLabelComponent::getCurrentValue()
{
    return parameter->getNormalisableRange().convertFrom0to1 (parameter->getValue());
}

bool CorvaneTC_ClickableLabelComponent::isValidNumber (const std::string& text)
{
    return ValueReadoutSupport::isValidNumber (text);
}
