// What an open plug-in editor costs the host's message thread, in a real
// window under X: each module's editor (ours as VST3 and VST2, and peers) in
// a top-level window of a JUCE host, with audio running through the instance
// on a thread of its own, in silence, a steady reduction, a moving reduction,
// and the same with the window unmapped as Ardour hides plug-in windows.
// Prints a Markdown table. Figures only: nothing here fails on a figure.
//
//   VorinEditorBenchmark [--seconds N] [--settle N] [label-substring ...]
//
// Run it under an X server: scripts/bench does so through xvfb-run.
#include "HostAudioThread.h"
#include "HostWindow.h"
#include "MessageThread.h"
#include "PluginLoader.h"
#include "ThreadCpuClock.h"
#include "WindowDrawCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
// The name has to match the parameter's own name exactly, case included; a mismatch shows up as
// "name=?" in the settings row.
struct Setting
{
    const char* name;
    float value; // as the plug-in shows it
};

// One plug-in to measure. The label heads its table rows and is what the command line's filters
// are matched against.
struct Subject
{
    const char* label;
    const char* format;
    juce::String path;
    std::vector<Setting> settings; // threshold above the ceiling
};

std::vector<Subject> defaultSubjects()
{
    return {
        { "Vorin (VST3)", "VST3", VORIN_BENCH_VST3_BUNDLE, { { "Threshold", 3.0f }, { "Ceiling", 6.0f } } },
        { "Vorin (VST2)", "VST", VORIN_BENCH_VST2_MODULE, { { "Threshold", 3.0f }, { "Ceiling", 6.0f } } },
        { "ZaMaximX2 (VST3)", "VST3", "/usr/lib/vst3/ZaMaximX2.vst3", { { "Threshold", -3.0f }, { "Output Ceiling", -6.0f } } },
        { "LSP Limiter Stereo (VST2)", "VST", "/usr/lib/vst/lsp-plugins/limiter-stereo.so", { { "th", -6.0f } } },
    };
}

void sleepFor (double seconds)
{
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
}

std::unique_ptr<juce::AudioPluginInstance> load (const Subject& subject, juce::String& error)
{
    return PluginLoader::load (subject.format, subject.path, HostAudioThread::sampleRate, HostAudioThread::blockSize, error);
}

// Strips units before parsing, so "-6.0 dB" reads as -6. A text with no digits reads as 0.
float shownValue (juce::AudioProcessorParameter& p)
{
    return p.getCurrentValueAsText().retainCharacters ("+-.0123456789").getFloatValue();
}

// By the value the plug-in shows: its own text conversion where the format
// passes one on, else a search over the normalised range (the shown value
// rising or falling with it).
juce::String apply (juce::AudioPluginInstance& instance, const Setting& setting)
{
    juce::AudioProcessorParameter* parameter = nullptr;

    // The loop runs to the end, so of several parameters with the same name the last one is set.
    for (auto* p : instance.getParameters())
        if (p->getName (64) == setting.name)
            parameter = p;

    if (parameter == nullptr)
        return juce::String (setting.name) + "=?";

    parameter->setValueNotifyingHost (parameter->getValueForText (juce::String (setting.value)));

    // The text conversion counts as obeyed when the shown value lands within 0.05 of the target,
    // in the plug-in's own units; otherwise the search below takes over.
    if (std::abs (shownValue (*parameter) - setting.value) > 0.05f)
    {
        // Both ends are probed because a parameter may show smaller values as its normalised
        // position grows, which would turn the search round.
        parameter->setValueNotifyingHost (0.0f);
        const auto atZero = shownValue (*parameter);
        parameter->setValueNotifyingHost (1.0f);
        const bool rising = shownValue (*parameter) > atZero;
        float low = 0.0f, high = 1.0f;

        // Thirty halvings shrink the interval to about a billionth of the range. The parameter is
        // left at the last middle tried.
        for (int i = 0; i < 30; ++i)
        {
            const auto middle = 0.5f * (low + high);
            // Keeps the half that holds the target. With a shown range of -20 to 0 and a target of
            // -6, 0.5 shows -10, so low becomes 0.5; then 0.75 shows -5, so high becomes 0.75.
            parameter->setValueNotifyingHost (middle);
            ((shownValue (*parameter) < setting.value) == rising ? low : high) = middle;
        }
    }

    return juce::String (setting.name) + "=" + parameter->getCurrentValueAsText();
}

