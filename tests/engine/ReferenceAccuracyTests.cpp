/*
 * Compares the processor sample by sample with ReferenceLimiter over many signals and settings,
 * and checks GainComputerKernel directly against the C library. A Scenario describes one stream;
 * run feeds it to both limiters block by block and collects the differences in a Mismatch. Samples
 * the reference reduces may differ by a few units in the last place, while those it leaves
 * unreduced must match bit for bit. Signals depend on the absolute position and a seeded
 * generator, so a stream continues smoothly across blocks.
 */
#include "GainComputerKernel.h"
#include "ProcessorFixture.h"
#include "ReferenceLimiter.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

namespace
{
// Distance in units in the last place, across zero as well.
std::int64_t ulpDistance (float a, float b)
{
    // Turns sign and magnitude into an ordered integer, so that neighbouring floats are 1 apart.
    // Both zeros map to 0, and the smallest positive and negative denormals are 2 apart. The
    // 64-bit type is needed because the distance between large values of opposite sign does not
    // fit in 32 bits.
    auto ordered = [] (float f) {
        std::int32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        return bits < 0 ? -(std::int64_t) (bits & 0x7fffffff) : (std::int64_t) bits;
    };
    const auto d = ordered (a) - ordered (b);
    return d < 0 ? -d : d;
}

// Stricter than ==: it tells 0 from -0, and it accepts two NaNs with the same bits.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

using Signal = std::function<float (int channel, std::int64_t position, std::mt19937& rng)>;

// The scenarios are filled by position, so the order of the fields matters: a field inserted in
// the middle would shift the values in the lists below.
struct Scenario
{
    const char* name;
    Signal signal;
    float threshold = 12.0f, ceiling = 1.0f, release = 50.0f, link = 0.0f;
    int channels = 2;
    double rate = 48000.0;
    bool randomBlockSizes = false;
    bool randomParameters = false;
    int blocks = 12;
};

float uniform (std::mt19937& rng, float low, float high) { return std::uniform_real_distribution<float> (low, high) (rng); }

Signal silence()
{
    return [] (int, std::int64_t, std::mt19937&) { return 0.0f; };
}

Signal sine (float amplitude, double cyclesPerSample)
{
    return [=] (int channel, std::int64_t position, std::mt19937&) {
        // The right channel is 0.7 radians ahead, so the louder channel changes over a cycle and
        // linking makes a difference.
        const double phase = juce::MathConstants<double>::twoPi * cyclesPerSample * (double) position + channel * 0.7;
        return amplitude * (float) std::sin (phase);
    };
}

// Bursts of a level with silence between, the right channel a little lower.
Signal steps (float level, int period)
{
    // Integer division counts the periods: with 300, positions 0 to 299 carry the level and 300 to
    // 599 are silent.
    return [=] (int channel, std::int64_t position, std::mt19937&) {
        return (position / period) % 2 == 0 ? level * (channel == 0 ? 1.0f : 0.6f) : 0.0f;
    };
}

// Loud noise with quiet gaps, the signal of the benchmarks.
Signal noiseWithGaps (float loud, float quiet, int period)
{
    return [=] (int, std::int64_t position, std::mt19937& rng) {
        // An even period is loud and an odd one quiet; every sample takes a fresh draw from the
        // shared generator.
        const float amplitude = (position / period) % 2 == 0 ? loud : quiet;
        return uniform (rng, -amplitude, amplitude);
    };
}

// Levels from far below the threshold's floor to far above full scale,
// denormals and the odd non-finite sample among them.
Signal extremes()
{
    return [] (int, std::int64_t position, std::mt19937& rng) {
        if (position % 997 == 3)
            return std::numeric_limits<float>::quiet_NaN();
        if (position % 1009 == 5)
            return std::numeric_limits<float>::infinity();
        if (position % 61 == 7)
            return std::numeric_limits<float>::denorm_min() * 1000.0f;
        const float exponent = uniform (rng, -30.0f, 30.0f);
        // Exponents of up to 30 either way mean levels of about -600 to +600 dB, still below the
        // largest float of 3.4e38, so this branch stays finite.
        return (rng() % 2 == 0 ? 1.0f : -1.0f) * std::pow (10.0f, exponent);
    };
}

// Sums up a whole run, so that a systematic difference gives one report and not thousands of
// failures.
struct Mismatch
{
    std::int64_t worstUlps = 0;
    int reducedOverLimit = 0, unreducedDifferent = 0;
    std::string first;
};

class ReferenceAccuracyTest : public ProcessorFixture
{
protected:
    static constexpr std::int64_t maxUlps = 4;

    void setAll (float t, float c, float r, float link)
    {
        setPlain (threshold, t);
        setPlain (ceiling, c);
        setPlain (release, r);
        parameter (stereo).setValueNotifyingHost (link);
    }

