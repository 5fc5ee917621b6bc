// Times processBlock of several limiters on the same signal, side by side in
// one run: ours linked directly and through its VST3 module, juce::dsp::Limiter
// in-process, and other limiters loaded by path or URI through JUCE's plug-in
// hosting. Each is set to hold -1 dBFS. Prints medians in ns per stereo frame
// and each one's ratio to ours. Figures only: it never fails on a figure.
//
//   VorinPeerBenchmark [--passes N] [--list] [--skip-missing] [peer ...]
//
// A peer is "lv2:URI", "vst3:PATH" or "vst:PATH", optionally followed by
// "|name=value|name=value" to set parameters by name (plain values, as the
// plug-in shows them). Without peers, the Debian set below is used.
#include "OndellaAudioProcessor.h"
#include "PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int signalLength = 48000; // one second, played once per pass
const int blockSizes[] = { 512, 64 };

// The default peers, with the settings that make each hold -1 dBFS.
const char* const defaultPeers[] = {
    "lv2:http://gareus.org/oss/lv2/dpl#stereo|Input Gain=0|Threshold=-1|Release Time=0.05",
    // LSP's threshold is a linear gain (0.891251 is -1 dBFS); its boost would
    // raise the output back to 0 dBFS.
    "lv2:http://lsp-plug.in/plugins/lv2/limiter_stereo|Threshold=0.891251|Gain boost=Off",
    "lv2:urn:zamaudio:ZaMaximX2|Output Ceiling=-1|Threshold=0|Release=50",
};

// Stereo noise peaking at +6 dBFS, with a quarter of every 400 ms silent.
juce::AudioBuffer<float> makeSignal()
{
    juce::AudioBuffer<float> signal (2, signalLength);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-2.0f, 2.0f);

    for (int i = 0; i < signalLength; ++i)
    {
        const float gap = (i / 4800) % 4 == 3 ? 0.0f : 1.0f;
        signal.setSample (0, i, dist (rng) * gap);
        signal.setSample (1, i, dist (rng) * gap);
    }

    return signal;
}

struct Peer
{
    juce::String name;
    std::function<void (int blockSize)> prepare;
    std::function<void (juce::AudioBuffer<float>&)> process;
    std::function<juce::String()> applySettings; // after each preparation: some plug-ins start afresh there
    juce::String settings;
    std::vector<double> nsPerFrame[2];
    float outputPeakDb[2] {};
};

Peer peerForProcessor (const juce::String& name, std::shared_ptr<juce::AudioProcessor> processor)
{
    Peer peer;
    peer.name = name;
    auto midi = std::make_shared<juce::MidiBuffer>();

    peer.prepare = [processor] (int blockSize) {
        processor->releaseResources();
        processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    };
    peer.process = [processor, midi] (juce::AudioBuffer<float>& block) {
        midi->clear();
        processor->processBlock (block, *midi);
    };
    return peer;
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (256).equalsIgnoreCase (name))
            return parameter;

    return nullptr;
}

// Sets a hosted parameter to a plain value by its text conversion, then
// reports what the plug-in shows for it.
juce::String setPlainValue (juce::AudioProcessor& processor, const juce::String& name, const juce::String& value)
{
    auto* parameter = findParameter (processor, name);

    if (parameter == nullptr)
        return name + "=? (no such parameter)";

    parameter->setValueNotifyingHost (parameter->getValueForText (value));
    return name + "=" + parameter->getCurrentValueAsText();
}

void listParameters (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        std::printf ("    %-28s %s %s (default %s)\n", parameter->getName (256).toRawUTF8(),
                     parameter->getCurrentValueAsText().toRawUTF8(), parameter->getLabel().toRawUTF8(),
                     parameter->getText (parameter->getDefaultValue(), 32).toRawUTF8());
}

