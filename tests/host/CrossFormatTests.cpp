// The VST2 and the VST3 module side by side: one engine, so the same audio
// and the same state block, whichever module a host happens to load.
#include "HostedPlugin.h"
#include "OndellaAudioProcessor.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each test compares one module with the other, so the fixture needs both paths and skips the test
// when either is absent. The static helpers bring any instance to the same rate, block size,
// channel layout and parameter values.
struct CrossFormat : public ::testing::Test
{
    static constexpr double rate = 44100.0;
    static constexpr int blockSize = 300;

    juce::String vst2Path, vst3Path;

    void SetUp() override
    {
        vst2Path = HostedPlugin::modulePathFromEnvironment ("VORIN_VST2_PATH");
        vst3Path = HostedPlugin::modulePathFromEnvironment ("VORIN_VST3_PATH");
        if (vst2Path.isEmpty() || vst3Path.isEmpty())
            GTEST_SKIP() << "VORIN_VST2_PATH and VORIN_VST3_PATH must both be set";
    }

    // Returns null when the module did not load, so callers must assert on the result before using
    // it. The layout is set before prepareToPlay, because the instance prepares itself for the
    // channels it has at that moment.
    static std::unique_ptr<juce::AudioPluginInstance> load (const char* formatName, const juce::String& path, int numChannels)
    {
        auto instance = HostedPlugin::load (formatName, path, rate, blockSize);
        if (instance == nullptr)
            return {};

        // One channel gives the mono set and two give stereo, the same for input and output.
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        EXPECT_TRUE (instance->setBusesLayout (layout)) << formatName << " " << numChannels;

        instance->prepareToPlay (rate, blockSize);
        return instance;
    }

    // The array reference admits exactly four values, in the order of the processor's own
    // parameters. A failed ASSERT here leaves only this helper, not the test that called it.
    static void setParameters (juce::AudioProcessor& processor, const float (&values)[4])
    {
        const auto parameters = HostedPlugin::ownParameters (processor);
        ASSERT_EQ (parameters.size(), 4);
        for (int i = 0; i < 4; ++i)
            parameters[i]->setValueNotifyingHost (values[i]);
    }

    // Normalised values in the same order that setParameters writes them, without a wrapper's
    // bypass.
    static std::vector<float> valuesOf (juce::AudioProcessor& processor)
    {
        std::vector<float> values;
        for (auto* parameter : HostedPlugin::ownParameters (processor))
            values.push_back (parameter->getValue());
        return values;
    }
};
} // namespace

TEST_F (CrossFormat, BothModulesAndTheEngineGiveTheSameBits)
{
    // Stereo linked and unlinked, and the mono configuration.
    struct Case
    {
        int numChannels;
        float values[4];
    };
    const Case cases[] = {
        { 2, { 0.4f, 0.05f, 0.02f, 0.0f } },
        { 2, { 0.25f, 0.2f, 0.6f, 1.0f } },
        { 1, { 0.6f, 0.1f, 0.1f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.numChannels);
        auto vst2 = load ("VST", vst2Path, c.numChannels);
        auto vst3 = load ("VST3", vst3Path, c.numChannels);
        ASSERT_NE (vst2, nullptr);
        ASSERT_NE (vst3, nullptr);

        OndellaAudioProcessor engine;
        engine.setPlayConfigDetails (c.numChannels, c.numChannels, rate, blockSize);
        engine.prepareToPlay (rate, blockSize);

        setParameters (*vst2, c.values);
        setParameters (*vst3, c.values);
        setParameters (engine, c.values);

        auto fromVst2 = TestSignal::bursts (c.numChannels, 30000);
        auto fromVst3 = TestSignal::bursts (c.numChannels, 30000);
        auto direct = TestSignal::bursts (c.numChannels, 30000);
        const float inputPeak = direct.getMagnitude (0, direct.getNumSamples());

        TestSignal::processInBlocks (*vst2, fromVst2, blockSize);
        TestSignal::processInBlocks (*vst3, fromVst3, blockSize);
        TestSignal::processInBlocks (engine, direct, blockSize);

        EXPECT_TRUE (TestSignal::bitsOf (fromVst2) == TestSignal::bitsOf (direct));
        EXPECT_TRUE (TestSignal::bitsOf (fromVst2) == TestSignal::bitsOf (fromVst3));
        EXPECT_LT (fromVst2.getMagnitude (0, fromVst2.getNumSamples()), 0.5f * inputPeak); // it did limit
    }
}

TEST_F (CrossFormat, StateSavedByOneModuleRestoresInTheOther)
{
    struct Direction
    {
        const char* from;
        const char* to;
    };
    const Direction directions[] = { { "VST", "VST3" }, { "VST3", "VST" } };
    const float values[4] = { 0.3f, 0.7f, 0.125f, 1.0f };

    for (const auto& d : directions)
    {
        SCOPED_TRACE (juce::String (d.from) + " to " + d.to);
        auto pathOf = [this] (const juce::String& format) { return format == "VST" ? vst2Path : vst3Path; };
        auto saver = load (d.from, pathOf (d.from), 2);
        auto restorer = load (d.to, pathOf (d.to), 2);
        ASSERT_NE (saver, nullptr);
        ASSERT_NE (restorer, nullptr);

        setParameters (*saver, values);
        const auto state = HostedPlugin::moduleState (*saver);
        ASSERT_GT (state.getSize(), 9u);

        HostedPlugin::restoreModuleState (*restorer, state);
        EXPECT_EQ (valuesOf (*restorer), valuesOf (*saver));
        EXPECT_EQ (valuesOf (*restorer), std::vector<float> (std::begin (values), std::end (values)));
    }
}

TEST_F (CrossFormat, BothModulesWriteTheSameBlock)
{
    auto vst2 = load ("VST", vst2Path, 2);
    auto vst3 = load ("VST3", vst3Path, 2);
    ASSERT_NE (vst2, nullptr);
    ASSERT_NE (vst3, nullptr);

    const float values[4] = { 0.9f, 0.1f, 0.333f, 0.0f };
    setParameters (*vst2, values);
    setParameters (*vst3, values);

    const auto block = HostedPlugin::moduleState (*vst2);
    const auto component = HostedPlugin::moduleState (*vst3);
    ASSERT_GT (block.getSize(), 9u);
    // Must stop the test here, since the comparison below reads block.getSize() bytes from the
    // component state.
    ASSERT_GE (component.getSize(), block.getSize());

    // The VST2 chunk is the block alone; the VST3 wrapper appends data of its own behind it.
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    EXPECT_EQ (juce::MemoryBlock (component.getData(), block.getSize()), block);
    const juce::String marker ("JUCEPrivateData");
    const auto markerSize = (size_t) marker.length();
    // The marker is the last thing in the component state, so its 15 bytes are compared counting
    // back from the end.
    EXPECT_EQ (std::memcmp (static_cast<const char*> (component.getData()) + component.getSize() - markerSize, marker.toRawUTF8(), markerSize), 0);
}
