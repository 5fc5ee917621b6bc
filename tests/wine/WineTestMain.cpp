/*
 * Fills the global wineTestOptions before the tests run, because they take the format and the
 * paths from it.
 */
#include "WineTestOptions.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

// gtest's main with JUCE's message manager, this program's own options, and
// ctest's "skipped" code (77) when every test that ran was skipped.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // InitGoogleTest has already removed the flags it knows, so what is left must be an option of
    // this program.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // The format passes through here too; "VST3" has no leading slash and comes out unchanged.
        const auto value = WineTestOptions::toNativePath (arg.fromFirstOccurrenceOf ("=", false, false));

        if (arg.startsWith ("--format="))
            wineTestOptions.format = value;
        else if (arg.startsWith ("--module="))
            wineTestOptions.modulePath = value;
        else if (arg.startsWith ("--reference="))
            wineTestOptions.referencePath = value;
        else if (arg.startsWith ("--screenshot="))
            wineTestOptions.screenshotPath = value;
        else
        {
            std::cerr << "unknown option " << argv[i] << "\n";
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int result = RUN_ALL_TESTS();

    const auto& unitTest = *::testing::UnitTest::GetInstance();
    // A failure keeps its own code, and one passed test is enough to report 0.
    if (result == 0 && unitTest.skipped_test_count() > 0 && unitTest.successful_test_count() == 0)
        return 77;

    return result;
}
