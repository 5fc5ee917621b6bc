/*
 * Runs each module named on the command line through ModuleProbe and gathers the results in one
 * ValueTree. The input signal sits at the root, with one Reference child per module. The file is
 * touched only after the last module is done, so a module that fails to load ends the program with
 * code 1 and leaves an earlier reference in place.
 */
#include "ModuleProbe.h"
#include "TestSignal.h"

#include <iostream>

// Records what the Linux modules make of the shared test signal: the module
// description, each rendering and a saved state, for the Windows modules'
// tests under Wine to compare against.
//
//   VorinReferenceWriter OUTPUT FORMAT=MODULE...
int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: VorinReferenceWriter OUTPUT FORMAT=MODULE...\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto input = TestSignal::programme();

    juce::ValueTree reference ("VorinReference");
    reference.setProperty ("channels", input.getNumChannels(), nullptr)
        .setProperty ("input", ModuleProbe::toMemory (input), nullptr);

    for (int arg = 2; arg < argc; ++arg)
    {
        const juce::String module (argv[arg]);
        // Splits at the first equals sign only, so the path may contain others; without one the
        // path is empty.
        const auto format = module.upToFirstOccurrenceOf ("=", false, false);
        const auto path = module.fromFirstOccurrenceOf ("=", false, false);

        // Each step gets its own instance, destroyed at the end of the statement using it, so
        // parameters set for one rendering cannot carry over into the next.
        auto fresh = [&] (double sampleRate, int blockSize) {
            juce::String error;
            auto instance = ModuleProbe::createInstance (format, path, sampleRate, blockSize, error);

            if (instance == nullptr)
            {
                std::cerr << "VorinReferenceWriter: " << error << "\n";
                std::exit (1);
            }

            return instance;
        };

        juce::ValueTree entry ("Reference");
        entry.setProperty ("format", format, nullptr);
        entry.appendChild (ModuleProbe::describe (*fresh (48000.0, 512)), nullptr);
        entry.setProperty ("state", ModuleProbe::saveState (*fresh (48000.0, 256), ModuleProbe::stateParameters), nullptr);

        for (const auto& renderCase : ModuleProbe::renderCases())
        {
            const auto output = ModuleProbe::render (*fresh (renderCase.sampleRate, renderCase.blockSize), renderCase, input);

            juce::ValueTree rendering ("Render");
            // The tests look this name up among all children of the entry. The Module child has a
            // name too, so a case must not share the plug-in's name.
            rendering.setProperty ("name", renderCase.name, nullptr)
                .setProperty ("samples", ModuleProbe::toMemory (output), nullptr);
            entry.appendChild (rendering, nullptr);
        }

        reference.appendChild (entry, nullptr);
        std::cout << "VorinReferenceWriter: " << format << " " << path << "\n";
    }

    juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // FileOutputStream appends to an existing file, so the old one has to go first.
    output.deleteFile();
    juce::FileOutputStream stream (output);

    if (! stream.openedOk())
    {
        std::cerr << "VorinReferenceWriter: cannot write " << argv[1] << "\n";
        return 1;
    }

    reference.writeToStream (stream);
    return 0;
}
