/*
 * Feeds short synthetic buffers through the processor and compares the output and the published
 * reduction pair with values worked out by hand. Each test prepares the processor, sets plain
 * parameter values, runs blocks in place and then reads the buffer and the pair. Because
 * processing overwrites its buffer, tests that need the original signal copy it beforehand. The
 * envelope lives on inside the processor from block to block, so tests that try several settings
 * build a new instance for each one.
 */
#include "ProcessorFixture.h"

#include <random>

namespace
{
// Amplitude ratio, not power: -20 dB gives 0.1 and -1 dB gives about 0.891.
float dbToGain (float db) { return std::pow (10.0f, db / 20.0f); }

// Draws one whole channel after the other from the caller's generator, so a fixed seed repeats the
// same buffer and successive calls continue the sequence.
void fillNoise (juce::AudioBuffer<float>& buffer, std::mt19937& rng, float amplitude)
{
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, dist (rng));
}
} // namespace

using LimiterTest = ProcessorFixture;

TEST_F (LimiterTest, FullScaleSineIsHeldAtTheCeiling)
{
    // The 480 samples hold ten full cycles of the 48-sample sine, so the crest is met exactly and
    // not between two samples.
    prepare (48000.0, 480);
    setPlain (threshold, 10.0f);
    setPlain (ceiling, 1.0f);

    juce::AudioBuffer<float> buffer (2, 480);
    fillSine (buffer, 1.0f, 1.0 / 48.0); // 1 kHz, peak exactly 1.0 at sample 12
    process (buffer);

    // The make-up gain is threshold minus ceiling, 9 dB. A peak at 0 dB lies 10 dB over the -10 dB
    // threshold and is reduced by 10 dB, so it leaves at 0 + 9 - 10 = -1 dB.
    EXPECT_LE (peak (buffer, 0), dbToGain (-1.0f) * 1.00001f);
    EXPECT_NEAR (peak (buffer, 0), dbToGain (-1.0f), 1.0e-4f);
    EXPECT_NEAR (peak (buffer, 1), dbToGain (-1.0f), 1.0e-4f);
    EXPECT_NEAR (pairLeft(), 10.0f, 1.0e-3f);
    EXPECT_NEAR (pairRight(), 10.0f, 1.0e-3f);
}

TEST_F (LimiterTest, QuietSignalGetsTheMakeUpGain)
{
    prepare (48000.0, 480);
    setPlain (threshold, 10.0f);
    setPlain (ceiling, 1.0f);

    juce::AudioBuffer<float> input (2, 480);
    // A peak of -20 dB stays under the -10 dB threshold, so the full 9 dB of make-up applies and
    // the sine leaves at -11 dB with a reduction of exactly zero.
    fillSine (input, dbToGain (-20.0f), 1.0 / 48.0);
    juce::AudioBuffer<float> buffer (input);
    process (buffer);

    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), input.getSample (0, i) * dbToGain (9.0f), 1.0e-6f) << i;

    EXPECT_EQ (pairLeft(), 0.0f);
    EXPECT_EQ (pairRight(), 0.0f);
}

