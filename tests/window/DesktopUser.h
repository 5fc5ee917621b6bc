#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// A person at the X display: real pointer and keyboard input through the
// XTEST extension (xdotool), and eyes in the form of screenshots
// (ImageMagick's import). Any thread; each call returns when the X server
// has taken the input, not when the application has handled it.
namespace DesktopUser
{
bool click (juce::Point<int> screenPosition);

// Press at `from`, move to `to` in `steps` even moves, release there.
bool drag (juce::Point<int> from, juce::Point<int> to, int steps);

bool type (const juce::String& text);
bool pressKey (const juce::String& keyName);

// Moves the pointer out of the way, so no hover or press shows in a picture.
bool movePointerTo (juce::Point<int> screenPosition);

// The window's position and size on the screen as the X server has them.
juce::Rectangle<int> windowGeometry (const juce::String& windowId);

// What the screen shows inside `area`, saved as a PNG file and loaded back.
juce::Image screenshot (juce::Rectangle<int> area, const juce::File& file);
} // namespace DesktopUser
