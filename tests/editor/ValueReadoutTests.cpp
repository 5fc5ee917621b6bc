#include "CorvaneClickableLabelComponent.h"
#include "CorvaneTC_ClickableLabelComponent.h"
#include "EditorTestSupport.h"

#include <memory>

using namespace EditorTest;

namespace
{
juce::Label& labelOf (juce::Component& readout)
{
    auto* label = dynamic_cast<juce::Label*> (readout.getChildComponent (0));
    EXPECT_NE (label, nullptr);
    return *label;
}

// What a single click on the label does (the click itself needs the
// read-out on a desktop: off screen JUCE finds no point inside it).
void click (juce::Label& label)
{
    ASSERT_TRUE (label.isEditableOnSingleClick());
    label.showEditor();
}

// A click on the label, the text typed over the selected value, Return.
// Off screen the label never has the keyboard focus, so JUCE commits the
// text as it would on a loss of focus; either way one commit.
void typeInto (juce::Component& readout, const juce::String& text)
{
    auto& label = labelOf (readout);
    click (label);

    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    if (text.isEmpty())
        editor->setText ({}, true);
    else
        editor->insertTextAtCaret (text);

    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages();
    EXPECT_FALSE (label.isBeingEdited());
}
} // namespace

struct ValueReadoutTest : public ProcessorTest
{
    // The editor's read-outs: decibels for threshold and ceiling, time for release.
    std::unique_ptr<juce::Component> makeReadout (int index, int decimalPlaces = 1)
    {
        std::unique_ptr<juce::Component> readout;

        if (index == release)
            readout = std::make_unique<CorvaneClickableLabelComponent> (parameter (index), decimalPlaces);
        else
            readout = std::make_unique<CorvaneTC_ClickableLabelComponent> (parameter (index), decimalPlaces);

        readout->setSize (100, 50);
        return readout;
    }
};

TEST_F (ValueReadoutTest, ShowsTheParameterInItsOwnFormat)
{
    const struct
    {
        int index;
        int decimals;
        float value;
        const char* shown;
    } cases[] = {
        { threshold, 1, 12.5f, "-12.5 dB" },
        { threshold, 1, 0.0f, "0.0 dB" },
        { ceiling, 1, 40.0f, "-40.0 dB" },
        { threshold, 1, 0.04f, "-0.0 dB" }, // the sign follows the value, not the text
        { release, 1, 25.0f, "25.0 ms" },
        { release, 1, 0.1f, "0.1 ms" },
        { release, 1, 200.0f, "200.0 ms" },
        { threshold, 0, 12.5f, "-13 dB" }, // halves round away from zero
        { release, 0, 12.7f, "13 ms" },
        { threshold, 0, 0.3f, "-0 dB" },
        { release, 0, 0.3f, "0 ms" },
        { threshold, 0, 0.0f, "0 dB" },
    };

    for (const auto& c : cases)
    {
        // Built on the value: shown before the constructor returns.
        setPlain (c.index, c.value);
        auto readout = makeReadout (c.index, c.decimals);
        EXPECT_EQ (labelOf (*readout).getText(), c.shown) << c.value << " with " << c.decimals;

        // And followed when the value changes.
        setPlain (c.index, 7.0f);
        setPlain (c.index, c.value);
        EXPECT_EQ (labelOf (*readout).getText(), c.shown) << c.value << " with " << c.decimals;
    }
}

