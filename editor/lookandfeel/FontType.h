#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Home of the editor's one typeface, Montserrat Regular, compiled into the
// module. The class itself adds nothing to LookAndFeel_V4.
class FontType : public juce::LookAndFeel_V4
{
public:
    // One font for the whole process, made on the first call at JUCE's default
    // height. Callers copy it and set their own height on the copy, which
    // never reaches the shared font.
    static const juce::Font& getRegularFont();
};
