#include "ValueReadoutSupport.h"

#include "FontType.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

void ValueReadoutSupport::setUpLabel (juce::Component& readout, juce::Label& label,
                                      juce::Label::Listener& listener, juce::ParameterAttachment& attachment)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff56aefa));
    label.setEditable (true, false, false);

    // JUCE makes a new text editor for every edit, so each one is styled.
    label.onEditorShow = [&label] {
        auto& editor = *label.getCurrentTextEditor();

        // Selected text is told apart by its colour alone.
        editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
        editor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x00000000));
        editor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff56aefa));
        editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d7cb2));
        editor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff86c5fb));
        editor.setJustification (juce::Justification::centred);
    };

    label.addListener (&listener);
    attachment.sendInitialUpdate();
    readout.addAndMakeVisible (label);
}

void ValueReadoutSupport::placeLabel (juce::Label& label, float w, float h)
{
    auto font = FontType::getRegularFont();
    font.setHeight (0.4f * h);
    label.setFont (font);

    // Each of the four truncated on its own, from the untruncated floats.
    const auto lw = 0.9f * w;
    const auto lh = 0.6f * h;
    label.setBounds ((int) ((w - lw) * 0.5f), (int) ((h - lh) * 0.5f), (int) lw, (int) lh);
}

juce::String ValueReadoutSupport::numberText (float value, int decimalPlaces)
{
    if (decimalPlaces == 0)
        return juce::String ((int) std::roundf (value));

    return juce::String (value, decimalPlaces);
}

std::string ValueReadoutSupport::typedText (const juce::Label& label)
{
    auto text = label.getText().toStdString();

    if (text.size() > 6)
        text.resize (6);

    for (auto& c : text)
        if (c == ',')
            c = '.';

    return text;
}

bool ValueReadoutSupport::isValidNumber (const std::string& text)
{
    std::istringstream stream (text);
    stream.imbue (std::locale::classic());

    double number = 0.0;

    if (! (stream >> number))
        return false;

    char trailing = 0;
    return ! (stream >> trailing);
}

std::optional<float> ValueReadoutSupport::toFloat (const std::string& text)
{
    // A number can pass the check above and still lie beyond what a float
    // holds (1e39, or 1e-39 once its minus is gone); that text has no value.
    try
    {
        return std::stof (text);
    }
    catch (const std::out_of_range&)
    {
        return std::nullopt;
    }
    catch (const std::invalid_argument&)
    {
        return std::nullopt;
    }
}

void ValueReadoutSupport::write (juce::RangedAudioParameter& parameter, float x)
{
    const auto& range = parameter.getNormalisableRange();
    const auto n = range.convertTo0to1 (range.snapToLegalValue (x));

    if (n >= 0.0f && n <= 1.0f)
        parameter.setValueNotifyingHost (n);
}