TEST_F (LimiterTest, ZeroThresholdAndCeilingPassQuietAudioUnchanged)
{
    // No parameter is set here: a new instance starts with threshold and ceiling at 0 dB. The gain
    // is then exactly 1 for a 0.9 sine, which is why the comparison allows no tolerance.
    prepare (44100.0, 256);
    juce::AudioBuffer<float> input (2, 256);
    fillSine (input, 0.9f, 0.01);
    juce::AudioBuffer<float> buffer (input);
    process (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
}

TEST_F (LimiterTest, AttackIsInstantAndReleaseReachesOneOverE)
{
    const double rate = 48000.0;
    const float releaseMs = 10.0f;
    const int releaseSamples = (int) (releaseMs * rate / 1000.0); // 480
    // The envelope must still be above 1 at the probe, or the gain would be 1 and say nothing
    // about it. From 4 it falls to 4 / e = 1.47 after 480 samples, while starting from 2 would
    // give 0.74. The probe itself is far too small to lift the envelope.
    const float a = 4.0f, probe = 1.0e-4f;

    prepare (rate, 1024);
    setPlain (release, releaseMs);

    juce::AudioBuffer<float> stereoBuffer (2, 1024);
    stereoBuffer.clear();
    stereoBuffer.setSample (0, 0, a);
    stereoBuffer.setSample (0, releaseSamples, probe);
    process (stereoBuffer);

    // With threshold and ceiling at 0 the gain is 1 / envelope above 0 dBFS.
    EXPECT_NEAR (stereoBuffer.getSample (0, 0), 1.0f, 1.0e-6f);
    // The output is probe / envelope, so dividing the probe by the output gives the envelope back.
    const float envelopeAtProbe = probe / stereoBuffer.getSample (0, releaseSamples);
    EXPECT_NEAR (envelopeAtProbe, a / std::exp (1.0f), 2.0e-4f);
}

TEST_F (LimiterTest, LinkSharesTheLouderChannelsGain)
{
    struct Case
    {
        float link;
        float expectedRight;
        float expectedPairRight;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.0f },                             // independent: the quiet channel is untouched
        { 1.0f, 0.5f * 0.5f, 20.0f * std::log10 (2.0f) }, // linked: it takes the loud channel's gain
    };

    for (const auto& c : cases)
    {
        // A new instance drops the envelope left by the previous case. It has to be prepared again
        // before the link is set and the block runs.
        processor = std::make_unique<OndellaAudioProcessor>();
        prepare (48000.0, 64);
        parameter (stereo).setValueNotifyingHost (c.link);

        juce::AudioBuffer<float> buffer (2, 64);
        for (int i = 0; i < 64; ++i)
        {
            // Left at 2.0 needs a gain of 0.5. Right at 0.5 is under the threshold by itself, so
            // it stays at 0.5 unlinked and becomes 0.25 when linked.
            buffer.setSample (0, i, 2.0f);
            buffer.setSample (1, i, 0.5f);
        }
        process (buffer);

        EXPECT_NEAR (buffer.getSample (0, 63), 1.0f, 1.0e-6f) << c.link;
        EXPECT_NEAR (buffer.getSample (1, 63), c.expectedRight, 1.0e-6f) << c.link;
        EXPECT_NEAR (pairLeft(), 20.0f * std::log10 (2.0f), 1.0e-4f);
        EXPECT_NEAR (pairRight(), c.expectedPairRight, 1.0e-4f) << c.link;
    }
}

TEST_F (LimiterTest, MonoBlockRepeatsItsReductionInBothElements)
{
    for (float link : { 0.0f, 1.0f })
    {
        processor = std::make_unique<OndellaAudioProcessor>();
        // With one channel there is no partner to link to, so both link settings must give the
        // same result: a level of 2.0 is reduced by 6.02 dB, and that number appears in both
        // elements.
        prepare (48000.0, 32, 1);
        parameter (stereo).setValueNotifyingHost (link);

        juce::AudioBuffer<float> buffer (1, 32);
        for (int i = 0; i < 32; ++i)
            buffer.setSample (0, i, 2.0f);
        process (buffer);

        EXPECT_NEAR (buffer.getSample (0, 31), 1.0f, 1.0e-6f);
        EXPECT_NEAR (pairLeft(), 6.0206f, 1.0e-3f);
        EXPECT_EQ (pairLeft(), pairRight());
    }
}

TEST_F (LimiterTest, EmptyBlockPublishesZeroReduction)
{
    prepare (48000.0, 64);
    juce::AudioBuffer<float> loud (2, 64);
    for (int i = 0; i < 64; ++i)
        loud.setSample (0, i, 4.0f), loud.setSample (1, i, 4.0f);
    process (loud);
    // Proves that the pair held a real value, 20 log10 (4) = 12.04 dB, so the zeros below come
    // from the empty block and not from the initial state.
    ASSERT_GT (pairLeft(), 10.0f);

    juce::AudioBuffer<float> empty (2, 0);
    process (empty);
    EXPECT_EQ (pairLeft(), 0.0f);
    EXPECT_EQ (pairRight(), 0.0f);
}