// A peer named as FORMAT:LOCATION (vst3:/path/x.vst3, lv2:URI, vst:/path/x.so).
std::unique_ptr<juce::AudioPluginInstance> loadPeer (const juce::String& identifier, juce::String& error)
{
    const auto formatName = identifier.upToFirstOccurrenceOf (":", false, false);
    const auto location = identifier.fromFirstOccurrenceOf (":", false, false);
    return PluginLoader::load (formatName, location, sampleRate, 512, error);
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// One pass: the whole signal through the peer in blocks of blockSize.
double timePass (Peer& peer, const juce::AudioBuffer<float>& signal, juce::AudioBuffer<float>& work, int blockSize,
                 float* outputPeak)
{
    work.makeCopyOf (signal, true);
    juce::ScopedNoDenormals noDenormals;
    const int blocks = signalLength / blockSize;

    const auto start = std::chrono::steady_clock::now();

    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        peer.process (block);
    }

    const auto end = std::chrono::steady_clock::now();

    if (outputPeak != nullptr)
    {
        // Past the first tenth of a second, once look-ahead and attack have settled.
        const int from = signalLength / 10, count = blocks * blockSize - from;
        *outputPeak = juce::jmax (work.getMagnitude (0, from, count), work.getMagnitude (1, from, count));
    }

    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (end - start).count() / (blocks * blockSize);
}

struct Options
{
    int passes = 15;
    bool list = false;
    bool skipMissing = false;
    juce::StringArray peers;
};

Options parseOptions (const juce::StringArray& args)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--passes" && i + 1 < args.size())
            options.passes = juce::jmax (1, args[++i].getIntValue());
        else if (args[i] == "--list")
            options.list = true;
        else if (args[i] == "--skip-missing")
            options.skipMissing = true;
        else
            options.peers.add (args[i]);
    }

    if (options.peers.isEmpty())
        for (auto* peer : defaultPeers)
            options.peers.add (peer);

    return options;
}

