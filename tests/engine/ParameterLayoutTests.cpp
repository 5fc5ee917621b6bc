/*
 * Pins down what a host can see of the processor: its fixed answers, the channel layouts it
 * accepts, and the identity, range and text of its parameters. A table with one row per parameter
 * drives the list and range tests, and its index column ties each row to the processor's own list.
 * The remaining tests write values or text through the parameter objects and read back what was
 * stored. No audio is processed, so nothing needs to be prepared first.
 */
#include "BusesLayouts.h"
#include "ProcessorFixture.h"

namespace
{
// Expected properties of one parameter. The three texts belong to the normalised values 0, 0.5 and
// 1, not to plain values.
struct ParameterRow
{
    int index;
    const char* id;
    const char* name;
    const char* unit;
    float start, end;
    const char* firstText;
    const char* halfText;
    const char* fullText;
};

// The half text of release follows from 0.1 + 199.9 x 0.5 = 100.05. Stereo shows 1.00 at half
// because its value snaps to a whole number before it is printed.
const ParameterRow parameterRows[] = {
    { 0, "threshold", "Threshold", "dB", 0.0f, 40.0f, "0.00", "20.00", "40.00" },
    { 1, "ceiling", "Ceiling", "dB", 0.0f, 40.0f, "0.00", "20.00", "40.00" },
    { 2, "release", "Release", "ms", 0.1f, 200.0f, "0.10", "100.05", "200.00" },
    { 3, "stereo", "Stereo", "", 0.0f, 1.0f, "0.00", "1.00", "1.00" },
};
} // namespace

using ParameterLayoutTest = ProcessorFixture;

TEST_F (ParameterLayoutTest, FixedAnswersOfANewInstance)
{
    EXPECT_EQ (processor->getName(), "Corvane Studio Vorin Limiter");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    // Both calls must have no effect: 5 lies outside the single program, and the name stays empty
    // after the attempt to rename it.
    processor->setCurrentProgram (5);
    processor->changeProgramName (0, "renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (processor->getProgramName (7), "");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());

    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor->getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor->getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getLatencySamples(), 0);
}

TEST_F (ParameterLayoutTest, OnlyMonoAndStereoLayoutsAreOffered)
{
    using Set = juce::AudioChannelSet;

    EXPECT_TRUE (processor->checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (processor->checkBusesLayoutSupported (busesLayout (Set::mono(), Set::mono())));
    // Input and output have to match as well as be mono or stereo, so a mono input with a stereo
    // output is refused.
    EXPECT_FALSE (processor->checkBusesLayoutSupported (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor->checkBusesLayoutSupported (busesLayout (Set::create5point1(), Set::create5point1())));
    EXPECT_FALSE (processor->checkBusesLayoutSupported (busesLayout (Set::disabled(), Set::stereo())));
}

TEST_F (ParameterLayoutTest, ParameterListMatchesStoreAndJuceIndices)
{
    // The sizes are asserted first because the loop below indexes both lists without checking.
    ASSERT_EQ (processor->parameterList.size(), 4u);
    const auto& juceParameters = processor->getParameters();
    ASSERT_EQ (juceParameters.size(), 4);

    for (const auto& row : parameterRows)
    {
        auto* p = processor->parameterList[(size_t) row.index];
        // Compares pointers: both lists must hold the same objects in the same order, so that an
        // index means the same parameter to the engine and to the host.
        EXPECT_EQ (p, juceParameters[row.index]);
        EXPECT_EQ (p->getParameterIndex(), row.index);
        EXPECT_EQ (p->paramID, row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
    }
}

TEST_F (ParameterLayoutTest, TableOfRangesUnitsAndTexts)
{
    for (const auto& row : parameterRows)
    {
        SCOPED_TRACE (row.id);
        auto& p = parameter (row.index);
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (&p), nullptr);
        EXPECT_EQ (p.getName (100), row.name);
        EXPECT_EQ (p.getLabel(), row.unit);
        EXPECT_EQ (p.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p.isAutomatable());
        // Stereo snaps to whole values and yet reports itself as continuous, like the other rows.
        EXPECT_FALSE (p.isDiscrete());
        EXPECT_EQ (p.getNormalisableRange().start, row.start);
        EXPECT_EQ (p.getNormalisableRange().end, row.end);

        // First load: current and default read as normalised 0.
        EXPECT_EQ (p.getValue(), 0.0f);
        // A normalised default of 0 is the start of the range, so release begins at 0.1 ms and not
        // at zero.
        EXPECT_EQ (p.getDefaultValue(), 0.0f);
        EXPECT_EQ (p.getCurrentValueAsText(), row.firstText);
        EXPECT_EQ (p.getText (0.5f, 1024), row.halfText);
        EXPECT_EQ (p.getText (1.0f, 4), row.fullText); // the length limit never shortens
        // Plain values outside the range are clamped, not extrapolated: a threshold of 41 gives 1.
        EXPECT_EQ (p.convertTo0to1 (row.start - 1.0f), 0.0f);
        EXPECT_EQ (p.convertTo0to1 (row.end + 1.0f), 1.0f);
    }
}

TEST_F (ParameterLayoutTest, LinearMappingArithmetic)
{
    // D x p + start on the way out, (v - start) x (1 / D) on the way in.
    const float releaseSpan = 200.0f - 0.1f;
    // Multiplying by the reciprocal can differ from a division in the last bit. As the comparisons
    // are exact, the expected values repeat the same operations in the same order. For example, 12
    // dB of threshold becomes 12 x 0.025 = 0.3.
    const float releaseReciprocal = 1.0f / releaseSpan;
    EXPECT_EQ (parameter (release).convertFrom0to1 (0.3f), releaseSpan * 0.3f + 0.1f);
    EXPECT_EQ (parameter (release).convertTo0to1 (50.0f), (50.0f - 0.1f) * releaseReciprocal);
    EXPECT_EQ (parameter (threshold).convertTo0to1 (12.0f), 12.0f * 0.025f);
}

TEST_F (ParameterLayoutTest, StereoSnapsToWholeValues)
{
    // The halfway value rounds up to 1. Plain and normalised values coincide here because the
    // range is 0 to 1.
    const std::pair<float, float> cases[] = { { 0.3f, 0.0f }, { 0.5f, 1.0f }, { 0.7f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f } };

    for (auto [written, stored] : cases)
    {
        parameter (stereo).setValueNotifyingHost (written);
        EXPECT_EQ (parameter (stereo).getValue(), stored) << written;
    }
}

TEST_F (ParameterLayoutTest, HostTextIsSnappedIntoRange)
{
    struct Case
    {
        int index;
        const char* text;
        float plainValue;
    };
    // Text without a number ends at the start of the range, which is 0 for ceiling but 0.1 for
    // release. A trailing unit is ignored, and 1e39, too large for a float, ends at the upper
    // limit.
    const Case cases[] = {
        { threshold, "-3", 0.0f },
        { threshold, "55", 40.0f },
        { threshold, "12.5", 12.5f },
        { ceiling, "abc", 0.0f },
        { release, "abc", 0.1f },
        { release, "25 ms", 25.0f },
        { release, "nan", 0.1f },
        { threshold, "1e39", 40.0f },
    };

    for (const auto& c : cases)
    {
        const float normalised = parameter (c.index).getValueForText (c.text);
        EXPECT_EQ (parameter (c.index).convertFrom0to1 (normalised), c.plainValue) << c.text;
        // These bounds also catch a NaN, since comparisons with it are false.
        EXPECT_GE (normalised, 0.0f);
        EXPECT_LE (normalised, 1.0f);
    }
}
