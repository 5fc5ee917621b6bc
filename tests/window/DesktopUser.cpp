/*
 * Turns each pointer, keyboard, geometry or picture request into one command line and runs it as a
 * child process. The input functions put all their steps into a single xdotool call, so a drag
 * keeps its order and its button held within one process. The calling thread blocks meanwhile, and
 * failure comes back as false, an empty rectangle or a null image.
 */
#include "DesktopUser.h"

namespace DesktopUser
{
namespace
{
bool run (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    // Reads to the end of the output before waiting, so a child that prints a lot cannot stall on
    // a full pipe.
    const auto text = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (20000))
    {
        process.kill();
        return false;
    }

    if (output != nullptr)
        *output = text;

    return process.getExitCode() == 0;
}

juce::StringArray xdotool (std::initializer_list<juce::String> arguments)
{
    juce::StringArray command { "xdotool" };
    for (const auto& argument : arguments)
        command.add (argument);
    return command;
}

void addMove (juce::StringArray& command, juce::Point<int> p)
{
    command.addArray (juce::StringArray { "mousemove", "--sync", juce::String (p.x), juce::String (p.y) });
}
} // namespace

bool click (juce::Point<int> screenPosition)
{
    auto command = xdotool ({});
    addMove (command, screenPosition);
    command.addArray (juce::StringArray { "click", "1" });
    return run (command);
}

bool drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    auto command = xdotool ({});
    addMove (command, from);
    command.addArray (juce::StringArray { "mousedown", "1", "sleep", "0.1" });

    for (int i = 1; i <= steps; ++i)
    {
        // Multiplies before dividing, so rounding to whole pixels does not add up and the last
        // step lands exactly on `to`: 133 pixels in 7 steps go 19, 38 and on to 133.
        addMove (command, from + (to - from) * i / steps);
        command.addArray (juce::StringArray { "sleep", "0.05" });
    }

    command.addArray (juce::StringArray { "mouseup", "1" });
    return run (command);
}

bool type (const juce::String& text)
{
    return run (xdotool ({ "type", "--delay", "60", text }));
}

bool pressKey (const juce::String& keyName)
{
    return run (xdotool ({ "key", keyName }));
}

bool movePointerTo (juce::Point<int> screenPosition)
{
    auto command = xdotool ({});
    addMove (command, screenPosition);
    return run (command);
}

juce::Rectangle<int> windowGeometry (const juce::String& windowId)
{
    juce::String output;
    if (! run (xdotool ({ "getwindowgeometry", "--shell", windowId }), &output))
        return {};

    // The reply is lines such as WIDTH=713; a name that is absent reads as 0.
    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.contains ("="))
            values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

    return { values["X"].getIntValue(), values["Y"].getIntValue(),
             values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
}

juce::Image screenshot (juce::Rectangle<int> area, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    // 713 x 780 at (40, 30) becomes "713x780+40+30".
    const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                      + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY());

    if (! run ({ "import", "-window", "root", "-crop", crop, "+repage", file.getFullPathName() }))
        return {};

    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace DesktopUser
