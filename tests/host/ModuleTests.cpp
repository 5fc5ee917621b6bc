#include "AllocationCounter.h"
#include "BusesLayouts.h"
#include "HostedPlugin.h"
#include "OndellaAudioProcessor.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
// One row for each module. formatName must be JUCE's own name for the format, since it selects the
// host format, decides the VST2 exceptions and names the test.
struct ModuleKind
{
    const char* formatName;
    const char* pathVariable;
    const char* versionText; // JUCE's VST2 host spells vendor version 0x10000 with four parts
};

bool isVst2 (const ModuleKind& kind) { return juce::String (kind.formatName) == "VST"; }

// GoogleTest prints the parameter with this in its messages; without it the struct would show as
// raw bytes.
std::ostream& operator<< (std::ostream& out, const ModuleKind& kind) { return out << kind.formatName; }

struct ModuleTest : public ::testing::TestWithParam<ModuleKind>
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 256;

    juce::String modulePath;

    void SetUp() override
    {
        // The two paths are independent, so with only one variable set that module is still tested
        // and the other is skipped.
        modulePath = HostedPlugin::modulePathFromEnvironment (GetParam().pathVariable);
        if (modulePath.isEmpty())
            GTEST_SKIP() << GetParam().pathVariable << " is not set";
    }

    // Buses are enabled and set to stereo before prepareToPlay, which has to see the final layout.
    // The result is null when loading failed, so each test asserts on it first.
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
} // namespace

TEST_P (ModuleTest, IdentityAsTheHostSeesIt)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto description = instance->getPluginDescription();

    EXPECT_EQ (description.name, "Corvane Studio Vorin Limiter");
    EXPECT_EQ (description.manufacturerName, "Corvane Studio");
    EXPECT_EQ (description.version, GetParam().versionText);

    if (isVst2 (GetParam()))
    {
        // JUCE's VST2 host names a plug-in after its file; the effect's own name is the descriptive one.
        EXPECT_EQ (description.descriptiveName, "Corvane Studio Vorin Limiter");
        EXPECT_EQ (description.uniqueId, 0x4A756E30); // "Jun0"
        EXPECT_EQ (description.category, "Effect");
    }
    EXPECT_EQ (description.pluginFormatName, GetParam().formatName);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getName(), "Corvane Studio Vorin Limiter");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    // The module holds this one plug-in and no other.
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    for (auto* format : formats.getFormats())
    {
        if (format->getName() == GetParam().formatName)
        {
            juce::OwnedArray<juce::PluginDescription> types;
            format->findAllTypesForFile (types, modulePath);
            EXPECT_EQ (types.size(), 1);
        }
    }
}

TEST_P (ModuleTest, StereoBusesAreActiveWithoutTheHostAsking)
{
    // A host that only follows the module's own defaults must get audio through.
    auto instance = HostedPlugin::load (GetParam().formatName, modulePath, rate, blockSize);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    instance->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        block.setSample (0, i, 0.5f), block.setSample (1, i, 4.0f);
    juce::MidiBuffer midi;
    instance->processBlock (block, midi);

    // At the defaults threshold and ceiling are both 0 dB, a gain of 1. The left 0.5 is below that
    // and must come out unchanged, while the right 4.0 is held to 1.0. A gain shared by both
    // channels would have turned the left into 0.125.
    EXPECT_EQ (block.getSample (0, blockSize - 1), 0.5f);
    EXPECT_NEAR (block.getSample (1, blockSize - 1), 1.0f, 1.0e-6f);
}

