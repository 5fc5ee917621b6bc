/*
 * Shows a parameter's value in milliseconds as text and accepts a typed number in its place.
 * Parameter changes arrive through the attachment and go to showValue; typed text arrives in
 * labelTextChanged, is checked and written to the parameter, and the label is then filled in again
 * from the parameter.
 */
#include "CorvaneClickableLabelComponent.h"

#include "ValueReadoutSupport.h"

CorvaneClickableLabelComponent::CorvaneClickableLabelComponent (juce::RangedAudioParameter* parameterToShow,
                                                                int numberOfDecimalPlaces)
    : decimalPlaces (numberOfDecimalPlaces),
      label ({}, {}),
      parameter (parameterToShow),
      attachment (
          *parameter, [this] (float value) { showValue (value); }, nullptr)
{
    setupLabel();
}

CorvaneClickableLabelComponent::~CorvaneClickableLabelComponent()
{
    label.removeListener (this);
}

void CorvaneClickableLabelComponent::setupLabel()
{
    ValueReadoutSupport::setUpLabel (*this, label, *this, attachment);
}

void CorvaneClickableLabelComponent::paint (juce::Graphics&) {}

void CorvaneClickableLabelComponent::resized()
{
    ValueReadoutSupport::placeLabel (label, (float) getWidth(), (float) getHeight());
}

void CorvaneClickableLabelComponent::labelTextChanged (juce::Label* labelThatHasChanged)
{
    const auto text = ValueReadoutSupport::typedText (*labelThatHasChanged);

    // A typed minus stays: a negative time is clamped to the range's start.
    if (isValidNumber (text))
        if (const auto number = ValueReadoutSupport::toFloat (text))
            ValueReadoutSupport::write (*parameter, *number);

    // Runs for rejected text too, which is thereby replaced by the current value. Setting the text
    // sends no notification, so this does not call labelTextChanged again.
    showValue (getCurrentValue());
}

void CorvaneClickableLabelComponent::showValue (float value)
{
    label.setText (ValueReadoutSupport::numberText (value, decimalPlaces) + " ms", juce::dontSendNotification);
}

float CorvaneClickableLabelComponent::getCurrentValue()
{
    // The parameter holds a normalised value from 0 to 1; on a linear range of 0 to 100, 0.5 would
    // show as 50.
    return parameter->getNormalisableRange().convertFrom0to1 (parameter->getValue());
}

bool CorvaneClickableLabelComponent::isValidNumber (const std::string& text)
{
    return ValueReadoutSupport::isValidNumber (text);
}
