#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Copies what the screen shows in an area, as a host's user would see it:
// the window system's pixels, not a repaint of the component.
class ScreenCapture
{
public:
    static juce::Image grab (juce::Rectangle<int> screenArea);
};