TEST_P (ModuleTest, LayoutsOfferedAreMonoAndStereoOnly)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    // load() has already prepared the instance, and VST3 settles bus arrangements only while a
    // plug-in is inactive.
    instance->releaseResources();

    using Set = juce::AudioChannelSet;

    EXPECT_TRUE (instance->checkBusesLayoutSupported (busesLayout (Set::mono(), Set::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (busesLayout (Set::stereo(), Set::stereo())));

    // JUCE's VST2 host answers this from the pin counts alone, without asking
    // the plug-in; Vst2EffectTests puts the question to the VST2 effect itself.
    if (! isVst2 (GetParam()))
    {
        EXPECT_FALSE (instance->checkBusesLayoutSupported (busesLayout (Set::mono(), Set::stereo())));
    }
}

TEST_P (ModuleTest, FourParametersWithTheirNamesUnitsAndTexts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto parameters = HostedPlugin::ownParameters (*instance);
    ASSERT_EQ (parameters.size(), 4);

    struct Row
    {
        const char* name;
        const char* unit;
        const char* text0;
        const char* text05;
        const char* text1;
    };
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

        // VST2 shows only the current value as text, so both formats are
        // read that way; VST3 can also turn any value into text.
        const std::pair<float, const char*> texts[] = { { 0.5f, rows[i].text05 }, { 1.0f, rows[i].text1 }, { 0.0f, rows[i].text0 } };
        for (const auto& [value, text] : texts)
        {
            p->setValueNotifyingHost (value);
            EXPECT_EQ (p->getCurrentValueAsText(), text) << value;

            if (! isVst2 (GetParam()))
            {
                EXPECT_EQ (p->getText (value, 100), text) << value;
            }
        }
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

    // VST2 has no way to hand the plug-in a typed text.
    if (isVst2 (GetParam()))
        return;

    EXPECT_EQ (parameters[0]->getValueForText ("55"), 1.0f);
    EXPECT_EQ (parameters[0]->getValueForText ("-3"), 0.0f);
    EXPECT_EQ (parameters[2]->getValueForText ("abc"), 0.0f);
}

TEST_P (ModuleTest, AudioIsBitIdenticalToTheEngineLinkedDirectly)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    // Same rate, block size and channel count as load() uses, since the outputs are compared bit
    // for bit.
    OndellaAudioProcessor engine;
    engine.setPlayConfigDetails (2, 2, rate, blockSize);
    engine.prepareToPlay (rate, blockSize);

    const float settings[][4] = { { 0.3f, 0.1f, 0.05f, 0.0f }, { 0.5f, 0.0f, 0.4f, 1.0f } };
    const auto hostedParameters = HostedPlugin::ownParameters (*instance);
    ASSERT_EQ (hostedParameters.size(), 4);

    // Instance and engine are both kept from one setting to the next, so whatever the first run
    // leaves in them must also match for the second to agree.
    for (const auto& setting : settings)
    {
        for (int i = 0; i < 4; ++i)
        {
            // The same index is used on both sides, which relies on the module listing its
            // parameters in the engine's order.
            hostedParameters[i]->setValueNotifyingHost (setting[i]);
            engine.parameterList[(size_t) i]->setValueNotifyingHost (setting[i]);
        }

        auto hosted = TestSignal::bursts (2, 20000);
        auto direct = TestSignal::bursts (2, 20000);
        TestSignal::processInBlocks (*instance, hosted, blockSize);
        TestSignal::processInBlocks (engine, direct, blockSize);

        EXPECT_TRUE (TestSignal::bitsOf (hosted) == TestSignal::bitsOf (direct)) << "settings " << setting[0] << " " << setting[3];
        // The ceiling's full range is 40 dB: a setting of 0.1 is 4 dB down, a gain of about 0.631,
        // and a setting of 0 gives 1.
        const float ceilingGain = std::pow (10.0f, -setting[1] * 40.0f / 20.0f);
        // This measures the left channel only; the right one is covered by the bit comparison
        // above.
        EXPECT_LE (hosted.getMagnitude (0, 0, hosted.getNumSamples()), ceilingGain * 1.0001f); // it did limit
    }
    EXPECT_EQ (instance->getLatencySamples(), 0);
}

TEST_P (ModuleTest, StateSavedThroughTheHostRestoresInANewInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    auto firstParameters = HostedPlugin::ownParameters (*first);
    // All four differ from the default 0, so an instance that ignored the state would be noticed.
    const float values[] = { 0.3f, 0.7f, 0.125f, 1.0f };
    for (int i = 0; i < 4; ++i)
        firstParameters[i]->setValueNotifyingHost (values[i]);

    // This is the state with the envelope of JUCE's host around it, as a host session would store
    // it, not the bare block that moduleState extracts.
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    // The first instance stays alive, so its parameters can still be read for the comparison.
    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    auto secondParameters = HostedPlugin::ownParameters (*second);

    // Exact equality is meant: the saved state must bring back the same float, not one close to
    // it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (secondParameters[i]->getValue(), firstParameters[i]->getValue()) << i;
}

