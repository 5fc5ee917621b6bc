#include "HostedPlugin.h"
#include "OndellaAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
struct ModuleKind
{
    const char* formatName;
    const char* pathVariable;
};

std::ostream& operator<< (std::ostream& out, const ModuleKind& kind) { return out << kind.formatName; }

struct ModuleTest : public ::testing::TestWithParam<ModuleKind>
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 256;

    juce::String modulePath;

    void SetUp() override
    {
        modulePath = HostedPlugin::modulePathFromEnvironment (GetParam().pathVariable);
        if (modulePath.isEmpty())
            GTEST_SKIP() << GetParam().pathVariable << " is not set";
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto instance = HostedPlugin::load (GetParam().formatName, modulePath, rate, blockSize);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setPlayConfigDetails (2, 2, rate, blockSize);
            instance->prepareToPlay (rate, blockSize);
        }
        return instance;
    }
};

// Random stereo material with loud bursts, the same on every call.
juce::AudioBuffer<float> testSignal (int numSamples)
{
    juce::AudioBuffer<float> signal (2, numSamples);
    std::mt19937 rng (99);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        const float level = (i / 1000) % 3 == 0 ? 6.0f : 0.2f;
        signal.setSample (0, i, level * dist (rng));
        signal.setSample (1, i, 0.5f * level * dist (rng));
    }
    return signal;
}

void process (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock (block, midi);
    }
}

std::vector<juce::uint32> bitsOf (const juce::AudioBuffer<float>& buffer)
{
    std::vector<juce::uint32> bits ((size_t) (buffer.getNumChannels() * buffer.getNumSamples()));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        std::memcpy (bits.data() + (size_t) (ch * buffer.getNumSamples()), buffer.getReadPointer (ch), sizeof (float) * (size_t) buffer.getNumSamples());
    return bits;
}
} // namespace

TEST_P (ModuleTest, IdentityAsTheHostSeesIt)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto description = instance->getPluginDescription();

    EXPECT_EQ (description.name, "Corvane Studio Vorin Limiter");
    EXPECT_EQ (description.manufacturerName, "Corvane Studio");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.pluginFormatName, GetParam().formatName);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getName(), "Corvane Studio Vorin Limiter");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST_P (ModuleTest, LayoutsOfferedAreMonoAndStereoOnly)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->releaseResources();

    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
}

TEST_P (ModuleTest, FourParametersWithTheirNamesUnitsAndTexts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto parameters = HostedPlugin::ownParameters (*instance);
    ASSERT_EQ (parameters.size(), 4);

    struct Row { const char* name; const char* unit; const char* text0; const char* text05; const char* text1; };
    const Row rows[] = {
        { "Threshold", "dB", "0.00", "20.00", "40.00" },
        { "Ceiling", "dB", "0.00", "20.00", "40.00" },
        { "Release", "ms", "0.10", "100.05", "200.00" },
        { "Stereo", "", "0.00", "1.00", "1.00" },
    };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (rows[i].name);
        auto* p = parameters[i];
        EXPECT_EQ (p->getName (100), rows[i].name);
        EXPECT_EQ (p->getLabel(), rows[i].unit);
        EXPECT_EQ (p->getValue(), 0.0f);
        EXPECT_EQ (p->getDefaultValue(), 0.0f);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getText (0.0f, 100), rows[i].text0);
        EXPECT_EQ (p->getText (0.5f, 100), rows[i].text05);
        EXPECT_EQ (p->getText (1.0f, 100), rows[i].text1);
    }

    // Beyond the four, a VST3 host sees only the wrapper's bypass switch,
    // which it shows as its own bypass rather than as a parameter.
    const int wrapperExtras = instance->getParameters().size() - 4;
    if (juce::String (GetParam().formatName) == "VST3")
    {
        ASSERT_EQ (wrapperExtras, 1);
        ASSERT_NE (instance->getBypassParameter(), nullptr);
        EXPECT_EQ (instance->getBypassParameter()->getName (100), "Bypass");
    }
    else
    {
        EXPECT_EQ (wrapperExtras, 0);
    }

    EXPECT_EQ (parameters[0]->getValueForText ("55"), 1.0f);
    EXPECT_EQ (parameters[0]->getValueForText ("-3"), 0.0f);
    EXPECT_EQ (parameters[2]->getValueForText ("abc"), 0.0f);
}

TEST_P (ModuleTest, AudioIsBitIdenticalToTheEngineLinkedDirectly)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    OndellaAudioProcessor engine;
    engine.setPlayConfigDetails (2, 2, rate, blockSize);
    engine.prepareToPlay (rate, blockSize);

    const float settings[][4] = { { 0.3f, 0.1f, 0.05f, 0.0f }, { 0.5f, 0.0f, 0.4f, 1.0f } };
    const auto hostedParameters = HostedPlugin::ownParameters (*instance);
    ASSERT_EQ (hostedParameters.size(), 4);

    for (const auto& setting : settings)
    {
        for (int i = 0; i < 4; ++i)
        {
            hostedParameters[i]->setValueNotifyingHost (setting[i]);
            engine.parameterList[(size_t) i]->setValueNotifyingHost (setting[i]);
        }

        auto hosted = testSignal (20000);
        auto direct = testSignal (20000);
        process (*instance, hosted, blockSize);
        process (engine, direct, blockSize);

        EXPECT_TRUE (bitsOf (hosted) == bitsOf (direct)) << "settings " << setting[0] << " " << setting[3];
        const float ceilingGain = std::pow (10.0f, -setting[1] * 40.0f / 20.0f);
        EXPECT_LE (hosted.getMagnitude (0, 0, hosted.getNumSamples()), ceilingGain * 1.0001f); // it did limit
    }
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST_P (ModuleTest, StateSavedThroughTheHostRestoresInANewInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    auto firstParameters = HostedPlugin::ownParameters (*first);
    const float values[] = { 0.3f, 0.7f, 0.125f, 1.0f };
    for (int i = 0; i < 4; ++i)
        firstParameters[i]->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    auto secondParameters = HostedPlugin::ownParameters (*second);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (secondParameters[i]->getValue(), firstParameters[i]->getValue()) << i;
}

INSTANTIATE_TEST_SUITE_P (Modules,
                          ModuleTest,
                          ::testing::Values (ModuleKind { "VST3", "VORIN_VST3_PATH" }),
                          [] (const auto& info) { return std::string (info.param.formatName); });
