/*
 * Turns linear levels into limiter gains and tracks the deepest gain reduction in decibels.
 * makeSettings prepares the constants, and process then hands a block either to a scalar loop or
 * to an AVX2 version working on eight samples at a time. Both convert level to decibels, compare
 * it with the threshold and convert the result back to a linear gain. The vector version is used
 * only after a check, made once and remembered, that the CPU supports it and that its decibel
 * values equal the scalar ones bit for bit.
 */
#include "GainComputerKernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if VORIN_WITH_SLEEF && defined(__x86_64__) && defined(__GLIBC__)
 // glibc is required as well as Sleef because the vector logarithm below reproduces glibc's log10f
 // and is compared with it at run time.
 #define VORIN_VECTOR_GAINS 1
 #include <immintrin.h>

// sleef.h declares its 256-bit functions only for builds that enable AVX for
// the whole unit; this one enables it per function, after a CPU check.
extern "C" __attribute__ ((target ("avx2,fma"))) __m256 Sleef_exp10f8_u10avx2 (__m256);
#else
 #define VORIN_VECTOR_GAINS 0
#endif

namespace
{
// Zero, negative and NaN levels all fail the test below and give the floor of -100 dB, so log10f
// sees only positive input.
float scalarLevelDb (float level) noexcept
{
    float levelDb = -100.0f;

    if (level > 0.0f)
    {
        levelDb = 20.0f * log10f (level);
        if (levelDb < -100.0f)
            levelDb = -100.0f;
    }

    return levelDb;
}

// The threshold is a magnitude, so 12 means -12 dB. With a ceiling of 1 the offset is 11; a level
// of 0.5 is about -6.02 dB, the gain computer gives -12 + 6.02 = -5.98, and the gain is 10^((11 -
// 5.98) / 20), about 1.78. The product, about 0.89, sits at -1 dB, the ceiling.
float scalarProcess (const float* levels, float* gains, int numSamples,
                     const GainComputerKernel::Settings& settings, float lowest) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float gainComputer = -settings.threshold - scalarLevelDb (levels[i]);
        // Written as a negated comparison so that a NaN becomes 0 as well, meaning no reduction.
        if (! (gainComputer < 0.0f))
            gainComputer = 0.0f;

        // The minimum starts from the caller's value, so it can be carried from one block to the
        // next.
        if (gainComputer < lowest)
            lowest = gainComputer;

        gains[i] = gainComputer < 0.0f ? powf (10.0f, (settings.offset + gainComputer) * 0.05f)
                                       : settings.constantGain;
    }

    return lowest;
}