    void run (const Scenario& s)
    {
        SCOPED_TRACE (s.name);
        processor = std::make_unique<OndellaAudioProcessor>();
        prepare (s.rate, 512, s.channels);
        setAll (s.threshold, s.ceiling, s.release, s.link);

        // Built from the parameter list of the instance just created, so it must come after the
        // processor is replaced. Later parameter changes reach the reference through that list, as
        // its process call receives nothing but the buffer.
        ReferenceLimiter reference (processor->parameterList, s.rate);
        // Separate generators keep the draws for lengths and parameters from shifting the signal.
        std::mt19937 signalRng (11), blockRng (12);
        std::int64_t position = 0;
        Mismatch mismatch;

        for (int block = 0; block < s.blocks; ++block)
        {
            // Gives 0 to 699, so empty blocks occur as well as blocks longer than the prepared
            // 512.
            const int length = s.randomBlockSizes ? (int) (blockRng() % 700) : 512;

            // The first block keeps the scenario's own settings.
            if (s.randomParameters && block > 0)
                setAll (uniform (blockRng, 0.0f, 40.0f), uniform (blockRng, 0.0f, 40.0f),
                        uniform (blockRng, 0.1f, 200.0f), blockRng() % 3 == 0 ? 0.0f : 1.0f);

            juce::AudioBuffer<float> input (s.channels, length);
            // Samples form the outer loop, so the generator is used in stream order and the signal
            // does not depend on how it is cut into blocks.
            for (int i = 0; i < length; ++i)
                for (int ch = 0; ch < s.channels; ++ch)
                    input.setSample (ch, i, s.signal (ch, position + i, signalRng));

            juce::AudioBuffer<float> expected (input), actual (input);
            reference.process (expected);
            process (actual);

            // A gain computer output below zero marks a sample that the reference reduced, which
            // decides how strictly it is compared.
            for (int ch = 0; ch < s.channels; ++ch)
                for (int i = 0; i < length; ++i)
                    compare (mismatch, expected.getSample (ch, i), actual.getSample (ch, i),
                             reference.gainComputerOutput (ch, i) < 0.0f, block, ch, i);

            const auto pair = reference.gainReductionPair();
            EXPECT_LE (ulpDistance (pairLeft(), pair[0]), maxUlps) << "block " << block << ": " << pairLeft() << " vs " << pair[0];
            EXPECT_LE (ulpDistance (pairRight(), pair[1]), maxUlps) << "block " << block << ": " << pairRight() << " vs " << pair[1];

            position += length;
        }

        EXPECT_EQ (mismatch.reducedOverLimit, 0) << "worst " << mismatch.worstUlps << " ulps; first " << mismatch.first;
        EXPECT_EQ (mismatch.unreducedDifferent, 0) << "first " << mismatch.first;
    }

    static void compare (Mismatch& m, float expected, float actual, bool reduced, int block, int channel, int sample)
    {
        const auto ulps = ulpDistance (expected, actual);
        m.worstUlps = std::max (m.worstUlps, ulps);
        // A reduced sample may be up to 4 units away; an unreduced one may not even differ in the
        // sign of zero.
        const bool bad = reduced ? ulps > maxUlps : ! sameBits (expected, actual);

        if (! bad)
            return;

        (reduced ? m.reducedOverLimit : m.unreducedDifferent)++;

        if (m.first.empty())
        {
            std::ostringstream text;
            // Nine significant digits are enough to tell any two floats apart.
            text.precision (9);
            text << "block " << block << " channel " << channel << " sample " << sample << ": expected "
                 << expected << ", got " << actual << " (" << ulps << " ulps, " << (reduced ? "reduced" : "not reduced") << ")";
            m.first = text.str();
        }
    }
};
} // namespace

TEST_F (ReferenceAccuracyTest, SilenceSinesAndSteps)
{
    // Values follow the name and signal in field order. The loud linked sine, for instance, has
    // threshold 6, ceiling 3, release 20 and link 1; fields left out keep their defaults.
    const Scenario scenarios[] = {
        { "silence", silence() },
        { "silence at the far corner", silence(), 40.0f, 0.0f, 0.1f },
        { "quiet sine gets the make-up gain", sine (0.05f, 0.0123), 10.0f, 1.0f },
        { "full-scale sine", sine (1.0f, 1.0 / 48.0), 10.0f, 1.0f },
        { "loud sine, linked", sine (4.0f, 0.0031), 6.0f, 3.0f, 20.0f, 1.0f },
        { "very loud sine at 44.1 kHz", sine (30.0f, 0.02), 40.0f, 40.0f, 200.0f, 0.0f, 2, 44100.0 },
        { "steps, fast release", steps (2.0f, 300), 0.0f, 0.0f, 0.1f },
        { "steps, slow release, linked", steps (8.0f, 700), 20.0f, 0.5f, 200.0f, 1.0f },
        { "steps at 96 kHz", steps (0.9f, 1000), 3.0f, 0.0f, 10.0f, 0.0f, 2, 96000.0 },
    };

    for (const auto& s : scenarios)
        run (s);
}

