// A hostile host: blocks of random length from 0 to 8192 samples, shorter and
// longer than prepared, sample rates from 8 kHz to 384 kHz re-prepared at
// random, parameters automated from a second thread every few samples, state
// saved and restored from a third, the meter pair read from a fourth, and
// silence, denormals, full-scale noise, +40 dBFS, NaN and infinity as input.
// Once through the engine linked directly (which also shows the meter pair),
// once through each built module. The VST3 host, like any,
// prepares again before a block longer than it last prepared for: the
// format forbids longer ones, and JUCE's wrapper would overrun its buffers.
//
// VORIN_STRESS_BLOCKS sets the number of blocks per run (50000 by default;
// the sanitizer trees run 20000).
#include "AllocationCounter.h"
#include "HostedPlugin.h"
#include "OndellaAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

namespace
{
constexpr int largestBlock = 8192;
constexpr int ceilingIndex = ParameterIndex::ceiling;

int blocksToRun()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("VORIN_STRESS_BLOCKS", {});
    return text.isEmpty() ? 50000 : juce::jmax (1, text.getIntValue());
}

// The first failure of each kind, with how often each kind happened; written
// from every thread, reported on the test's own.
class Failures
{
public:
    void note (const char* kind, const juce::String& detail)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto& entry = entries.getReference (kind);
        if (entry.count++ == 0)
            entry.first = detail;
    }

    void report() const
    {
        for (juce::HashMap<juce::String, Entry>::Iterator it (entries); it.next();)
            ADD_FAILURE() << it.getKey() << ": " << it.getValue().count << " times, first: " << it.getValue().first;
    }

private:
    struct Entry
    {
        int count = 0;
        juce::String first;
    };

    std::mutex mutex;
    juce::HashMap<juce::String, Entry> entries;
};

// Every normalised ceiling that a test thread gives the instance, in order,
// so that the audio thread can tell which ceilings may have been in effect
// during a block. A writer appends its value before the instance sees it.
class CeilingLog
{
public:
    static constexpr juce::uint64 capacity = 1 << 14;

    template<typename Change>
    void write (float normalisedCeiling, Change&& change)
    {
        const std::lock_guard<std::mutex> lock (writers);
        const auto index = written.load (std::memory_order_relaxed);
        entries[index % capacity].store (normalisedCeiling, std::memory_order_relaxed);
        written.store (index + 1, std::memory_order_release);
        change();
    }

    juce::uint64 count() const { return written.load (std::memory_order_acquire); }

    // The smallest ceiling among the writes with index from `from` up to
    // `to`, or 0 (the loosest) when the log no longer holds all of them.
    float lowest (juce::uint64 from, juce::uint64 to, float start) const
    {
        if (to - from >= capacity / 2)
            return 0.0f;

        float result = start;
        for (auto i = from; i < to; ++i)
            result = juce::jmin (result, entries[i % capacity].load (std::memory_order_relaxed));
        return result;
    }

private:
    std::mutex writers;
    std::unique_ptr<std::atomic<float>[]> entries { new std::atomic<float>[ capacity ] };
    std::atomic<juce::uint64> written { 0 };
};

enum class Input
{
    silence,
    denormals,
    noise,
    plus40dB,
    nan,
    infinity,
    everything,
    count
};

void fillBlock (juce::AudioBuffer<float>& storage, int numSamples, Input kind, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick (0, 9);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const bool wholeBlock = pick (rng) == 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        float* data = storage.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const float noise = unit (rng);
            const bool hit = wholeBlock || pick (rng) == 0;

            switch (kind)
            {
                case Input::silence: data[i] = 0.0f; break;
                case Input::denormals: data[i] = std::copysign (std::numeric_limits<float>::denorm_min() * (float) (1 + pick (rng) * 100000), noise); break;
                case Input::noise: data[i] = noise; break;
                case Input::plus40dB: data[i] = 100.0f * noise; break;
                case Input::nan: data[i] = hit ? nan : noise; break;
                case Input::infinity: data[i] = hit ? std::copysign (inf, noise) : 4.0f * noise; break;
                case Input::everything:
                {
                    const float choices[] = { 0.0f, 1.0e-40f, noise, 100.0f * noise, nan, inf, -inf, 1.0e30f * noise, 1.0f, -1.0f };
                    data[i] = choices[pick (rng)];
                    break;
                }
                case Input::count: break;
            }
        }
    }
}