#if VORIN_VECTOR_GAINS
float floatFromBits (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

double doubleFromBits (std::uint64_t bits) noexcept
{
    double value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// glibc's logf table (1/c and log c for 16 subintervals) and its polynomial,
// and the split constants of its log10f. Kept as bit patterns so nothing is
// lost to decimal rounding.
struct LogConstants
{
    // Plain arrays of doubles, because logHalf gathers from them directly by subinterval index.
    double inverseC[16];
    double logC[16];
    double ln2, a0, a1, a2;
    float log10Of2Low, inverseLn10, log10Of2High;
};

const LogConstants& logConstants() noexcept
{
    static const LogConstants constants = [] {
        static const std::uint64_t table[32] = {
            0x3ff661ec79f8f3be, 0xbfd57bf7808caade, 0x3ff571ed4aaf883d, 0xbfd2bef0a7c06ddb,
            0x3ff49539f0f010b0, 0xbfd01eae7f513a67, 0x3ff3c995b0b80385, 0xbfcb31d8a68224e9,
            0x3ff30d190c8864a5, 0xbfc6574f0ac07758, 0x3ff25e227b0b8ea0, 0xbfc1aa2bc79c8100,
            0x3ff1bb4a4a1a343f, 0xbfba4e76ce8c0e5e, 0x3ff12358f08ae5ba, 0xbfb1973c5a611ccc,
            0x3ff0953f419900a7, 0xbfa252f438e10c1e, 0x3ff0000000000000, 0x0000000000000000,
            0x3fee608cfd9a47ac, 0x3faaa5aa5df25984, 0x3feca4b31f026aa0, 0x3fbc5e53aa362eb4,
            0x3feb2036576afce6, 0x3fc526e57720db08, 0x3fe9c2d163a1aa2d, 0x3fcbc2860d224770,
            0x3fe886e6037841ed, 0x3fd1058bc8a07ee1, 0x3fe767dcf5534862, 0x3fd4043057b6ee09
        };

        LogConstants c {};
        for (int i = 0; i < 16; ++i)
        {
            // The table alternates the two values of each subinterval, 1/c at even places and log
            // c at odd ones.
            c.inverseC[i] = doubleFromBits (table[2 * i]);
            c.logC[i] = doubleFromBits (table[2 * i + 1]);
        }
        c.ln2 = doubleFromBits (0x3fe62e42fefa39ef);
        c.a0 = doubleFromBits (0xbfd00ea348b88334);
        c.a1 = doubleFromBits (0x3fd5575b0be00b6a);
        c.a2 = doubleFromBits (0xbfdffffef20a4123);
        c.log10Of2Low = floatFromBits (0x355427db);
        c.inverseLn10 = floatFromBits (0x3ede5bd9);
        c.log10Of2High = floatFromBits (0x3e9a2080);
        return c;
    }();

    return constants;
}

// logf of eight floats in [0.5, 2), as glibc computes it in double precision.
// (Its FMA and SSE2 builds agree on every float; this follows the FMA one.)
__attribute__ ((target ("avx2,fma"))) inline __m128 logHalf (__m128i iz, __m128i exponent, __m128i index,
                                                             const LogConstants& c) noexcept
{
    const __m256d z = _mm256_cvtps_pd (_mm_castsi128_ps (iz));
    const __m256d all = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    // The scale of 8 is the size of a double in bytes, and the all-ones mask loads every lane.
    const __m256d inverseC = _mm256_mask_i32gather_pd (_mm256_setzero_pd(), c.inverseC, index, all, 8);
    const __m256d logC = _mm256_mask_i32gather_pd (_mm256_setzero_pd(), c.logC, index, all, 8);

    // With c close to z, r = z/c - 1 is small, which lets a short polynomial stand for log(1 + r).
    // The full result is exponent * ln 2 + log c + log(1 + r).
    const __m256d r = _mm256_fmsub_pd (z, inverseC, _mm256_set1_pd (1.0));
    const __m256d y0 = _mm256_fmadd_pd (_mm256_cvtepi32_pd (exponent), _mm256_set1_pd (c.ln2), logC);
    const __m256d r2 = _mm256_mul_pd (r, r);
    // The grouping of these steps decides the rounding. An algebraically equal rearrangement can
    // change the last bit and make the probe in machineRunsVectorPath fail.
    __m256d y = _mm256_fmadd_pd (r, _mm256_set1_pd (c.a1), _mm256_set1_pd (c.a2));
    y = _mm256_fmadd_pd (r2, _mm256_set1_pd (c.a0), y);
    y = _mm256_fmadd_pd (r2, y, _mm256_add_pd (r, y0));
    return _mm256_cvtpd_ps (y);
}

// glibc's log10f for positive normal floats: the exponent split off, logf of
// the mantissa scaled by 1/ln 10, and log10 2 in two parts.
__attribute__ ((target ("avx2,fma"))) inline __m256 log10Vector (__m256 x, const LogConstants& c) noexcept
{
    const __m256i hx = _mm256_castps_si256 (x);
    // Unbiased exponent of x. For negative k the mantissa is scaled to [0.5, 1) and k raised by
    // one: 0.25 has k = -2 and becomes 0.5 * 2^-1, while 8 stays 1.0 * 2^3.
    const __m256i k = _mm256_sub_epi32 (_mm256_srli_epi32 (hx, 23), _mm256_set1_epi32 (127));
    const __m256i negative = _mm256_srli_epi32 (k, 31);
    const __m256i mantissa = _mm256_or_si256 (_mm256_and_si256 (hx, _mm256_set1_epi32 (0x007fffff)),
                                              _mm256_slli_epi32 (_mm256_sub_epi32 (_mm256_set1_epi32 (0x7f), negative), 23));
    const __m256 y = _mm256_cvtepi32_ps (_mm256_add_epi32 (k, negative));

    // Moves the point where the exponent steps to about 0.7, so iz ends up near 1 on either side.
    // For 0.5 the difference is negative, exponent becomes -1, iz becomes 1.0 and index 9; for 1.0
    // the exponent is 0 and iz and index are the same.
    const __m256i tmp = _mm256_sub_epi32 (mantissa, _mm256_set1_epi32 (0x3f330000));
    const __m256i index = _mm256_and_si256 (_mm256_srli_epi32 (tmp, 19), _mm256_set1_epi32 (15));
    const __m256i exponent = _mm256_srai_epi32 (tmp, 23);
    const __m256i iz = _mm256_sub_epi32 (mantissa, _mm256_and_si256 (tmp, _mm256_set1_epi32 ((int) 0xff800000u)));

    // Eight floats need two registers of doubles, so each half goes through logHalf separately and
    // is joined again below.
    const __m128 low = logHalf (_mm256_castsi256_si128 (iz), _mm256_castsi256_si128 (exponent),
                                _mm256_castsi256_si128 (index), c);
    const __m128 high = logHalf (_mm256_extracti128_si256 (iz, 1), _mm256_extracti128_si256 (exponent, 1),
                                 _mm256_extracti128_si256 (index, 1), c);
    const __m256 logOfMantissa = _mm256_set_m128 (high, low);

    // The two small terms are summed first and the large part of y * log10 2 is added last, so
    // their low bits are not lost early.
    const __m256 z = _mm256_add_ps (_mm256_mul_ps (y, _mm256_set1_ps (c.log10Of2Low)),
                                    _mm256_mul_ps (_mm256_set1_ps (c.inverseLn10), logOfMantissa));
    return _mm256_add_ps (z, _mm256_mul_ps (y, _mm256_set1_ps (c.log10Of2High)));
}

__attribute__ ((target ("avx2,fma"))) inline __m256 levelDbVector (__m256 level, const LogConstants& c) noexcept
{
    const __m256 floor = _mm256_set1_ps (-100.0f);
    // An ordered comparison, false for NaN. The logarithm runs on every lane, and the last blend
    // replaces its meaningless results for zero, negative and NaN levels with the floor.
    const __m256 positive = _mm256_cmp_ps (level, _mm256_setzero_ps(), _CMP_GT_OQ);
    __m256 levelDb = _mm256_mul_ps (_mm256_set1_ps (20.0f), log10Vector (level, c));
    // This clamp also covers subnormal levels: log10Vector does not normalise them, but its result
    // lies far below -100 dB either way.
    levelDb = _mm256_blendv_ps (levelDb, floor, _mm256_cmp_ps (levelDb, floor, _CMP_LT_OQ));
    return _mm256_blendv_ps (floor, levelDb, positive);
}

__attribute__ ((target ("avx2,fma"))) inline __m256 gainVector (__m256 level, const GainComputerKernel::Settings& settings,
                                                                const LogConstants& c, __m256& lowest) noexcept
{
    __m256 gainComputer = _mm256_sub_ps (_mm256_set1_ps (-settings.threshold), levelDbVector (level, c));
    const __m256 reduced = _mm256_cmp_ps (gainComputer, _mm256_setzero_ps(), _CMP_LT_OQ);
    // Clears the lanes without reduction to 0, matching the scalar clamp, before they enter the
    // running minimum.
    gainComputer = _mm256_and_ps (gainComputer, reduced);
    lowest = _mm256_min_ps (gainComputer, lowest);

    const __m256 constant = _mm256_set1_ps (settings.constantGain);

    // Skips the exponential when all eight samples are below the threshold; a mixed group computes
    // it for all lanes and keeps the constant where nothing was reduced.
    if (_mm256_movemask_ps (reduced) == 0)
        return constant;

    const __m256 gainDb = _mm256_add_ps (_mm256_set1_ps (settings.offset), gainComputer);
    // Sleef's exponential may differ from powf in the last bits; the startup probe compares
    // decibel levels, not gains.
    const __m256 gain = Sleef_exp10f8_u10avx2 (_mm256_mul_ps (gainDb, _mm256_set1_ps (0.05f)));
    return _mm256_blendv_ps (constant, gain, reduced);
}

// Each group is loaded before its gains are stored, so levels and gains may be the same array. For
// 19 samples the main loop handles 16 and the tail the other 3.
__attribute__ ((target ("avx2,fma"))) float vectorProcess (const float* levels, float* gains, int numSamples,
                                                           const GainComputerKernel::Settings& settings, float lowest) noexcept
{
    const auto& c = logConstants();
    __m256 lowestVector = _mm256_set1_ps (lowest);
    int i = 0;

    for (; i + 8 <= numSamples; i += 8)
        _mm256_storeu_ps (gains + i, gainVector (_mm256_loadu_ps (levels + i), settings, c, lowestVector));

    if (i < numSamples)
    {
        // The tail goes through the same lanes, so a sample's gain does not
        // depend on where the block boundaries fall.
        alignas (32) float tail[8] = {};
        const int remaining = numSamples - i;
        // Copying only the remaining samples in and out keeps reads and writes within numSamples.
        std::memcpy (tail, levels + i, sizeof (float) * (size_t) remaining);
        _mm256_store_ps (tail, gainVector (_mm256_load_ps (tail), settings, c, lowestVector));
        std::memcpy (gains + i, tail, sizeof (float) * (size_t) remaining);

        // The padding lanes see level 0, which is never reduced: they add 0.
    }

    // Each lane kept its own minimum, starting from the caller's value; this folds the eight into
    // one.
    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, lowestVector);
    for (float lane : lanes)
        if (lane < lowest)
            lowest = lane;

    return lowest;
}

// Runs the same levelDbVector as gainVector, so probing this function also tests the logarithm
// used for the gains.
__attribute__ ((target ("avx2,fma"))) void vectorLevels (const float* levels, float* decibels, int numSamples) noexcept
{
    const auto& c = logConstants();

    for (int i = 0; i < numSamples; i += 8)
    {
        alignas (32) float lanes[8] = {};
        const int count = numSamples - i < 8 ? numSamples - i : 8;
        std::memcpy (lanes, levels + i, sizeof (float) * (size_t) count);
        _mm256_store_ps (lanes, levelDbVector (_mm256_load_ps (lanes), c));
        std::memcpy (decibels + i, lanes, sizeof (float) * (size_t) count);
    }
}

bool machineRunsVectorPath() noexcept
{
    __builtin_cpu_init();
    // Has to precede the probe, which itself executes AVX2 and FMA instructions and would crash on
    // a CPU lacking them.
    if (! __builtin_cpu_supports ("avx2") || ! __builtin_cpu_supports ("fma"))
        return false;

    // The transcription must give the running C library's bits. These levels
    // are ones where glibc's log10f is not correctly rounded, so a library
    // whose log10f has changed shows itself here and keeps the scalar path.
    static const std::uint32_t probes[] = { 0x3c23d70cu, 0x3e99999bu, 0x3fd9999cu, 0x40400000u,
                                            0x41c80011u, 0x442f001cu, 0x47c35007u, 0x60ad79feu,
                                            0x3f800000u, 0x3f800001u, 0x3f7fffffu, 0x00800000u,
                                            0x7f7fffffu, 0x3f3504f3u, 0x3fb504f3u, 0x411ffffdu };
    float levels[16], vector[16];
    for (int i = 0; i < 16; ++i)
        levels[i] = floatFromBits (probes[i]);

    vectorLevels (levels, vector, 16);

    for (int i = 0; i < 16; ++i)
    {
        const float expected = scalarLevelDb (levels[i]);
        // The bits must agree, the sign of a zero included.
        if (std::memcmp (&expected, &vector[i], sizeof expected) != 0) // NOLINT(bugprone-suspicious-memory-comparison)
            return false;
    }

    return true;
}
#endif
} // namespace

