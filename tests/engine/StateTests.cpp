/*
 * Checks how the processor saves and restores its state, from the exact bytes of a fresh block to
 * what damaged blocks do to the parameters. The helpers build blocks by hand, so that header and
 * text can be made wrong independently of each other. The round trip compares two processors over
 * many settings, and the case table restores one block at a time into a new processor. The table
 * also asks StateBlock::parse directly, so that the screening and the restore have to agree.
 */
#include "ProcessorFixture.h"
#include "StateBlock.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The stream writes integers in little-endian order, so the default magic 0x21324356 comes out as
// the bytes 56 43 32 21, which read "VC2!". The length override lets the header disagree with the
// text that follows it.
juce::MemoryBlock blockWithBytes (const std::string& utf8, juce::uint32 magic = 0x21324356, std::optional<int> lengthOverride = {})
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt (lengthOverride.value_or ((int) utf8.size()));
    out.write (utf8.data(), utf8.size());
    // The closing zero is not counted in the length field.
    out.writeByte (0);
    return out.getMemoryBlock();
}

// For text that is valid to begin with; cases with broken UTF-8 must use blockWithBytes, because a
// juce::String cannot carry such bytes.
juce::MemoryBlock blockWithText (const juce::String& xmlText, juce::uint32 magic = 0x21324356, std::optional<int> lengthOverride = {})
{
    return blockWithBytes (xmlText.toStdString(), magic, lengthOverride);
}

juce::String element (const juce::String& attributes, const juce::String& tag = "MORVEL")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + tag + " " + attributes + "/>";
}
} // namespace

using StateTest = ProcessorFixture;

TEST_F (StateTest, FreshInstanceSavesTheExactBlock)
{
    juce::MemoryBlock state;
    state.setSize (1000, true); // whatever the destination held is replaced
    processor->getStateInformation (state);

    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                             "<MORVEL threshold=\"0.0\" ceiling=\"0.0\" release=\"0.0\" stereo=\"0.0\"/>";
    // Nine bytes surround the text: four of magic, four of length and the closing zero.
    ASSERT_EQ (state.getSize(), text.size() + 9);

    const auto* bytes = static_cast<const unsigned char*> (state.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Putting the length together byte by byte checks the stored order whatever the byte order of
    // the machine running the test.
    const juce::uint32 length = (juce::uint32) bytes[4] | ((juce::uint32) bytes[5] << 8)
                                | ((juce::uint32) bytes[6] << 16) | ((juce::uint32) bytes[7] << 24);
    EXPECT_EQ (length, state.getSize() - 9);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes + 8), length), text);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);
}

TEST_F (StateTest, RoundTripRestoresEveryBitOfEachValue)
{
    // A value a parameter stores need not map back onto the float it gave:
    // the release at 0.00999995393 (found by the state fuzzer) is one.
    std::vector<std::array<float, 4>> settings { { 0.123456789f, 0.987654321f, 1.0e-7f, 1.0f },
                                                 { 0.3f, 0.6f, 0.00999995393158314f, 0.0f } };
    // The fixed seed gives the same 2000 settings on each run, so a mismatch can be reproduced.
    juce::Random random (42);
    for (int i = 0; i < 2000; ++i)
        settings.push_back ({ random.nextFloat(), random.nextFloat(), random.nextFloat(), random.nextFloat() });

    // One receiver serves all settings, so each restore has to overwrite the values left by the
    // one before.
    OndellaAudioProcessor other;
    int mismatches = 0;

    for (const auto& setting : settings)
    {
        for (int i = 0; i < 4; ++i)
            parameter (i).setValueNotifyingHost (setting[(size_t) i]);

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        other.setStateInformation (state.getData(), (int) state.getSize());

        // The counter moves only when two values differ, and the first five differences are
        // printed in full; the rest are just counted for the check at the end.
        for (int i = 0; i < 4; ++i)
            if (other.parameterList[(size_t) i]->getValue() != parameter (i).getValue() && mismatches++ < 5)
                ADD_FAILURE() << parameter (i).paramID << ": saved " << juce::String (parameter (i).getValue(), 10)
                              << ", restored " << juce::String (other.parameterList[(size_t) i]->getValue(), 10);

        // Comparing blocks as well catches a value that compares equal but is written as different
        // text.
        juce::MemoryBlock savedAgain;
        other.getStateInformation (savedAgain);
        EXPECT_TRUE (savedAgain == state) << "saving the restored values gave another block";
    }

    EXPECT_EQ (mismatches, 0) << "of " << settings.size() << " settings";
}

