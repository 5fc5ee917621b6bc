// A person opening and closing the editor over and over while the host's
// audio thread processes and automates the same instance: the editor comes
// and goes on the message thread, with its meter and read-outs following
// values that change under it, for each built module.
#include "HostedPlugin.h"
#include "MessageThread.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int preparedBlock = 512;

int cyclesToRun()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("VORIN_EDITOR_CYCLES", {});
    return text.isEmpty() ? 40 : juce::jmax (1, text.getIntValue());
}

// The host's window around the module's editor, made and dropped whole, as
// hosts do when the user closes the plug-in window.
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioPluginInstance& instance)
        : juce::DocumentWindow ("Corvane Studio Vorin Limiter", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        setTopLeftPosition (40, 30);
        setContentOwned (instance.createEditorIfNeeded(), true);
        setVisible (true);
    }

    ~EditorWindow() override { clearContentComponent(); }

    bool hasEditor() const { return getContentComponent() != nullptr; }
    void closeButtonPressed() override {}
};

// The host's audio thread: blocks of 1 to 512 samples of loud noise, with a
// parameter written before each, so the values move every few samples.
class BusyHost
{
public:
    BusyHost (juce::AudioPluginInstance& instanceToRun)
        : instance (instanceToRun), parameters (HostedPlugin::ownParameters (instanceToRun))
    {
        thread = std::thread ([this] { run(); });
    }

    ~BusyHost() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<juce::int64> blocks { 0 }, writes { 0 }, badSamples { 0 };

private:
    void run()
    {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
        std::uniform_int_distribution<int> length (1, preparedBlock), which (0, 3);
        juce::AudioBuffer<float> storage (2, preparedBlock);
        juce::MidiBuffer midi;

        while (! stopping)
        {
            const int index = which (rng);
            const float value = index == 3 ? (float) (rng() & 1) : 0.5f * (unit (rng) + 1.0f);
            parameters[index]->setValueNotifyingHost (value);
            ++writes;

            const int numSamples = length (rng);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    storage.setSample (ch, i, 4.0f * unit (rng));

            juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, numSamples);
            instance.processBlock (block, midi);
            midi.clear();

            // The ceiling is an attenuation: nothing ever leaves above 0 dBFS.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    if (const float sample = block.getSample (ch, i); ! std::isfinite (sample) || std::abs (sample) > 1.0001f)
                        ++badSamples;

            ++blocks;
        }
    }

    juce::AudioPluginInstance& instance;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

struct Format
{
    const char* name;
    const char* pathVariable;
};

std::ostream& operator<< (std::ostream& s, const Format& f) { return s << f.name; }

std::array<float, 4> valuesOf (juce::AudioPluginInstance& instance)
{
    const auto parameters = HostedPlugin::ownParameters (instance);
    return { parameters[0]->getValue(), parameters[1]->getValue(), parameters[2]->getValue(), parameters[3]->getValue() };
}
} // namespace

class EditorChurn : public ::testing::TestWithParam<Format>
{
};

TEST_P (EditorChurn, OpenAndCloseWhileAnotherThreadProcessesAndAutomates)
{
    const auto path = HostedPlugin::modulePathFromEnvironment (GetParam().pathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << GetParam().pathVariable << " names no module";

    auto instance = callOnMessageThread ([&] {
        auto loaded = HostedPlugin::load (GetParam().name, path, sampleRate, preparedBlock);
        if (loaded != nullptr)
        {
            loaded->enableAllBuses();
            loaded->setPlayConfigDetails (2, 2, sampleRate, preparedBlock);
            loaded->prepareToPlay (sampleRate, preparedBlock);
        }
        return loaded;
    });
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (HostedPlugin::ownParameters (*instance).size(), 4);

    std::mt19937 rng (3);
    std::uniform_int_distribution<int> openFor (5, 60);
    std::unique_ptr<EditorWindow> window;
    int opened = 0;

    {
        BusyHost host (*instance);

        for (int cycle = 0; cycle < cyclesToRun(); ++cycle)
        {
            callOnMessageThread ([&] { window = std::make_unique<EditorWindow> (*instance); });
            opened += callOnMessageThread ([&] { return window->hasEditor() ? 1 : 0; });

            // Long enough, now and then, for the meter's timer and a few repaints.
            juce::Thread::sleep (openFor (rng));
            callOnMessageThread ([&] { window.reset(); });
        }

        host.stop();
        std::cout << "  editor opened and closed " << opened << " times over " << host.blocks << " blocks and "
                  << host.writes << " parameter writes" << std::endl;

        EXPECT_EQ (opened, cyclesToRun());
        EXPECT_GT (host.blocks.load(), 0);
        EXPECT_EQ (host.badSamples.load(), 0) << "samples not finite or above 0 dBFS";
    }

    EXPECT_EQ (callOnMessageThread ([&] { return instance->getActiveEditor(); }), nullptr);

    // With the instance at rest, an editor coming and going changes no value.
    const auto before = callOnMessageThread ([&] { return valuesOf (*instance); });
    callOnMessageThread ([&] { window = std::make_unique<EditorWindow> (*instance); });
    juce::Thread::sleep (300);
    callOnMessageThread ([&] { window.reset(); });
    EXPECT_EQ (callOnMessageThread ([&] { return valuesOf (*instance); }), before);

    callOnMessageThread ([&] { instance->releaseResources(); instance.reset(); });
}

INSTANTIATE_TEST_SUITE_P (Churn, EditorChurn,
                          ::testing::Values (Format { "VST3", "VORIN_VST3_PATH" }, Format { "VST", "VORIN_VST2_PATH" }),
                          [] (const ::testing::TestParamInfo<Format>& format) { return std::string (format.param.name); });
