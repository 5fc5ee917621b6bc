/*
 * Checks the processor under the conditions of an audio thread: no heap use once prepared, bad
 * samples contained, and sensible output when memory is refused. AllocationCounter watches the
 * heap while it is in scope and can also make allocations fail, so its scope is kept tight around
 * the processing calls. The tests with refused memory skip themselves where the heap cannot be
 * made to fail. A last test checks the counter itself, on which the others depend.
 */
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// Bit patterns separate 0 from -0 and let equal NaNs match, which comparing floats would not do.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

using RealtimeTest = ProcessorFixture;

TEST_F (RealtimeTest, NoAllocationInSteadyStateOrAfterShorterBlocks)
{
    prepare (48000.0, 512);
    setPlain (threshold, 12.0f);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-4.0f, 4.0f);

    // Every buffer is made before counting starts; only processBlock is counted.
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> blocks;
    // The mix contains the full prepared length, shorter blocks, a single sample and an empty
    // block, with full blocks again after short ones.
    for (int length : { 512, 512, 256, 1, 0, 511, 512, 64, 512 })
    {
        blocks.push_back (std::make_unique<juce::AudioBuffer<float>> (2, length));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                blocks.back()->setSample (ch, i, dist (rng));
    }
    // A mono buffer reaches a processor prepared for stereo; neither that change nor the return to
    // stereo may allocate.
    juce::AudioBuffer<float> mono (1, 128);
    mono.clear();

    for (int linked = 0; linked < 2; ++linked)
    {
        parameter (stereo).setValueNotifyingHost ((float) linked);
        // Created after the parameter change, so that whatever the notification allocates is not
        // counted.
        AllocationCounter counter;
        // Blocks are processed in place, so the linked pass receives the output of the first one.
        // That still peaks near 1.0, well above the -12 dB threshold of about 0.25, so the limiter
        // still has work to do.
        for (auto& block : blocks)
            process (*block);
        process (mono);
        process (*blocks.front());
        EXPECT_EQ (counter.count(), 0u) << "linked " << linked;
    }
}

TEST_F (RealtimeTest, NonFiniteSamplesLeaveAsSilenceAndTheLimiterGoesOn)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (float link : { 0.0f, 1.0f })
        for (float value : bad)
        {
            // Runs four blocks on a new processor and puts the given value at one place per
            // channel in the second block. The two blocks after it show whether the envelope was
            // disturbed.
            auto run = [&] (float injected) {
                processor = std::make_unique<OndellaAudioProcessor>();
                prepare (48000.0, 256);
                setPlain (threshold, 6.0f);
                setPlain (ceiling, 1.0f);
                parameter (stereo).setValueNotifyingHost (link);

                std::vector<float> out;
                for (int block = 0; block < 4; ++block)
                {
                    juce::AudioBuffer<float> buffer (2, 256);
                    fillSine (buffer, 3.0f, 0.013);
                    if (block == 1)
                        buffer.setSample (0, 17, injected), buffer.setSample (1, 200, injected);
                    process (buffer);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            out.push_back (buffer.getSample (ch, i));
                }
                return out;
            };

            // A bad sample must act exactly like a zero, in the output and in the envelope, so the
            // run with a real zero supplies the expected bits.
            const auto expected = run (0.0f);
            const auto actual = run (value);
            ASSERT_EQ (expected.size(), actual.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ (bitsOf (actual[i]), bitsOf (expected[i]))
                    << "sample " << i << " link " << link << " value " << value;
            EXPECT_TRUE (std::isfinite (pairLeft()));
        }
}