TEST_P (ModuleTest, DamagedStateTellsTheHostOnlyValuesTheParametersHold)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    const auto parameters = HostedPlugin::ownParameters (*instance);
    ASSERT_EQ (parameters.size(), 4);

    // Every value the host hears of its parameters, from whichever thread.
    struct Ear : public juce::AudioProcessorParameter::Listener
    {
        std::mutex lock;
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> heard;
        juce::Array<juce::AudioProcessorParameter*> parameters;

        void parameterValueChanged (int index, float value) override
        {
            const std::lock_guard<std::mutex> guard (lock);
            for (auto* p : parameters)
                if (p->getParameterIndex() == index)
                    heard.emplace_back (p, value);
        }
        void parameterGestureChanged (int, bool) override {}
    } ear;
    ear.parameters = parameters;

    for (auto* p : parameters)
    {
        p->setValueNotifyingHost (0.5f);
        p->addListener (&ear);
    }

    juce::XmlElement damaged ("MORVEL");
    damaged.setAttribute ("threshold", "2.5");
    damaged.setAttribute ("ceiling", "-1");
    damaged.setAttribute ("release", "1e30");
    damaged.setAttribute ("stereo", "1");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (damaged, block);
    HostedPlugin::restoreModuleState (*instance, block);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    for (auto* p : parameters)
        p->removeListener (&ear);

    const float expected[] = { 1.0f, 0.0f, 1.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (parameters[i]->getValue(), expected[i], 1.0e-6f) << i;

    EXPECT_FALSE (ear.heard.empty());
    for (const auto& [parameter, value] : ear.heard)
    {
        EXPECT_GE (value, 0.0f) << parameter->getName (20);
        EXPECT_LE (value, 1.0f) << parameter->getName (20);
        EXPECT_EQ (value, parameter->getValue()) << parameter->getName (20);
    }
}

// The heap the module uses is the host's, watched by the counter: restoring a
// block of two thousand attributes makes the module's XML parser allocate for
// each, while the host's own share does not grow with them.
TEST_P (ModuleTest, TheCounterSeesTheModulesOwnAllocations)
{
    if (! AllocationCounter::seesAllocations())
        GTEST_SKIP() << "another allocator owns the heap";

    auto instance = load();
    ASSERT_NE (instance, nullptr);

    juce::XmlElement element ("MORVEL");
    for (int i = 0; i < 2000; ++i)
        element.setAttribute ("extra" + juce::String (i), i);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);

    AllocationCounter counter;
    HostedPlugin::restoreModuleState (*instance, block);
    EXPECT_GT (counter.count(), 2000u);
}

TEST_P (ModuleTest, ProcessBlockNeverAllocatesOnceRunning)
{
    if (! AllocationCounter::seesAllocations())
        GTEST_SKIP() << "another allocator owns the heap";

    struct Setting
    {
        double rate;
        int blockSize;
    };

    for (const auto setting : { Setting { 44100.0, 64 }, Setting { 48000.0, 512 }, Setting { 96000.0, 1024 } })
    {
        SCOPED_TRACE (testing::Message() << setting.rate << " Hz, blocks of " << setting.blockSize);
        auto instance = HostedPlugin::load (GetParam().formatName, modulePath, setting.rate, setting.blockSize);
        ASSERT_NE (instance, nullptr);
        instance->enableAllBuses();
        instance->setPlayConfigDetails (2, 2, setting.rate, setting.blockSize);
        instance->prepareToPlay (setting.rate, setting.blockSize);
        const auto parameters = HostedPlugin::ownParameters (*instance);

        auto signal = TestSignal::bursts (2, setting.blockSize * 40);
        juce::MidiBuffer midi;

        for (int block = 0; block < 40; ++block)
        {
            // Automation between blocks, as a host plays it back.
            parameters[block % 4]->setValueNotifyingHost ((float) (block % 7) / 6.0f);
            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, block * setting.blockSize, setting.blockSize);

            AllocationCounter counter;
            instance->processBlock (view, midi);
            if (block >= 4) // the first blocks set up the host's side
            {
                EXPECT_EQ (counter.count(), 0u) << "block " << block;
            }
        }
    }
}

// The last argument names each run after its format, and GoogleTest needs those names to be unique
// and free of punctuation. The version texts differ only in how the hosts spell them.
INSTANTIATE_TEST_SUITE_P (Modules,
                          ModuleTest,
                          ::testing::Values (ModuleKind { "VST3", "VORIN_VST3_PATH", "1.0.0" },
                                             ModuleKind { "VST", "VORIN_VST2_PATH", "1.0.0.0" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