double randomRate (std::mt19937& rng)
{
    const double common[] = { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
    std::uniform_int_distribution<int> pick (0, 14);
    const int choice = pick (rng);
    if (choice < 11)
        return common[choice];
    return std::uniform_real_distribution<double> (8000.0, 384000.0) (rng);
}

int randomBlockLength (std::mt19937& rng)
{
    std::uniform_int_distribution<int> band (0, 19);
    const int which = band (rng);
    if (which == 0)
        return largestBlock;
    if (which == 1)
        return 0;
    if (which < 9)
        return std::uniform_int_distribution<int> (1, 64) (rng);
    if (which < 15)
        return std::uniform_int_distribution<int> (65, 1024) (rng);
    return std::uniform_int_distribution<int> (1025, largestBlock) (rng);
}

// Plays or stops at the test's say: a VST3 plug-in takes parameter changes
// by another road while the host's transport stands still.
struct TogglingPlayHead : juce::AudioPlayHead
{
    std::atomic<bool> playing { false };

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing.load());
        return info;
    }
};

// What a stress run needs to know of the instance it drives.
struct Target
{
    juce::AudioProcessor& processor;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    OndellaAudioProcessor* engine = nullptr;   // set when linked directly
    std::function<void (double, int)> prepare; // runs on the message thread
    // Restores a block in a quiet second instance and gives its values.
    std::function<std::array<float, 4> (const juce::MemoryBlock&)> valuesOf;
    int ceilingWindow = 1; // earlier writes that may still reach the instance
    // VST3 forbids blocks longer than the largest one the host last prepared
    // for: JUCE's wrapper copies them into buffers of that size. Such a host
    // prepares again, with the longer length, before it sends one.
    bool blocksWithinPrepared = false;
};

struct Figures
{
    std::atomic<juce::int64> blocks { 0 }, samples { 0 }, reprepares { 0 }, rateChanges { 0 };
    std::atomic<juce::int64> automationWrites { 0 }, stateRounds { 0 }, meterReads { 0 }, countedBlocks { 0 };
};

class StressRun
{
public:
    explicit StressRun (Target& t) : target (t) {}

    void run (int numBlocks)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        ceilings.write (target.parameters[ceilingIndex]->getValue(), [] {});

        std::thread audio ([&] { audioThread (numBlocks); audioDone = true; });
        std::thread automation ([&] { automationThread(); ++othersDone; });
        std::thread state ([&] { stateThread(); ++othersDone; });
        std::thread meter ([&] { meterThread(); ++othersDone; });

        // This thread is the host's message thread. JUCE's VST3 host takes
        // the message manager's lock to save state, so it keeps dispatching
        // until the state thread, too, has finished.
        while (! audioDone)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        stopping = true;
        while (othersDone < 3)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        for (auto* thread : { &audio, &automation, &state, &meter })
            thread->join();

        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        std::cout << "  blocks " << figures.blocks << " (" << figures.samples << " samples, "
                  << figures.countedBlocks << " with the heap watched), re-preparations " << figures.reprepares
                  << ", rate changes " << figures.rateChanges << ", automation writes " << figures.automationWrites
                  << ", state rounds " << figures.stateRounds << ", meter reads " << figures.meterReads
                  << ", " << seconds << " s" << std::endl;

        failures.report();
        EXPECT_GT (figures.stateRounds.load(), 0);
        EXPECT_GT (figures.automationWrites.load(), 0);
    }

    TogglingPlayHead playHead;

