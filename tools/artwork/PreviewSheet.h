#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A review sheet of the artwork on the editor's gradient: at the left the
// pictures where the 713 x 780 editor puts them, with bars and texts
// standing in for its controls; at the right every picture at 1:1, each
// button in all its states.
class PreviewSheet
{
public:
    using ImageSource = std::function<juce::Image (const juce::String& fileName)>;

    static juce::Image render (const ImageSource&);
};
