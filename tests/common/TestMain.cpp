#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Parameters, state and plug-in hosting all expect JUCE's message manager.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
