#pragma once

#include <juce_core/juce_core.h>

// What the test program was asked to check, from its command line.
struct WineTestOptions
{
    juce::String format;         // "VST3" or "VST"
    juce::String modulePath;     // the module as the host opens it
    juce::String referencePath;  // written by the Linux build's VorinReferenceWriter
    juce::String screenshotPath; // where the editor test saves its picture

    // Paths from ctest are the build machine's; under Wine "/" is drive Z:.
    static juce::String toNativePath (const juce::String& path)
    {
#if JUCE_WINDOWS
        if (path.startsWithChar ('/'))
            return "Z:" + path.replaceCharacter ('/', '\\');
#endif
        return path;
    }
};

inline WineTestOptions wineTestOptions;