private:
    Target& target;
    Failures failures;
    Figures figures;
    CeilingLog ceilings;
    std::atomic<bool> audioDone { false }, stopping { false };
    std::atomic<int> othersDone { 0 };
    std::atomic<bool> pauseRequested { false }, automationPaused { false };

    float amplitudeOfCeiling (float normalised) const
    {
        const float db = 40.0f * normalised;
        return std::pow (10.0f, -db * 0.05f);
    }

    void audioThread (int numBlocks)
    {
        std::mt19937 rng (20240601);
        juce::AudioBuffer<float> storage (2, largestBlock);
        juce::MidiBuffer midi;
        double rate = 48000.0;
        int prepared = 512;
        bool largestSeen = false;

        // JUCE's VST3 wrapper keeps a thread_local flag that it first touches
        // on a thread when a block brings a parameter change; the C library
        // then sets the module's thread-local storage up for that thread, with
        // one allocation, once. A host's audio thread does that with its first
        // automated block; this one does it before anything is watched.
        {
            auto* threshold = target.parameters[ParameterIndex::threshold];
            threshold->setValueNotifyingHost (threshold->getValue() < 0.5f ? 0.75f : 0.25f);
            storage.clear();
            juce::AudioBuffer<float> first (storage.getArrayOfWritePointers(), 2, 64);
            target.processor.processBlock (first, midi);
        }

        for (int block = 0; block < numBlocks; ++block)
        {
            std::uniform_int_distribution<int> percent (0, 999);
            const int roll = percent (rng);

            const int length = randomBlockLength (rng);

            if (roll < 5)
            {
                // The host stops, prepares again on its message thread, resumes.
                rate = randomRate (rng);
                prepared = randomBlockLength (rng);
                if (target.blocksWithinPrepared)
                    prepared = juce::jmax (prepared, length);
                prepareOnMessageThread (rate, prepared);
            }
            else if (target.blocksWithinPrepared && length > prepared)
            {
                prepared = length;
                prepareOnMessageThread (rate, prepared);
            }
            else if (roll < 10 && target.engine != nullptr)
            {
                // A rate change the engine only notices inside processBlock.
                rate = randomRate (rng);
                target.processor.setRateAndBufferSizeDetails (rate, target.processor.getBlockSize());
                ++figures.rateChanges;
            }
            else if (roll < 15)
            {
                playHead.playing = ! playHead.playing.load();
            }

            const auto kind = (Input) std::uniform_int_distribution<int> (0, (int) Input::count - 1) (rng);
            fillBlock (storage, length, kind, rng);
            juce::AudioBuffer<float> view (storage.getArrayOfWritePointers(), 2, length);

            const auto firstWrite = ceilings.count();
            const float ceilingAtStart = target.parameters[ceilingIndex]->getValue();

            if (largestSeen) // from then on, no block may allocate
            {
                AllocationCounter counter;
                target.processor.processBlock (view, midi);
                if (counter.count() != 0)
                    failures.note ("allocation in processBlock", juce::String ((int) counter.count()) + " in a block of " + juce::String (length) + " at " + juce::String (rate));
                ++figures.countedBlocks;
            }
            else
            {
                target.processor.processBlock (view, midi);
            }

            largestSeen = largestSeen || length == largestBlock;

            const auto lastWrite = ceilings.count();
            const auto window = (juce::uint64) target.ceilingWindow;
            const auto from = firstWrite > window ? firstWrite - window : 0;
            const float limit = amplitudeOfCeiling (ceilings.lowest (from, lastWrite, ceilingAtStart)) * 1.0001f;
            checkOutput (view, limit, kind, length);

            ++figures.blocks;
            figures.samples += length;
        }
    }

    void prepareOnMessageThread (double rate, int estimate)
    {
        std::function<void()> job = [&] { target.prepare (rate, estimate); };
        juce::MessageManager::getInstance()->callFunctionOnMessageThread (
            [] (void* f) -> void* {
                (*static_cast<std::function<void()>*> (f))();
                return nullptr;
            },
            &job);
        ++figures.reprepares;
    }

    void checkOutput (const juce::AudioBuffer<float>& block, float limit, Input kind, int length)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const float sample = block.getSample (ch, i);
                if (! std::isfinite (sample))
                {
                    failures.note ("non-finite output", "input kind " + juce::String ((int) kind) + ", block of " + juce::String (length));
                    return;
                }
                if (std::abs (sample) > limit)
                {
                    failures.note ("output above the ceiling", juce::String (sample, 6) + " against " + juce::String (limit, 6)
                                                                   + ", input kind " + juce::String ((int) kind));
                    return;
                }
            }
    }

    void automationThread()
    {
        std::mt19937 rng (77);
        std::normal_distribution<float> step (0.0f, 0.01f);
        std::uniform_real_distribution<float> anywhere (0.0f, 1.0f);
        std::uniform_int_distribution<int> which (0, 3), percent (0, 99);
        std::array<float, 4> values { 0.2f, 0.1f, 0.3f, 0.0f };

        while (! stopping)
        {
            if (pauseRequested)
            {
                automationPaused = true;
                while (pauseRequested && ! stopping)
                    std::this_thread::yield();
                automationPaused = false;
                continue;
            }

            const int index = which (rng);
            auto& value = values[(size_t) index];
            if (percent (rng) < 2)
                value = anywhere (rng);
            else
                value = juce::jlimit (0.0f, 1.0f, value + step (rng));

            auto* parameter = target.parameters[index];
            if (index == ceilingIndex)
                ceilings.write (value, [&] { parameter->setValueNotifyingHost (value); });
            else
                parameter->setValueNotifyingHost (value);

            ++figures.automationWrites;

            // A few microseconds apart: tens of writes in an average block,
            // far more often than a sleep could wake.
            const auto next = std::chrono::steady_clock::now() + std::chrono::microseconds (2);
            while (std::chrono::steady_clock::now() < next)
                std::this_thread::yield();
        }
    }

    std::array<float, 4> currentValues() const
    {
        std::array<float, 4> values {};
        for (int i = 0; i < 4; ++i)
            values[(size_t) i] = target.parameters[i]->getValue();
        return values;
    }

    static juce::String describe (const std::array<float, 4>& values)
    {
        return juce::String (values[0], 7) + " " + juce::String (values[1], 7) + " " + juce::String (values[2], 7) + " " + juce::String (values[3], 7);
    }

    void restore (const juce::MemoryBlock& block, const std::array<float, 4>& expected)
    {
        ceilings.write (expected[ceilingIndex], [&] { target.processor.setStateInformation (block.getData(), (int) block.getSize()); });

        const auto restored = currentValues();
        if (restored != expected)
            failures.note ("restored state differs from the saved one", "restored " + describe (restored) + ", saved " + describe (expected));
    }

    void stateThread()
    {
        std::mt19937 rng (5);
        juce::MemoryBlock older;
        std::array<float, 4> olderValues {};

        while (! stopping)
        {
            pauseRequested = true;
            while (! automationPaused && ! stopping)
                std::this_thread::yield();
            if (stopping)
                break;

            // A host hands its parameter changes over with the next block
            // (VST3 does): two blocks after the last write none is on its way.
            const auto blocksAtPause = figures.blocks.load();
            while (figures.blocks.load() < blocksAtPause + 2 && ! audioDone)
                std::this_thread::yield();

            // The host's own calls on its message thread wait meanwhile: JUCE's
            // VST2 host toggles the first parameter and back while it prepares
            // an instance without an editor, which a restore must not straddle.
            {
                const juce::MessageManagerLock hostLock;

                juce::MemoryBlock saved;
                target.processor.getStateInformation (saved);
                const auto savedValues = target.valuesOf (saved);

                // Back and forth between an older state and this one while the
                // audio thread goes on; each restore must give its block's values.
                if (! older.isEmpty())
                    restore (older, olderValues);
                restore (saved, savedValues);

                if (std::uniform_int_distribution<int> (0, 3) (rng) == 0)
                {
                    older = saved;
                    olderValues = savedValues;
                }
            }

            pauseRequested = false;
            ++figures.stateRounds;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        pauseRequested = false;
    }

    void meterThread()
    {
        if (target.engine == nullptr)
            return;

        while (! stopping)
        {
            for (auto& element : target.engine->gainReductionDisplay)
            {
                const float reduction = element.load (std::memory_order_relaxed);
                if (! std::isfinite (reduction) || reduction < 0.0f)
                    failures.note ("meter pair out of range", juce::String (reduction));
            }
            ++figures.meterReads;
            std::this_thread::yield();
        }
    }
};

