// VST2 plug-ins that others built and Debian packages, loaded by the same
// host: our VST2 headers must agree with VST2 as other people compiled it,
// not only with the module we build on them ourselves.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ThirdPartyPlugin
{
    const char* label;
    const char* pathVariable;
    const char* package;
    const char* name; // the effect's own name
    int numParameters;
    const char* parameter; // one of them, with its unit
    const char* unit;
};

std::ostream& operator<< (std::ostream& out, const ThirdPartyPlugin& p) { return out << p.label; }

struct ThirdPartyVst2 : public ::testing::TestWithParam<ThirdPartyPlugin>
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    std::unique_ptr<juce::AudioPluginInstance> instance;

    void SetUp() override
    {
        const auto path = HostedPlugin::modulePathFromEnvironment (GetParam().pathVariable);
        if (path.isEmpty())
            GTEST_SKIP() << GetParam().pathVariable << " is not set";

        // ctest always sets it; the build found nothing when the package is missing.
        ASSERT_TRUE (juce::File (path).existsAsFile())
            << GetParam().pathVariable << " = \"" << path << "\": install " << GetParam().package << " (scripts/setup)";

        instance = HostedPlugin::load ("VST", path, rate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->enableAllBuses();
        instance->prepareToPlay (rate, blockSize);
    }
};
} // namespace

TEST_P (ThirdPartyVst2, DescribesItselfAndItsParameters)
{
    const auto description = instance->getPluginDescription();
    EXPECT_EQ (description.descriptiveName, GetParam().name);
    EXPECT_EQ (description.pluginFormatName, "VST");
    EXPECT_TRUE (description.manufacturerName.isNotEmpty());
    EXPECT_NE (description.uniqueId, 0);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), GetParam().numParameters);

    juce::AudioProcessorParameter* named = nullptr;
    for (auto* p : parameters)
    {
        SCOPED_TRACE (p->getName (100));
        EXPECT_TRUE (p->getName (100).isNotEmpty());
        EXPECT_GE (p->getValue(), 0.0f);
        EXPECT_LE (p->getValue(), 1.0f);
        EXPECT_TRUE (p->getCurrentValueAsText().isNotEmpty());
        if (p->getName (100) == GetParam().parameter)
            named = p;
    }

    ASSERT_NE (named, nullptr) << "no parameter \"" << GetParam().parameter << "\"";
    EXPECT_EQ (named->getLabel(), GetParam().unit);

    // A value written through the host reads back, and the plug-in shows it.
    const auto textBefore = named->getCurrentValueAsText();
    const float target = named->getValue() > 0.5f ? 0.25f : 0.75f;
    named->setValueNotifyingHost (target);
    EXPECT_NEAR (named->getValue(), target, 0.01f);
    EXPECT_NE (named->getCurrentValueAsText(), textBefore);
}

TEST_P (ThirdPartyVst2, LimitsAToneAboveFullScale)
{
    // Two seconds of a 1 kHz tone at +6 dBFS; both plug-ins keep their output
    // at or below full scale with their default settings.
    const int numSamples = (int) rate * 2;
    juce::AudioBuffer<float> signal (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, i, 2.0f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate));

    juce::MidiBuffer midi;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, numSamples - start));
        instance->processBlock (block, midi);
    }

    // The second half: past any look-ahead and attack.
    const int half = numSamples / 2;
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        bool finite = true;
        for (int i = 0; i < numSamples; ++i)
            finite = finite && std::isfinite (signal.getSample (ch, i));
        EXPECT_TRUE (finite);

        const float peak = signal.getMagnitude (ch, half, half);
        const float rms = signal.getRMSLevel (ch, half, half);
        EXPECT_LE (peak, 1.0f);
        EXPECT_GT (rms, 0.1f); // limited, not silenced
    }
}

INSTANTIATE_TEST_SUITE_P (Debian,
                          ThirdPartyVst2,
                          ::testing::Values (ThirdPartyPlugin { "ZaMaximX2", "VORIN_ZAMAXIMX2_VST2", "zam-plugins", "ZaMaximX2", 3, "Threshold", "dB" },
                                             ThirdPartyPlugin { "LspLimiterStereo", "VORIN_LSP_LIMITER_VST2", "lsp-plugins-vst", "Limiter Stereo", 27, "th", "dB" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.label); });