TEST_F (StateTest, RestoreCases)
{
    // Threshold, ceiling and release differ from the values in the attributes below, so a refused
    // block can be told from a restored one; stereo is 1 in both.
    const float before[] = { 0.25f, 0.5f, 0.625f, 1.0f }; // each survives the release mapping exactly
    const juce::String fourAttributes = "threshold=\"0.1\" ceiling=\"0.2\" release=\"0.25\" stereo=\"1\"";

    // The extra bytes come after the closing zero and the length field does not cover them, so the
    // restore has to stop at the stated length.
    auto withTrailingBytes = [&] {
        auto block = blockWithText (element (fourAttributes));
        block.append ("JUCEPrivateData-and-more", 24);
        return block;
    };

    // The header is built from the shortened text, so its length is right and only the XML is
    // broken.
    auto truncated = [&] {
        auto full = element (fourAttributes);
        return blockWithText (full.substring (0, full.length() / 2 + 10));
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        std::array<float, 4> expected;
    };

    // Bytes that are no UTF-8 inside an attribute value and a name.
    auto notUtf8 = [&] (const char* insertBefore) {
        // The search text must occur in the element, or insert throws. "5\" stereo" puts the bytes
        // between the 2 and the 5 of the release value, and "ceiling" puts them right before that
        // name.
        auto text = element (fourAttributes).toStdString();
        text.insert (text.find (insertBefore), "\xff\xff\xff\xff\xfe");
        return blockWithBytes (text);
    };

    // Raw bytes in an attribute of its own, beside the four.
    auto withNote = [&] (const char* bytes) {
        // The four attributes stay good, so a refusal can only come from the note. The bytes end
        // at their first zero, as for any C string.
        return blockWithBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MORVEL " + fourAttributes.toStdString() + " note=\"" + bytes + "\"/>");
    };

    const std::array<float, 4> unchanged { before[0], before[1], before[2], before[3] };
    const std::array<float, 4> restored { 0.1f, 0.2f, 0.25f, 1.0f };

    // A refused block leaves the earlier values alone, while an accepted one sets all four
    // parameters. A missing attribute, or one that is no number, gives 0, and numbers are brought
    // into range: 2.5 becomes 1, -1 becomes 0 and a stereo of 0.4 becomes 0. A length larger than
    // the data is accepted and the text present is used, but a zero or negative length is refused.
    // The overlong literal is split before its "1" because a hex escape would otherwise take that
    // digit too.
    const Case cases[] = {
        { "valid", blockWithText (element (fourAttributes)), restored },
        { "trailing private data", withTrailingBytes(), restored },
        { "eight bytes", juce::MemoryBlock ("VC2!\x10\0\0\0", 8), unchanged },
        { "magic reversed", blockWithText (element (fourAttributes), 0x56433221), unchanged },
        { "length zero", blockWithText (element (fourAttributes), 0x21324356, 0), unchanged },
        { "length negative", blockWithText (element (fourAttributes), 0x21324356, (int) 0x80000010), unchanged },
        { "length beyond data", blockWithText (element (fourAttributes), 0x21324356, 100000), restored },
        { "xml cut off", truncated(), unchanged },
        { "xml cut inside a value", blockWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MORVEL threshold=\"0.1"), unchanged },
        { "element never closed", blockWithText ("<MORVEL threshold=\"0.1\" ceiling=\"0.2\">"), unchanged },
        { "not xml", blockWithText ("hello"), unchanged },
        { "other tag", blockWithText (element (fourAttributes, "OTHER")), restored },
        { "release missing", blockWithText (element ("threshold=\"0.1\" ceiling=\"0.2\" stereo=\"1\"")), { 0.1f, 0.2f, 0.0f, 1.0f } },
        { "out of range and text", blockWithText (element ("threshold=\"2.5\" ceiling=\"abc\" release=\"-1\" stereo=\"0.4\"")), { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "wrong case ignored", blockWithText (element ("Threshold=\"0.9\" ceiling=\"0.2\" release=\"0.25\" stereo=\"1\"")), { 0.0f, 0.2f, 0.25f, 1.0f } },
        { "not utf-8 in a value", notUtf8 ("5\" stereo"), unchanged },
        { "not utf-8 in a name", notUtf8 ("ceiling"), unchanged },
        { "nan", blockWithText (element ("threshold=\"nan\" ceiling=\"0.2\" release=\"0.25\" stereo=\"1\"")), { 0.0f, 0.2f, 0.25f, 1.0f } },
        // Markup JUCE's parser gets wrong: it loops for ever on the first and
        // reads past the text on the third (both found by the state fuzzer).
        { "instruction inside the element", blockWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MORVEL " + fourAttributes + ">a<?b?>c</MORVEL>"), unchanged },
        { "instruction after the element", blockWithText (element (fourAttributes) + "<?b?>"), unchanged },
        { "reference cut short at the end", blockWithText ("<?xml version=\"1.0\"?> <MORVEL " + fourAttributes + ">&#x3"), unchanged },
        { "reference beyond unicode", blockWithText (element ("threshold=\"&#x110000;\" ceiling=\"0.2\" release=\"0.25\" stereo=\"1\"")), unchanged },
        { "entity of a document type", blockWithText ("<?xml version=\"1.0\"?> <!DOCTYPE MORVEL [<!ENTITY t \"0.3\">]> <MORVEL threshold=\"&t;\"/>"), unchanged },
        // JUCE decodes overlong forms: "\xC0\xA6" is an '&' to its parser,
        // here before a reference cut short (found by the state fuzzer).
        { "overlong ampersand", blockWithBytes ("<V>\xC0\xA6#x"), unchanged },
        { "overlong in a value", withNote ("0\xE0\x80\xAE"
                                           "1"),
          unchanged },
        { "surrogate", withNote ("\xED\xA0\x80"), unchanged },
        { "beyond unicode in utf-8", withNote ("\xF4\x90\x80\x80"), unchanged },
        { "utf-8 that is fine", withNote ("\xC3\xA9\xE2\x82\xAC\xED\x9F\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"), restored },
        { "references that are fine", blockWithText (element ("threshold=\"&#x30;.1\" ceiling=\"0&#46;2\" release=\"0.25\" stereo=\"1\" x=\"&amp;&LT;\"")), restored },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case keeps one restore from affecting the next.
        processor = std::make_unique<OndellaAudioProcessor>();
        for (int i = 0; i < 4; ++i)
            parameter (i).setValueNotifyingHost (before[i]);

        processor->setStateInformation (c.block.getData(), (int) c.block.getSize());

        // The comparison is exact, so an expected value has to pass through its parameter's
        // mapping unchanged.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (parameter (i).getValue(), c.expected[(size_t) i]) << c.what << ", parameter " << i;

        // The screening alone: exactly the blocks that change nothing are refused.
        const bool accepted = StateBlock::parse (c.block.getData(), (int) c.block.getSize()) != nullptr;
        // This infers acceptance from the expected values, so a new case for an accepted block
        // must not expect exactly the values set beforehand; it would be counted as a refusal.
        EXPECT_EQ (accepted, c.expected != unchanged) << c.what;
    }
}

TEST_F (StateTest, RestoreNotifiesListenersWithoutAGesture)
{
    // Beginnings and ends of gestures share one counter, so either of them alone would fail the
    // test.
    struct Recorder : juce::AudioProcessorListener
    {
        int changes = 0, gestures = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
    } recorder;

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // Listening starts after the save, so only what the restore sends is counted.
    processor->addListener (&recorder);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    // The recorder is local and the processor outlives it, so it has to be unregistered before the
    // test returns.
    processor->removeListener (&recorder);

    // The block holds the values the processor already has, so a notification is expected for each
    // parameter even when nothing changes.
    EXPECT_EQ (recorder.changes, 4);
    EXPECT_EQ (recorder.gestures, 0);
}