int run (const Options& options)
{
    // The hosting outlives every instance it made.
    std::vector<Peer> peers;

    // Ours, linked directly: threshold and ceiling 1 dB, 50 ms, linked.
    {
        auto ours = std::make_shared<OndellaAudioProcessor>();
        auto set = [&] (int index, float plain) {
            auto* parameter = ours->parameterList[(size_t) index];
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        };
        set (0, 1.0f);
        set (1, 1.0f);
        set (2, 50.0f);
        set (3, 1.0f);
        peers.push_back (peerForProcessor ("Vorin (linked in)", ours));
        peers.back().settings = "Threshold=1 Ceiling=1 Release=50 Stereo=1";
    }

    auto addHosted = [&] (const juce::String& spec, const juce::String& label) -> bool {
        auto parts = juce::StringArray::fromTokens (spec, "|", "");
        juce::String error;
        std::shared_ptr<juce::AudioPluginInstance> instance (loadPeer (parts[0], error));

        if (instance == nullptr)
        {
            std::fprintf (stderr, "%s: %s\n", parts[0].toRawUTF8(), error.toRawUTF8());
            return false;
        }

        instance->enableAllBuses();
        auto peer = peerForProcessor (label.isNotEmpty() ? label : instance->getName() + " (" + instance->getPluginDescription().pluginFormatName + ")",
                                      instance);

        peer.applySettings = [instance, parts] {
            juce::StringArray applied;
            for (int i = 1; i < parts.size(); ++i)
                applied.add (setPlainValue (*instance, parts[i].upToFirstOccurrenceOf ("=", false, false),
                                            parts[i].fromFirstOccurrenceOf ("=", false, false)));
            return applied.joinIntoString (" ");
        };
        peer.settings = peer.applySettings();

        if (options.list)
        {
            std::printf ("%s\n", peer.name.toRawUTF8());
            listParameters (*instance);
        }

        peers.push_back (std::move (peer));
        return true;
    };

    bool missing = false;

#ifdef VORIN_BENCH_VST3_BUNDLE
    missing |= ! addHosted (juce::String ("vst3:") + VORIN_BENCH_VST3_BUNDLE
                                + "|Threshold=1|Ceiling=1|Release=50|Stereo=1",
                            "Vorin (VST3)");
#endif

    for (const auto& spec : options.peers)
        missing |= ! addHosted (spec, {});

    // juce::dsp::Limiter limits at its threshold and then scales the result
    // back up to 0 dBFS, so a -1 dB gain follows it.
    {
        struct DspLimiter : public juce::AudioProcessor
        {
            juce::dsp::Limiter<float> limiter;
            const juce::String getName() const override { return "juce::dsp::Limiter"; }
            void prepareToPlay (double rate, int block) override
            {
                limiter.prepare ({ rate, (juce::uint32) block, 2 });
                limiter.setThreshold (-1.0f);
                limiter.setRelease (50.0f);
            }
            void releaseResources() override {}
            using juce::AudioProcessor::processBlock;
            void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
            {
                juce::dsp::AudioBlock<float> block (buffer);
                limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
                buffer.applyGain (0.891251f);
            }
            double getTailLengthSeconds() const override { return 0.0; }
            bool acceptsMidi() const override { return false; }
            bool producesMidi() const override { return false; }
            juce::AudioProcessorEditor* createEditor() override { return nullptr; }
            bool hasEditor() const override { return false; }
            int getNumPrograms() override { return 1; }
            int getCurrentProgram() override { return 0; }
            void setCurrentProgram (int) override {}
            const juce::String getProgramName (int) override { return {}; }
            void changeProgramName (int, const juce::String&) override {}
            void getStateInformation (juce::MemoryBlock&) override {}
            void setStateInformation (const void*, int) override {}
        };

        peers.push_back (peerForProcessor ("juce::dsp::Limiter (in)", std::make_shared<DspLimiter>()));
        peers.back().settings = "threshold -1 dB, release 50 ms, then -1 dB";
    }

    if (missing && ! options.skipMissing)
    {
        std::fprintf (stderr, "some peers could not be loaded (--skip-missing runs without them)\n");
        return 1;
    }

    const auto signal = makeSignal();
    juce::AudioBuffer<float> work (2, signalLength);

    for (int s = 0; s < 2; ++s)
    {
        const int blockSize = blockSizes[s];

        for (auto& peer : peers)
        {
            peer.prepare (blockSize);
            if (peer.applySettings)
                peer.settings = peer.applySettings();
            timePass (peer, signal, work, blockSize, nullptr); // warm-up
        }

        // Passes interleave the peers, so a slow moment of the machine falls
        // on all of them alike.
        for (int pass = 0; pass < options.passes; ++pass)
            for (auto& peer : peers)
            {
                float peak = 0.0f;
                peer.nsPerFrame[s].push_back (timePass (peer, signal, work, blockSize, &peak));
                peer.outputPeakDb[s] = juce::Decibels::gainToDecibels (peak, -200.0f);
            }
    }

    const double ours[2] = { median (peers[0].nsPerFrame[0]), median (peers[0].nsPerFrame[1]) };

    std::printf ("48 kHz stereo noise peaking at +6 dBFS with gaps; median of %d interleaved passes of 1 s each.\n\n",
                 options.passes);
    std::printf ("| limiter | ns/frame, block 512 | ns/frame, block 64 | ratio to ours (512 / 64) | output peak dBFS | settings |\n");
    std::printf ("|---|---:|---:|---:|---:|---|\n");

    for (const auto& peer : peers)
    {
        const double at512 = median (peer.nsPerFrame[0]), at64 = median (peer.nsPerFrame[1]);
        std::printf ("| %s | %.1f | %.1f | %.2f / %.2f | %.2f | %s |\n", peer.name.toRawUTF8(), at512, at64,
                     at512 / ours[0], at64 / ours[1], juce::jmax (peer.outputPeakDb[0], peer.outputPeakDb[1]),
                     peer.settings.toRawUTF8());
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const int result = run (parseOptions (args));
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