GainComputerKernel::Settings GainComputerKernel::makeSettings (float threshold, float ceiling) noexcept
{
    Settings settings;
    settings.threshold = threshold;
    // The make-up gain in decibels that lifts the threshold to the ceiling: 12 and 1 give 11.
    settings.offset = threshold - ceiling;
    // The gain of every unreduced sample, computed once here instead of per sample. It equals the
    // reduced formula at zero reduction, so the gain has no jump at the threshold as long as the
    // three fields are set together.
    settings.constantGain = powf (10.0f, settings.offset * 0.05f);
    return settings;
}

bool GainComputerKernel::isVectorised() noexcept
{
#if VORIN_VECTOR_GAINS
    // The first call runs the probe; later calls only read the stored answer, so the path cannot
    // change between blocks.
    static const bool vectorised = machineRunsVectorPath();
    return vectorised;
#else
    return false;
#endif
}

// Returns the smaller of lowest and the deepest reduction found, as a value in decibels that is
// zero or negative for a block when lowest starts at 0. With no samples, lowest comes back
// unchanged.
float GainComputerKernel::process (const float* levels, float* gains, int numSamples,
                                   const Settings& settings, float lowest) noexcept
{
#if VORIN_VECTOR_GAINS
    if (isVectorised())
        return vectorProcess (levels, gains, numSamples, settings, lowest);
#endif

    return scalarProcess (levels, gains, numSamples, settings, lowest);
}

// Chooses its path by the same flag as process, so it reports the levels the gains are computed
// from.
void GainComputerKernel::levelsInDecibels (const float* levels, float* decibels, int numSamples) noexcept
{
#if VORIN_VECTOR_GAINS
    if (isVectorised())
    {
        vectorLevels (levels, decibels, numSamples);
        return;
    }
#endif

    for (int i = 0; i < numSamples; ++i)
        decibels[i] = scalarLevelDb (levels[i]);
}