// The values a block holds, read the way the engine reads it.
std::array<float, 4> valuesInBlock (OndellaAudioProcessor& quiet, const juce::MemoryBlock& block)
{
    for (auto* parameter : quiet.parameterList)
        parameter->setValueNotifyingHost (0.5f);
    quiet.setStateInformation (block.getData(), (int) block.getSize());

    std::array<float, 4> values {};
    for (size_t i = 0; i < 4; ++i)
        values[i] = quiet.parameterList[i]->getValue();
    return values;
}
} // namespace

TEST (EngineStressTest, HostileHostAgainstTheEngineLinkedDirectly)
{
    OndellaAudioProcessor engine;
    engine.setPlayConfigDetails (2, 2, 48000.0, 512);
    engine.prepareToPlay (48000.0, 512);

    Target target { engine, {}, &engine, {}, {}, 3 };
    for (auto* parameter : engine.parameterList)
        target.parameters.add (parameter);

    target.prepare = [&] (double rate, int estimate) {
        if (juce::Random::getSystemRandom().nextBool())
            engine.releaseResources();
        engine.setRateAndBufferSizeDetails (rate, estimate);
        engine.prepareToPlay (rate, estimate);
    };

    OndellaAudioProcessor quiet; // the state thread's own
    target.valuesOf = [&] (const juce::MemoryBlock& block) { return valuesInBlock (quiet, block); };

    StressRun run (target);
    run.run (blocksToRun());
}