// Running totals in seconds; only the difference between two readings is used.
struct Clocks
{
    double message, process, audio, counter, wall;
};

struct Figures
{
    double messagePercent, otherPercent, drawsPerSecond;
};

// Works from the benchmark's own thread. Calls on the instance and its window are handed to the
// message thread, while the waiting is done here, which leaves that thread free to repaint as it
// would in a host.
class Runner
{
public:
    Runner (ThreadCpuClock messageClockToUse, double secondsToMeasure, double secondsToSettle)
        : messageClock (messageClockToUse), seconds (secondsToMeasure), settle (secondsToSettle)
    {
    }

    // Measures with the editor closed, then open, then hidden, all on one instance. A plug-in that
    // can't be loaded gets a row saying so, and the run moves on to the next.
    void run (const Subject& subject)
    {
        juce::String error;
        auto instance = callOnMessageThread ([&] { return load (subject, error); });

        if (instance == nullptr)
        {
            std::printf ("| %s | not loaded: %s | | | |\n", subject.label, error.toRawUTF8());
            std::fflush (stdout);
            return;
        }

        juce::StringArray applied;
        callOnMessageThread ([&] {
            instance->enableAllBuses();
            instance->setPlayConfigDetails (2, 2, HostAudioThread::sampleRate, HostAudioThread::blockSize);
            instance->prepareToPlay (HostAudioThread::sampleRate, HostAudioThread::blockSize);

            // Settings come after prepareToPlay, so a plug-in that resets itself there still ends
            // up with them.
            for (const auto& setting : subject.settings)
                applied.add (apply (*instance, setting));
        });

        {
            // This scope ends the audio thread: its destructor joins it, so no processBlock call
            // can overlap the releaseResources further down.
            HostAudioThread audio (*instance);
            auto window = callOnMessageThread ([&] { return std::make_unique<HostWindow> (*instance, juce::Point<int> (40, 30)); });
            const auto topLevel = callOnMessageThread ([&] { return window->getNativeWindow(); });

            audio.play (HostAudioThread::Signal::noiseBursts);
            // The baseline: the same signal as the last open state, so the difference between the
            // two rows is what the editor adds.
            report (subject, "editor closed, moving reduction", measure (audio));

            callOnMessageThread ([&] { window->openEditor(); });
            // Gives the editor time to create its native windows before the counter looks for them
            // below the top-level one.
            sleepFor (1.0);
            counter.watchWindowsBelow (topLevel);

            const struct
            {
                HostAudioThread::Signal signal;
                const char* name;
            } states[] = {
                { HostAudioThread::Signal::silence, "silence" },
                { HostAudioThread::Signal::sine, "steady reduction" },
                { HostAudioThread::Signal::noiseBursts, "moving reduction" },
            };

            for (const auto& state : states)
            {
                audio.play (state.signal);
                report (subject, juce::String ("open, ") + state.name, measure (audio));
            }

            // Only the native window is unmapped. The editor still exists, so these rows show
            // whether it goes on working while nobody can see it.
            counter.unmap (topLevel);

            for (const auto& state : states)
            {
                audio.play (state.signal);
                report (subject, juce::String ("hidden, ") + state.name, measure (audio));
            }

            counter.map (topLevel);
            sleepFor (0.5);
            // The window deletes the editor, which must happen before the instance it belongs to
            // is destroyed.
            callOnMessageThread ([&] { window.reset(); });
        }

        std::printf ("|   | settings: %s | | | |\n", applied.joinIntoString (", ").toRawUTF8());
        std::fflush (stdout);

        callOnMessageThread ([&] {
            instance->releaseResources();
            instance.reset();
        });
    }

private:
    Clocks now (const HostAudioThread& audio) const
    {
        return { messageClock.seconds(), ThreadCpuClock::processSeconds(), audio.cpuSeconds(), counter.cpuSeconds(),
                 std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count() };
    }