// A host that sends a longer block makes the engine prepare again on the audio
// thread; when that memory cannot be had, the block must still be limited as
// it would have been, and the engine must carry on once memory returns.
TEST_F (RealtimeTest, ALongerBlockWithoutMemoryIsLimitedInPiecesAndTheEngineRecovers)
{
    if (! AllocationCounter::canFail())
        GTEST_SKIP() << "this build's heap cannot be made to fail";

    // The reference gets the same blocks and settings but runs outside the counter's scope, so its
    // memory is not refused.
    OndellaAudioProcessor reference;
    reference.setPlayConfigDetails (2, 2, 48000.0, 256);
    reference.prepareToPlay (48000.0, 256);
    prepare (48000.0, 256);

    for (auto* p : { processor.get(), &reference })
    {
        p->parameterList[threshold]->setValueNotifyingHost (0.5f); // 20 dB
        p->parameterList[ceiling]->setValueNotifyingHost (0.075f); // 3 dB
        p->parameterList[release]->setValueNotifyingHost (0.1f);
    }

    // About 0.708, the amplitude of the -3 dB ceiling.
    const float ceilingAmplitude = std::pow (10.0f, -3.0f / 20.0f);
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> dist (-4.0f, 4.0f);

    struct Step
    {
        int length;
        bool memory;
        float link;
    };
    // After the first block, three blocks longer than the prepared 256 arrive without memory, with
    // the link changing in between. Then memory returns for 1000 samples, a short block follows,
    // and 1000 comes once more.
    const Step steps[] = { { 256, true, 0.0f }, { 1000, false, 0.0f }, { 1000, false, 1.0f }, { 700, false, 0.0f }, { 1000, true, 0.0f }, { 256, true, 1.0f }, { 1000, true, 0.0f } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "block of " << step.length << (step.memory ? "" : " without memory"));
        juce::AudioBuffer<float> input (2, step.length);
        // Loud and quiet stretches of 150 samples alternate. The quiet ones peak at 0.04, below
        // the -20 dB threshold of 0.1, so the release is exercised inside a block and across the
        // places where it is cut into pieces.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < step.length; ++i)
                input.setSample (ch, i, dist (rng) * (i % 300 < 150 ? 1.0f : 0.01f));

        juce::AudioBuffer<float> expected (input), actual (input);
        processor->parameterList[stereo]->setValueNotifyingHost (step.link);
        reference.parameterList[stereo]->setValueNotifyingHost (step.link);
        reference.processBlock (expected, midi);

        {
            AllocationCounter counter (step.memory ? AllocationCounter::Mode::count : AllocationCounter::Mode::fail);
            process (actual);
            if (! step.memory)
            {
                // Refused requests count too. A zero would mean the block did not take the path
                // under test.
                EXPECT_GT (counter.count(), 0u) << "the engine never asked for the memory";
            }
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < step.length; ++i)
            {
                const float want = expected.getSample (ch, i);
                ASSERT_LE (std::abs (actual.getSample (ch, i)), ceilingAmplitude * 1.00001f) << ch << ", " << i;
                // Pieces meet the vectorised gain arithmetic at other boundaries: a few ulps.
                ASSERT_NEAR (actual.getSample (ch, i), want, std::abs (want) * 1.0e-5f + 1.0e-9f) << ch << ", " << i;
            }

        EXPECT_NEAR (pairLeft(), reference.gainReductionDisplay[0].load(), 1.0e-3f);
        EXPECT_NEAR (pairRight(), reference.gainReductionDisplay[1].load(), 1.0e-3f);
    }

    // Prepared for the longer length at last: it no longer allocates.
    juce::AudioBuffer<float> again (2, 1000);
    fillSine (again, 2.0f, 0.01);
    // Starts after the buffer has been made, so the buffer's own memory is not counted.
    AllocationCounter counter;
    process (again);
    EXPECT_EQ (counter.count(), 0u);
}

// Without any memory at all nothing can be limited, and nothing passes.
TEST_F (RealtimeTest, ABlockBeforeAnyMemoryGoesOutSilentThenTheEngineStarts)
{
    if (! AllocationCounter::canFail())
        GTEST_SKIP() << "this build's heap cannot be made to fail";

    // Sets the layout and rate without calling prepareToPlay, so the engine has to get its memory
    // during the first block.
    processor->setPlayConfigDetails (2, 2, 48000.0, 128);
    setPlain (threshold, 10.0f);
    juce::AudioBuffer<float> block (2, 128);

    fillSine (block, 3.0f, 0.01);
    {
        AllocationCounter counter (AllocationCounter::Mode::fail);
        process (block);
    }
    // Neither peak can be negative, so a sum of zero means both channels are silent.
    EXPECT_EQ (peak (block, 0) + peak (block, 1), 0.0f);

    // The silent block overwrote the sine, so it is filled again.
    fillSine (block, 3.0f, 0.01);
    process (block);
    EXPECT_NEAR (peak (block, 0), 1.0f, 1.0e-4f);
    // A peak of 3.0 is 9.54 dB, which lies 19.54 dB above the -10 dB threshold.
    EXPECT_NEAR (pairLeft(), 20.0f * std::log10 (3.0f) + 10.0f, 0.1f);
}

// The counter the tests above rely on, in this build's own heap (glibc's, or
// a sanitizer's): each way of allocating is seen.
TEST (AllocationCounterTest, SeesNewMallocAndAGrowingBuffer)
{
    // Storing each pointer in a volatile variable keeps the compiler from removing an allocation
    // whose result is otherwise unused.
    static void* volatile sink = nullptr;
    AllocationCounter counter;

    sink = new int (1);
    delete static_cast<int*> (sink);
    // Releasing memory does not count: new and delete together add one.
    EXPECT_EQ (counter.count(), 1u);

    sink = std::malloc (16);
    std::free (sink);
    EXPECT_EQ (counter.count(), 2u);

    juce::AudioBuffer<float> buffer (2, 64);
    sink = buffer.getWritePointer (0);
    // A lower bound, as the buffer may take more than one allocation.
    EXPECT_GE (counter.count(), 3u);
}