TEST_F (ValueReadoutTest, TypedTexts)
{
    // `after` is the value the parameter holds afterwards, written or kept.
    const struct
    {
        int index;
        float before;
        const char* typed;
        bool written;
        float after;
        const char* shown;
        int debugLines;
    } cases[] = {
        { threshold, 0.0f, "20", true, 20.0f, "-20.0 dB", 5 },
        { threshold, 0.0f, "-20", true, 20.0f, "-20.0 dB", 5 }, // a typed sign changes nothing
        { ceiling, 0.0f, "20,5", true, 20.5f, "-20.5 dB", 5 },
        { threshold, 0.0f, "100", true, 40.0f, "-40.0 dB", 5 },       // clamped
        { threshold, 0.0f, "1e-5", true, 40.0f, "-40.0 dB", 5 },      // the exponent's minus goes too
        { threshold, 0.0f, "-13.5 dB", true, 13.5f, "-13.5 dB", 5 },  // six bytes leave "-13.5 "
        { threshold, 10.0f, "-1.5 dB", false, 10.0f, "-10.0 dB", 0 }, // six bytes leave "-1.5 d"
        { threshold, 0.0f, "1234567", true, 40.0f, "-40.0 dB", 5 },   // read as 123456
        { threshold, 10.0f, "0.0000001", true, 0.0f, "0.0 dB", 5 },   // read as 0.0000
        { threshold, 20.0f, "20", true, 20.0f, "-20.0 dB", 5 },       // unchanged, still written
        { threshold, 10.0f, "abc", false, 10.0f, "-10.0 dB", 0 },
        { threshold, 10.0f, "", false, 10.0f, "-10.0 dB", 0 },
        { threshold, 10.0f, "-", false, 10.0f, "-10.0 dB", 0 },
        { ceiling, 10.0f, "1.2.3", false, 10.0f, "-10.0 dB", 0 },
        { ceiling, 10.0f, "12dB", false, 10.0f, "-10.0 dB", 0 },
        { threshold, 10.0f, "1e39", false, 10.0f, "-10.0 dB", 5 },  // beyond a float: no value
        { threshold, 10.0f, "1e-39", false, 10.0f, "-10.0 dB", 5 }, // 1e39 once the minus is gone
        { release, 50.0f, "500", true, 200.0f, "200.0 ms", 0 },
        { release, 50.0f, "0", true, 0.1f, "0.1 ms", 0 },
        { release, 50.0f, "-5", true, 0.1f, "0.1 ms", 0 }, // the minus stays and is clamped
        { release, 50.0f, "25 ms", false, 50.0f, "50.0 ms", 0 },
        { release, 50.0f, "150.00 ms", true, 150.0f, "150.0 ms", 0 }, // six bytes leave "150.00"
        { release, 50.0f, "7,5", true, 7.5f, "7.5 ms", 0 },
        { release, 50.0f, "abc", false, 50.0f, "50.0 ms", 0 },
        { release, 50.0f, "1e39", false, 50.0f, "50.0 ms", 0 },
        { release, 50.0f, "1e-39", false, 50.0f, "50.0 ms", 0 }, // below a float's normal range
    };

    for (const auto& c : cases)
    {
        setPlain (c.index, c.before);
        auto readout = makeReadout (c.index);

        HostRecorder host (processor);
        LogCapture log;
        typeInto (*readout, c.typed);

        const auto what = juce::String ("\"") + c.typed + "\" into parameter " + juce::String (c.index);
        EXPECT_EQ (host.events.size(), c.written ? 1 : 0) << what << ": " << host.events.joinIntoString (" | ");
        EXPECT_NEAR (plain (c.index), c.after, 1.0e-4f) << what;
        EXPECT_EQ (labelOf (*readout).getText(), c.shown) << what;
        EXPECT_EQ (log.lines.size(), c.debugLines) << what;

        // All five alike, the same fixed placeholder.
        for (const auto& line : log.lines)
            EXPECT_EQ (line, log.lines[0]);

        if (c.written)
        {
            EXPECT_EQ (host.events[0], "value " + juce::String (c.index) + " "
                                           + juce::String (parameter (c.index)->getValue(), 3))
                << what;
        }
    }
}

TEST_F (ValueReadoutTest, LabelBoundsAndFontFollowTheReadoutSize)
{
    for (auto index : { threshold, release })
    {
        auto readout = makeReadout (index);
        auto& label = labelOf (*readout);

        readout->setSize (100, 50);
        // y is the truncation of 9.999999, (50 - 30.000002) * 0.5 in float.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 9, 90, 30));
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 20.0f);

        readout->setSize (97, 41);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (4, 8, 87, 24));
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 16.4f);
        EXPECT_EQ (label.getFont().getTypefaceName(), "Montserrat");
    }
}

TEST_F (ValueReadoutTest, LabelAndEditorStyle)
{
    auto readout = makeReadout (threshold);
    auto& label = labelOf (*readout);

    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xff56aefa));
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_TRUE (label.isEditableOnSingleClick());
    EXPECT_FALSE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.doesLossOfFocusDiscardChanges());

    click (label);
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x00000000));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), juce::Colour (0xff56aefa));
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xff3d7cb2));
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xff86c5fb));
    EXPECT_EQ (editor->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (editor->getHighlightedText(), "0.0 dB");
}

TEST_F (ValueReadoutTest, AChangeFromElsewhereDuringAnEditClosesTheEditor)
{
    auto readout = makeReadout (ceiling);
    auto& label = labelOf (*readout);

    click (label);
    ASSERT_TRUE (label.isBeingEdited());
    label.getCurrentTextEditor()->insertTextAtCaret ("12");

    HostRecorder host (processor);
    LogCapture log;
    setPlain (ceiling, 30.0f);

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (label.getText(), "-30.0 dB");

    // What was typed is dropped: nothing more is written.
    deliverMessages();
    EXPECT_EQ (host.events.size(), 1);
    EXPECT_FLOAT_EQ (plain (ceiling), 30.0f);
    EXPECT_TRUE (log.lines.isEmpty());
}
