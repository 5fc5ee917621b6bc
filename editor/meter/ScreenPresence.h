#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether a component's window is known to be off the screen. Hosts hide a
// plug-in's window by unmapping their own window around it and tell the
// plug-in nothing; JUCE still counts the editor as showing and would paint
// it for nobody. Only the window system can say.
class ScreenPresence
{
public:
    // True only when the window system says the component's native window
    // cannot be seen (an ancestor window is unmapped); false when it can be
    // seen or nobody can tell (no native window, other platforms).
    static bool isKnownHidden (const juce::Component& component);
};