TEST_F (ReferenceAccuracyTest, NoiseAtEveryParameterCorner)
{
    for (float t : { 0.0f, 40.0f })
        for (float c : { 0.0f, 40.0f })
            for (float r : { 0.1f, 200.0f })
                for (float link : { 0.0f, 1.0f })
                {
                    Scenario s { "corner", noiseWithGaps (30.0f, 0.01f, 900), t, c, r, link };
                    SCOPED_TRACE (testing::Message() << "T " << t << " C " << c << " R " << r << " link " << link);
                    run (s);
                }
}

TEST_F (ReferenceAccuracyTest, MonoBlocks)
{
    for (float link : { 0.0f, 1.0f })
    {
        // The final 1 is the channel count. With a link of 1 and no second channel, the result
        // must still agree with the reference.
        Scenario s { "mono", noiseWithGaps (2.0f, 0.05f, 400), 12.0f, 1.0f, 30.0f, link, 1 };
        run (s);
    }
}

TEST_F (ReferenceAccuracyTest, RandomBlockSizesAndParameterChangesBetweenBlocks)
{
    Scenario sizes { "random block sizes", noiseWithGaps (2.0f, 0.1f, 777), 6.0f, 1.0f, 20.0f, 1.0f };
    sizes.randomBlockSizes = true;
    sizes.blocks = 40;
    run (sizes);

    Scenario changes { "parameters change between blocks", noiseWithGaps (10.0f, 0.2f, 333) };
    changes.randomParameters = true;
    changes.blocks = 60;
    run (changes);

    // The listed settings hold for the first block; random ones replace them from the second block
    // on.
    Scenario both { "both, mono", sine (3.0f, 0.007), 0.0f, 0.0f, 1.0f, 0.0f, 1 };
    both.randomBlockSizes = both.randomParameters = true;
    both.blocks = 40;
    run (both);
}

TEST_F (ReferenceAccuracyTest, ExtremeLevelsAndNonFiniteSamples)
{
    for (float link : { 0.0f, 1.0f })
    {
        Scenario s { "extremes", extremes(), 40.0f, 0.0f, 5.0f, link };
        s.randomBlockSizes = true;
        s.blocks = 20;
        run (s);
    }
}

TEST (GainComputerKernelTest, LevelsInDecibelsMatchTheCLibraryBitForBit)
{
    // A stride through every positive float from the smallest normal to the
    // largest finite one, plus zero; the level formula is the one the limiter
    // writes: 20 log10f, floored at -100 dB.
    std::vector<float> levels { 0.0f };
    // An odd stride varies the low mantissa bits as well as the exponent and yields about 2.09
    // million levels.
    for (std::uint32_t bits = 0x00800000u; bits < 0x7f800000u; bits += 1021u)
    {
        float level;
        std::memcpy (&level, &bits, sizeof level);
        levels.push_back (level);
    }

    std::vector<float> decibels (levels.size());
    GainComputerKernel::levelsInDecibels (levels.data(), decibels.data(), (int) levels.size());

    int different = 0;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // Zero is handled apart because its logarithm is minus infinity. The floor of -100 dB
        // corresponds to a level of 0.00001.
        float expected = levels[i] > 0.0f ? 20.0f * log10f (levels[i]) : -100.0f;
        if (expected < -100.0f)
            expected = -100.0f;
        // The count rises for each mismatch, but only the first five are printed.
        if (! sameBits (expected, decibels[i]) && different++ < 5)
            ADD_FAILURE() << "level " << levels[i] << ": " << decibels[i] << " instead of " << expected;
    }
    EXPECT_EQ (different, 0) << (GainComputerKernel::isVectorised() ? "vectorised" : "scalar") << " path";
}

TEST (GainComputerKernelTest, UnreducedSamplesTakeTheCLibrarysConstantGain)
{
    // Across the whole threshold range some make-up gains are ones where a
    // vector exp10 and powf round apart; below the threshold only powf's counts.
    std::vector<float> levels (37), gains (levels.size());
    int different = 0;

    for (int step = 0; step <= 4096; ++step)
    {
        const float threshold = 40.0f * ((float) step / 4096.0f);
        const float ceiling = (float) (step % 7);
        const auto settings = GainComputerKernel::makeSettings (threshold, ceiling);

        // The highest level is 36/37 x 0.99, about 0.96 of the threshold, so nothing is reduced;
        // the first level is zero.
        for (size_t i = 0; i < levels.size(); ++i)
            levels[i] = (float) i / (float) levels.size() * std::pow (10.0f, -threshold / 20.0f) * 0.99f;

        // With nothing reduced, the starting value of 0 must come back unchanged, including its
        // sign.
        const float lowest = GainComputerKernel::process (levels.data(), gains.data(), (int) levels.size(), settings, 0.0f);
        EXPECT_TRUE (sameBits (lowest, 0.0f));

        // At the last step the threshold is 40 and the ceiling 4096 % 7 = 1, so the gain is 10 to
        // the power 1.95, about 89.1.
        const float expected = powf (10.0f, (threshold - ceiling) * 0.05f);
        for (float gain : gains)
            if (! sameBits (gain, expected) && different++ < 5)
                ADD_FAILURE() << "threshold " << threshold << " ceiling " << ceiling << ": " << gain << " instead of " << expected;
    }
    EXPECT_EQ (different, 0);
}
