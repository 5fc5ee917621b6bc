/*
 * Checks two promises of the audio callback: that processBlock takes no heap memory once prepared,
 * and that a NaN or infinite sample acts exactly like a zero. The first replays ready-made blocks
 * under an AllocationCounter; the second compares two complete runs bit for bit. A last test shows
 * that the counter notices allocations at all, without which a count of zero would prove nothing.
 */
#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace
{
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
    // Shorter, single-sample and empty blocks stand between full ones, so a buffer that shrinks
    // and has to grow again would show up as an allocation.
    for (int length : { 512, 512, 256, 1, 0, 511, 512, 64, 512 })
    {
        blocks.push_back (std::make_unique<juce::AudioBuffer<float>> (2, length));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                blocks.back()->setSample (ch, i, dist (rng));
    }
    juce::AudioBuffer<float> mono (1, 128);
    mono.clear();

    for (int linked = 0; linked < 2; ++linked)
    {
        parameter (stereo).setValueNotifyingHost ((float) linked);
        // The counter starts after the parameter change, because notifying the host is not part of
        // what is measured.
        AllocationCounter counter;
        for (auto& block : blocks)
            process (*block);
        // Going to one channel and back to two must not resize anything either.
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
            // Each run starts from a new processor, so the two outputs differ only through the
            // injected value.
            auto run = [&] (float injected)
            {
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
                    // The bad samples sit in the second of four blocks, at different places in the
                    // two channels. The last two blocks then show whether anything was left behind
                    // in the envelope.
                    if (block == 1)
                        buffer.setSample (0, 17, injected), buffer.setSample (1, 200, injected);
                    process (buffer);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < 256; ++i)
                            out.push_back (buffer.getSample (ch, i));
                }
                return out;
            };

            const auto expected = run (0.0f);
            const auto actual = run (value);
            ASSERT_EQ (expected.size(), actual.size());
            // Comparing bits also tells 0.0 from -0.0, which == would let pass.
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ (bitsOf (actual[i]), bitsOf (expected[i]))
                    << "sample " << i << " link " << link << " value " << value;
            EXPECT_TRUE (std::isfinite (pairLeft()));
        }
}

// The counter the tests above rely on, in this build's own heap (glibc's, or
// a sanitizer's): each way of allocating is seen.
TEST (AllocationCounterTest, SeesNewMallocAndAGrowingBuffer)
{
    // Storing through a volatile pointer keeps the compiler from removing an allocation whose
    // result is never used.
    static void* volatile sink = nullptr;
    AllocationCounter counter;

    sink = new int (1);
    delete static_cast<int*> (sink);
    // The count is still one after the delete, so releasing memory does not add to it.
    EXPECT_EQ (counter.count(), 1u);

    sink = std::malloc (16);
    std::free (sink);
    EXPECT_EQ (counter.count(), 2u);

    juce::AudioBuffer<float> buffer (2, 64);
    sink = buffer.getWritePointer (0);
    EXPECT_GE (counter.count(), 3u);
}