TEST_F (LimiterTest, BlockLengthChangesReprepareAndKeepTheEnvelope)
{
    // A short block in the middle of a stream must continue the release
    // exactly as if the host had sent one long block.
    std::mt19937 rng (7);
    juce::AudioBuffer<float> signal (2, 300);
    fillNoise (signal, rng, 3.0f);

    auto run = [&] (std::initializer_list<int> blockLengths) {
        processor = std::make_unique<OndellaAudioProcessor>();
        prepare (48000.0, 512);
        // 50 ms is 2400 samples, much longer than the 300-sample signal, so an envelope that was
        // reset at a block boundary would change the output clearly.
        setPlain (release, 50.0f);
        std::vector<float> out;
        int position = 0;

        for (int length : blockLengths)
        {
            juce::AudioBuffer<float> buffer (2, length);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, signal, ch, position, length);
            process (buffer);
            for (int i = 0; i < length; ++i)
                out.push_back (buffer.getSample (0, i));
            position += length;
        }
        return out;
    };

    const auto whole = run ({ 300 });
    // The lengths add up to the same 300 samples, and the empty block in the middle must leave the
    // envelope alone. The comparison is exact.
    const auto split = run ({ 100, 7, 0, 193 });
    ASSERT_EQ (whole.size(), split.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ (whole[i], split[i]) << i;
    EXPECT_EQ (processor->getLatencySamples(), 0);
}

TEST_F (LimiterTest, OutputNeverExceedsTheCeilingAtTheParameterCorners)
{
    std::mt19937 rng (1234);

    for (float t : { 0.0f, 40.0f })
        for (float c : { 0.0f, 40.0f })
            for (float link : { 0.0f, 1.0f })
                for (float r : { 0.1f, 200.0f })
                {
                    processor = std::make_unique<OndellaAudioProcessor>();
                    prepare (96000.0, 512);
                    setPlain (threshold, t);
                    setPlain (ceiling, c);
                    setPlain (release, r);
                    parameter (stereo).setValueNotifyingHost (link);

                    // The ceiling parameter counts downwards from full scale: 40 means -40 dB, an
                    // amplitude of 0.01. The small factor allows for rounding in the gain.
                    const float limit = dbToGain (-c) * 1.0001f;
                    for (int block = 0; block < 20; ++block)
                    {
                        juce::AudioBuffer<float> buffer (2, 512);
                        // Loud and near-silent blocks alternate without a reset, which tests both
                        // the attack out of a quiet passage and the release into one. With
                        // threshold 40 and ceiling 0, the 0.01 noise is lifted by 40 dB and comes
                        // close to the limit of 1.0 itself.
                        fillNoise (buffer, rng, block % 2 == 0 ? 30.0f : 0.01f);
                        process (buffer);
                        ASSERT_LE (peak (buffer, 0), limit) << t << " " << c << " " << link << " " << r;
                        ASSERT_LE (peak (buffer, 1), limit) << t << " " << c << " " << link << " " << r;
                    }
                }
}

TEST_F (LimiterTest, HostBypassPassesAudioAndShowsNoReduction)
{
    prepare (48000.0, 64);
    juce::AudioBuffer<float> loud (2, 64);
    for (int i = 0; i < 64; ++i)
        loud.setSample (0, i, 4.0f), loud.setSample (1, i, -4.0f);
    // Copied before processing, since the first call overwrites the loud buffer.
    juce::AudioBuffer<float> input (loud);
    process (loud);
    ASSERT_GT (pairLeft(), 10.0f);

    juce::AudioBuffer<float> bypassed (input);
    // The preceding block left about 12 dB in the pair, so bypass has to clear it as well as leave
    // the samples alone.
    processor->processBlockBypassed (bypassed, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (bypassed.getSample (ch, i), input.getSample (ch, i));
    EXPECT_EQ (pairLeft(), 0.0f);
    EXPECT_EQ (pairRight(), 0.0f);
}
