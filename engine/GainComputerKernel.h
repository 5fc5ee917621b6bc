#pragma once

// The gain computer's level-to-gain arithmetic over a run of samples that
// share one threshold and ceiling. Two ways to the same numbers:
// - scalar: log10f and powf of the C library, sample by sample;
// - vectorised (x86-64 with AVX2 and FMA, glibc, built with SLEEF): a vector
//   transcription of glibc's log10f that gives its bits exactly, and SLEEF's
//   exp10f (documented 1.0-ulp bound) for the gain of reduced samples.
// Samples without reduction take the precomputed constant gain either way, so
// they come out bit for bit as the scalar arithmetic gives them.
class GainComputerKernel
{
public:
    struct Settings
    {
        float threshold = 0.0f;    // T, dB magnitude
        float offset = 0.0f;       // T - C
        float constantGain = 1.0f; // powf (10, (T - C) * 0.05): the gain while nothing is reduced
    };

    static Settings makeSettings (float threshold, float ceiling) noexcept;

    // True when process() runs the vectorised arithmetic on this machine.
    // Decided once, on first use; call it off the audio thread first.
    static bool isVectorised() noexcept;

    // Writes the linear gain of each level into gains and returns the lower
    // of `lowest` and every gain-computer output (dB, 0 or negative).
    static float process (const float* levels, float* gains, int numSamples,
                          const Settings& settings, float lowest) noexcept;

    // The level in dB as the gain computer forms it (20 log10, floored at
    // -100), by whichever arithmetic process() uses.
    static void levelsInDecibels (const float* levels, float* decibels, int numSamples) noexcept;
};
