#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The editor's fifteen pictures as code: each one's file name, pixel size
// and painting, so that they are redrawn and reviewed here rather than in an
// image editor.
class Artwork
{
public:
    struct Picture
    {
        juce::String fileName;
        int width;
        int height;
        std::function<void (juce::Graphics&)> paint;
    };

    static const std::vector<Picture>& pictures();

    // A transparent ARGB image of the picture's size with the picture painted.
    static juce::Image render (const Picture&);

    // The colours that the pictures share.
    static const juce::Colour violetBlue;
    static const juce::Colour lightBlue;
};