    // Settling falls outside the measured span, so leftovers of the previous state aren't counted.
    Figures measure (const HostAudioThread& audio)
    {
        sleepFor (settle);
        const auto before = now (audio);
        const auto drawsBefore = counter.draws();
        sleepFor (seconds);
        const auto after = now (audio);
        const auto draws = counter.draws() - drawsBefore;

        const auto wall = after.wall - before.wall;
        const auto message = after.message - before.message;
        // What remains of the process once the known threads are taken out, such as threads the
        // plug-in started. Over 5 s, with 1.0 s for the process, 0.3 message, 0.5 audio and 0.05
        // counter, 0.15 s is left: 6% message, 3% others.
        const auto others = (after.process - before.process) - message - (after.audio - before.audio)
                            - (after.counter - before.counter);

        return { 100.0 * message / wall, 100.0 * others / wall, (double) draws / wall };
    }

    void report (const Subject& subject, const juce::String& state, const Figures& f)
    {
        std::printf ("| %s | %s | %.2f | %.2f | %s |\n", subject.label, state.toRawUTF8(), f.messagePercent,
                     f.otherPercent, counter.isAvailable() ? juce::String (f.drawsPerSecond, 1).toRawUTF8() : "n/a");
        std::fflush (stdout);
    }

    ThreadCpuClock messageClock;
    double seconds, settle;
    WindowDrawCounter counter;
};

// initialise starts the worker and returns, so the message loop can serve the worker's calls; the
// worker asks for the quit when done.
class EditorBenchmarkApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "VorinEditorBenchmark"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // The draw counter's connections live on other threads than JUCE's.
        XInitThreads();

        double seconds = 5.0, settle = 2.0;
        juce::StringArray filters;
        const auto arguments = getCommandLineParameterArray();

        // An option without a value after it is taken as a label filter, like any other word.
        for (int i = 0; i < arguments.size(); ++i)
        {
            if (arguments[i] == "--seconds" && i + 1 < arguments.size())
                seconds = arguments[++i].getDoubleValue();
            else if (arguments[i] == "--settle" && i + 1 < arguments.size())
                settle = arguments[++i].getDoubleValue();
            else
                filters.add (arguments[i]);
        }

        // Must be taken here, on the message thread; inside the lambda it would be the worker's
        // clock.
        const auto messageClock = ThreadCpuClock::ofCallingThread();

        // Captures by value, since initialise returns while the worker is still running. The inner
        // braces destroy the Runner, and its draw counter with it, before the quit is posted.
        worker = std::thread ([=] {
            {
                Runner runner (messageClock, seconds, settle);

                std::printf ("Message thread CPU (%% of one core) and draws into the plug-in's windows per second; "
                             "%.0f s after %.0f s to settle; 48 kHz, blocks of %d.\n\n",
                             seconds, settle, HostAudioThread::blockSize);
                std::printf ("| plug-in | state | message thread %% | other threads %% | draws/s |\n|---|---|---:|---:|---:|\n");

                for (const auto& subject : defaultSubjects())
                {
                    bool wanted = filters.isEmpty();
                    for (const auto& filter : filters)
                        wanted = wanted || juce::String (subject.label).containsIgnoreCase (filter);

                    if (wanted)
                        runner.run (subject);
                }
            }

            juce::MessageManager::callAsync ([] { quit(); });
        });
    }

    void shutdown() override
    {
        // Destroying a std::thread that is still joinable would terminate the program.
        if (worker.joinable())
            worker.join();
    }

    // Requests to quit are ignored, so a run ends when its table is complete.
    void systemRequestedQuit() override {}

private:
    std::thread worker;
};
} // namespace

START_JUCE_APPLICATION (EditorBenchmarkApplication)