namespace
{
struct StressModuleKind
{
    const char* formatName;
    const char* pathVariable;
};

std::ostream& operator<< (std::ostream& out, const StressModuleKind& kind) { return out << kind.formatName; }

struct HostedStressTest : public ::testing::TestWithParam<StressModuleKind>
{
};
} // namespace

TEST_P (HostedStressTest, HostileHostAgainstTheBuiltModule)
{
    const auto modulePath = HostedPlugin::modulePathFromEnvironment (GetParam().pathVariable);
    if (modulePath.isEmpty())
        GTEST_SKIP() << GetParam().pathVariable << " is not set";

    auto load = [&] {
        auto instance = HostedPlugin::load (GetParam().formatName, modulePath, 48000.0, 512);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setPlayConfigDetails (2, 2, 48000.0, 512);
            instance->prepareToPlay (48000.0, 512);
        }
        return instance;
    };

    auto live = load();
    auto quiet = load();
    ASSERT_NE (live, nullptr);
    ASSERT_NE (quiet, nullptr);

    // The host's own settling of parameter changes (VST3 hands them to the
    // plug-in at the next block, or from its message thread when stopped)
    // lets a value written a little earlier arrive late.
    Target target { *live, HostedPlugin::ownParameters (*live), nullptr, {}, {}, 256 };
    ASSERT_EQ (target.parameters.size(), 4);
    target.blocksWithinPrepared = juce::String (GetParam().formatName) == "VST3";

    target.prepare = [&] (double rate, int estimate) {
        if (juce::Random::getSystemRandom().nextBool())
            live->releaseResources();
        live->prepareToPlay (rate, estimate);
    };

    const auto quietParameters = HostedPlugin::ownParameters (*quiet);
    target.valuesOf = [&] (const juce::MemoryBlock& block) {
        // Called from the state thread only; the quiet instance is its own.
        for (auto* parameter : quietParameters)
            parameter->setValueNotifyingHost (0.5f);
        quiet->setStateInformation (block.getData(), (int) block.getSize());

        std::array<float, 4> values {};
        for (int i = 0; i < 4; ++i)
            values[(size_t) i] = quietParameters[i]->getValue();
        return values;
    };

    StressRun run (target);
    live->setPlayHead (&run.playHead);
    run.run (blocksToRun());
    live->setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Stress,
                          HostedStressTest,
                          ::testing::Values (StressModuleKind { "VST3", "VORIN_VST3_PATH" },
                                             StressModuleKind { "VST", "VORIN_VST2_PATH" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });
