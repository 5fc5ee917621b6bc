// The fuzz targets' seed inputs are blocks and texts that the engine really
// produces. They are committed under tests/fuzz/corpus; this test checks that
// they still match what the engine makes, and writes them anew when
// VORIN_WRITE_FUZZ_SEEDS=1 is set.
#include "ProcessorFixture.h"

#include <vector>

namespace
{
struct Seed
{
    juce::String corpus;
    juce::String name;
    juce::MemoryBlock bytes;
};

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

std::vector<Seed> makeSeeds()
{
    std::vector<Seed> seeds;

    const float settings[][4] = {
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 0.3f, 0.025f, 0.25f, 1.0f },
        { 1.0f, 1.0f, 1.0f, 1.0f },
        { 0.123456789f, 0.987654321f, 1.0e-7f, 0.0f },
        { 0.5f, 0.75f, 0.0625f, 1.0f },
    };

    int index = 0;
    for (const auto& setting : settings)
    {
        OndellaAudioProcessor processor;
        for (size_t i = 0; i < 4; ++i)
            processor.parameterList[i]->setValueNotifyingHost (setting[i]);

        juce::MemoryBlock block;
        processor.getStateInformation (block);
        seeds.push_back ({ "state", "saved-" + juce::String (index++), block });
    }

    // The texts a host shows for each parameter, which it may hand back.
    OndellaAudioProcessor processor;
    for (auto* parameter : processor.parameterList)
        for (float value : { 0.0f, 0.3f, 0.5f, 1.0f })
            seeds.push_back ({ "parameter-text",
                               parameter->paramID + "-" + juce::String (value, 1),
                               bytesOf (parameter->getText (value, 100)) });

    // What the read-outs show, and what users type into them.
    const char* typed[] = { "-12.5 dB", "0.0 dB", "25.0 ms", "200.0 ms", "20,5", "-20", "1e-5", "1234567", "0.0000001", "150.00 ms" };
    int typedIndex = 0;
    for (auto* text : typed)
        seeds.push_back ({ "readout-text", "typed-" + juce::String (typedIndex++), bytesOf (text) });

    return seeds;
}
} // namespace

TEST (SeedCorpusTest, CommittedSeedsAreWhatTheEngineProduces)
{
    const juce::File corpus (VORIN_FUZZ_CORPUS_DIR);
    const bool write = juce::SystemStats::getEnvironmentVariable ("VORIN_WRITE_FUZZ_SEEDS", {}) == "1";

    for (const auto& seed : makeSeeds())
    {
        const auto file = corpus.getChildFile (seed.corpus).getChildFile (seed.name);

        if (write)
        {
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithData (seed.bytes.getData(), seed.bytes.getSize())) << file.getFullPathName();
            continue;
        }

        juce::MemoryBlock committed;
        ASSERT_TRUE (file.loadFileAsData (committed)) << file.getFullPathName() << " is missing; run with VORIN_WRITE_FUZZ_SEEDS=1";
        EXPECT_TRUE (committed == seed.bytes) << file.getFullPathName() << " differs from what the engine makes now";
    }
}
