/*
 * Works a hosted plug-in's editor with real pointer and keyboard input, then checks the result
 * from several sides: the instance's parameter values, the events the window recorded, the size
 * the X server reports and the pixels on the screen. The test body runs off the message thread, so
 * it reaches the window and the instance through callOnMessageThread or eventually; takeEvents has
 * its own lock and is called directly. Input returns before the plug-in has handled it, which is
 * why a step polls for its effect before checking details. The steps share one window and build on
 * the values left by the ones before.
 */
#include "DesktopUser.h"
#include "HostedPlugin.h"
#include "MessageThread.h"
#include "ParameterIndex.h"
#include "PluginWindow.h"

#include <gtest/gtest.h>

namespace
{
using namespace ParameterIndex;

// Polls `condition` on the message thread until it holds or time runs out.
template<typename Condition>
bool eventually (Condition&& condition, int timeoutMs = 5000)
{
    // The deadline is set once, and the condition is tried before the clock is read, so it runs at
    // least once even with a timeout of 0.
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;;)
    {
        if (callOnMessageThread (condition))
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (25);
    }
}

// Where a person finds the controls, at each window size.
struct Layout
{
    // Pixels, with the rectangles given as x, y, width and height from the editor's top left
    // corner.
    int width, height;
    juce::Rectangle<int> sizeButton, thresholdSlider, copyButton, stereoButton, ceilingReadout;
};

using R = juce::Rectangle<int>;
// The order matters: the size button is expected to go from each entry to the next and from the
// last back to the first, and entry 0 is the size a new editor opens with.
const Layout layouts[] {
    { 713, 780, R (659, 21, 35, 39), R (67, 148, 71, 533), R (152, 364, 42, 42), R (385, 670, 97, 51), R (199, 689, 93, 51) },
    { 855, 936, R (790, 25, 42, 46), R (81, 177, 86, 639), R (182, 436, 51, 51), R (461, 804, 116, 61), R (239, 826, 112, 61) },
    { 499, 546, R (461, 15, 24, 27), R (47, 103, 50, 373), R (106, 254, 29, 29), R (269, 469, 68, 35), R (139, 482, 65, 35) },
};

// Picks the events of one parameter by their second word: "value 3 1.000" and "begin 3" both give
// "3". The comparison is on whole words, and the order is kept.
juce::StringArray eventsOf (const juce::StringArray& events, int index)
{
    juce::StringArray result;
    for (const auto& event : events)
        if (event.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false) == juce::String (index))
            result.add (event);
    return result;
}

bool hasGesture (const juce::StringArray& events)
{
    for (const auto& event : events)
        if (event.startsWith ("begin") || event.startsWith ("end"))
            return true;
    return false;
}

::testing::AssertionResult closeTo (juce::Colour actual, juce::uint32 expected, int tolerance = 4)
{
    // Compares red, green and blue one by one and leaves alpha out.
    const juce::Colour e (expected);
    if (std::abs (actual.getRed() - e.getRed()) <= tolerance
        && std::abs (actual.getGreen() - e.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - e.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (false) << " instead of " << e.toDisplayString (false);
}

struct Format
{
    const char* name;
    const char* pathVariable;
};

// Lets GoogleTest print the parameter by its name instead of as raw bytes.
std::ostream& operator<< (std::ostream& s, const Format& f) { return s << f.name; }
} // namespace

class EditorInRealWindow : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        const auto path = HostedPlugin::modulePathFromEnvironment (GetParam().pathVariable);
        if (path.isEmpty())
            GTEST_SKIP() << GetParam().pathVariable << " names no module";

        // The window is made here, and dropped in TearDown, on the message thread, as PluginWindow
        // requires. If loading gives null, `window` stays null and the assertion below ends the
        // test before its body.
        callOnMessageThread ([&] {
            if (auto instance = HostedPlugin::load (GetParam().name, path, 48000.0, 960))
                window = std::make_unique<PluginWindow> (std::move (instance), juce::Point<int> (40, 30));
        });

        ASSERT_NE (window, nullptr);
        artefacts = juce::File (juce::SystemStats::getEnvironmentVariable ("VORIN_ARTEFACTS_DIR",
                                                                           juce::File::getCurrentWorkingDirectory().getFullPathName()));
    }

    void TearDown() override
    {
        // Also runs after a skipped or failed SetUp, when there is no window and the reset does
        // nothing.
        callOnMessageThread ([&] { window.reset(); });
    }

    float value (int index)
    {
        // Blocks until the message thread answers, so calling this on the message thread itself
        // would wait forever. That is why the conditions given to eventually read the parameter
        // directly.
        return callOnMessageThread ([&] { return HostedPlugin::ownParameters (window->getInstance())[index]->getValue(); });
    }

    // Four separate trips to the message thread, not one snapshot, so compare the result only
    // while nothing is changing the parameters.
    std::array<float, 4> values() { return { value (threshold), value (ceiling), value (release), value (stereo) }; }

    juce::Rectangle<int> editorOnScreen()
    {
        return callOnMessageThread ([&] { return window->getEditor()->getScreenBounds(); });
    }

    // A control's centre on the screen, by the layout of the current size.
    juce::Point<int> centreOf (juce::Rectangle<int> Layout::*control, const Layout& layout)
    {
        // With the editor at (40, 30), the Stereo button of the first layout, 97 x 51 at (385,
        // 670), has its centre at (433, 695) and is clicked at (473, 725).
        return editorOnScreen().getPosition() + (layout.*control).getCentre();
    }

    // The window has this size to the host, to its top-level window and to the X server.
    ::testing::AssertionResult windowIs (const Layout& layout)
    {
        const auto matches = [&] {
            auto* editor = window->getEditor();
            return editor != nullptr
                   && editor->getWidth() == layout.width && editor->getHeight() == layout.height
                   && window->getWidth() == layout.width && window->getHeight() == layout.height
                   && window->getNativeBounds().getWidth() == layout.width
                   && window->getNativeBounds().getHeight() == layout.height;
        };

        const auto sizeSeen = [&] { return window->getEditor() == nullptr ? juce::String ("no editor")
                                                                          : window->getEditor()->getBounds().toString(); };

        // A resize arrives over several messages, so the host's sizes are polled first; the X
        // server is asked once they agree.
        if (! eventually (matches))
            return ::testing::AssertionFailure() << "the host's editor is " << callOnMessageThread (sizeSeen);

        const auto id = callOnMessageThread ([&] { return window->getNativeWindowId(); });
        const auto geometry = DesktopUser::windowGeometry (id);
        if (geometry.getWidth() != layout.width || geometry.getHeight() != layout.height)
            return ::testing::AssertionFailure() << "the X server has " << geometry.toString();

        return ::testing::AssertionSuccess();
    }

    // What a person sees: the editor's background from top to bottom, the
    // same along each row. Also kept as an artefact of the run.
    void lookAt (const Layout& layout, const juce::String& moment)
    {
        // Clear of the largest window, which ends at (895, 966) when placed at (40, 30).
        DesktopUser::movePointerTo ({ 1270, 1010 });
        juce::Thread::sleep (400); // a few repaints, the meter included

        const auto name = juce::String (GetParam().name) + "-" + juce::String (layout.width) + "x"
                          + juce::String (layout.height) + "-" + moment + ".png";
        const auto picture = DesktopUser::screenshot (editorOnScreen(), artefacts.getChildFile (name));
        // A fatal failure here leaves only lookAt; the calling test goes on.
        ASSERT_TRUE (picture.isValid()) << name;
        ASSERT_EQ (picture.getWidth(), layout.width);
        ASSERT_EQ (picture.getHeight(), layout.height);

        EXPECT_TRUE (closeTo (picture.getPixelAt (2, 0), 0xff121832)) << name;
        EXPECT_TRUE (closeTo (picture.getPixelAt (2, layout.height - 1), 0xff343d7b)) << name;

        // Compares a pixel near the right edge with one near the left in the same row, at 195, 390
        // and 585 for a height of 780.
        for (auto y : { layout.height / 4, layout.height / 2, layout.height * 3 / 4 })
            EXPECT_TRUE (closeTo (picture.getPixelAt (layout.width - 6, y), picture.getPixelAt (2, y).getARGB(), 1))
                << name << " row " << y;
    }

    std::unique_ptr<PluginWindow> window;
    juce::File artefacts;
};

TEST_P (EditorInRealWindow, APersonWorksEveryControl)
{
    const auto& normal = layouts[0];
    ASSERT_TRUE (windowIs (normal));
    ASSERT_EQ (values(), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 0.0f }));
    lookAt (normal, "opened");
    // Discards what was reported while opening, so the next step sees only its own events.
    window->takeEvents();

    {
        SCOPED_TRACE ("a click on the word Stereo");
        ASSERT_TRUE (DesktopUser::click (centreOf (&Layout::stereoButton, normal)));
        ASSERT_TRUE (eventually ([&] { return HostedPlugin::ownParameters (window->getInstance())[stereo]->getValue() == 1.0f; }));
        EXPECT_EQ (eventsOf (window->takeEvents(), stereo), juce::StringArray ({ "begin 3", "value 3 1.000", "end 3" }));
        EXPECT_EQ (values(), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 1.0f }));
    }

    {
        SCOPED_TRACE ("dragging the threshold bar down by a quarter of its height");
        const auto slider = normal.thresholdSlider + editorOnScreen().getPosition();
        // Starts 100 pixels below the top of the bar, so the drag ends at 233 of 533 and stays on
        // it.
        const auto from = juce::Point<int> (slider.getCentreX(), slider.getY() + 100);
        ASSERT_TRUE (DesktopUser::drag (from, from.translated (0, 133), 7));

        // 133 of the bar's 533 pixels: a quarter of the 40 dB range.
        ASSERT_TRUE (eventually ([&] { return HostedPlugin::ownParameters (window->getInstance())[threshold]->getValue() > 0.2f; }));
        EXPECT_NEAR (value (threshold), 133.0f / 533.0f, 1.0e-4f);
        const auto events = eventsOf (window->takeEvents(), threshold);
        EXPECT_GE (events.size(), 2) << events.joinIntoString (", ");
        // Unlike the Stereo click, the drag is expected to report values with no begin or end
        // around them.
        EXPECT_FALSE (hasGesture (events)) << events.joinIntoString (", ");
        EXPECT_EQ (value (ceiling), 0.0f);
        EXPECT_EQ (value (release), 0.0f);
        EXPECT_EQ (value (stereo), 1.0f);
    }

    {
        SCOPED_TRACE ("typing 6 into the ceiling read-out");
        ASSERT_TRUE (DesktopUser::click (centreOf (&Layout::ceilingReadout, normal)));
        // Gives the read-out time to take the click before keys arrive; there is no value to poll
        // for yet.
        juce::Thread::sleep (300);
        ASSERT_TRUE (DesktopUser::type ("6"));
        ASSERT_TRUE (DesktopUser::pressKey ("Return"));

        ASSERT_TRUE (eventually ([&] { return HostedPlugin::ownParameters (window->getInstance())[ceiling]->getValue() > 0.0f; }));
        // The typed 6 is a share of the 40 dB range: 6 / 40 = 0.15.
        EXPECT_NEAR (value (ceiling), 6.0f / 40.0f, 1.0e-6f);
        EXPECT_EQ (eventsOf (window->takeEvents(), ceiling), juce::StringArray ({ "value 1 0.150" }));
        EXPECT_NEAR (value (threshold), 133.0f / 533.0f, 1.0e-4f);
    }

    {
        SCOPED_TRACE ("a click on the copy button");
        ASSERT_TRUE (DesktopUser::click (centreOf (&Layout::copyButton, normal)));
        // The ceiling stands at 0.15 from the step before and the threshold near 0.2495, so
        // passing 0.2 shows that the copy has arrived.
        ASSERT_TRUE (eventually ([&] { return HostedPlugin::ownParameters (window->getInstance())[ceiling]->getValue() > 0.2f; }));
        EXPECT_NEAR (value (ceiling), value (threshold), 1.0e-6f);

        const auto events = eventsOf (window->takeEvents(), ceiling);
        ASSERT_EQ (events.size(), 1) << events.joinIntoString (", ");
        // Events carry three decimals, so 0.2495 is recorded as 0.250 and needs the wider
        // tolerance.
        EXPECT_NEAR (events[0].fromLastOccurrenceOf (" ", false, false).getFloatValue(), value (threshold), 1.0e-3f);
        EXPECT_EQ (value (stereo), 1.0f);
    }

    const auto before = values();

    for (int step : { 1, 2, 0 })
    {
        // The entry before `step`, wrapping round: steps 1, 2, 0 start from layouts 0, 1, 2, so
        // the loop ends at the normal size again.
        const auto& current = layouts[(step + 2) % 3];
        const auto& next = layouts[step];
        SCOPED_TRACE ("a click on the size button at " + juce::String (current.width) + " x " + juce::String (current.height));

        ASSERT_TRUE (DesktopUser::click (centreOf (&Layout::sizeButton, current)));
        ASSERT_TRUE (windowIs (next));
        lookAt (next, "resized");
        EXPECT_EQ (values(), before);
    }

    {
        SCOPED_TRACE ("closing the enlarged window and opening it again");
        ASSERT_TRUE (DesktopUser::click (centreOf (&Layout::sizeButton, normal)));
        ASSERT_TRUE (windowIs (layouts[1]));

        callOnMessageThread ([&] { window->closeEditor(); });
        callOnMessageThread ([&] { window->openEditor(); });
        // The enlarged size is not expected to outlive the editor, while the parameter values,
        // held by the instance, are.
        EXPECT_TRUE (windowIs (normal));
        EXPECT_EQ (values(), before);
    }
}

// Runs the whole test once per module format, with the format's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P (Modules, EditorInRealWindow,
                          ::testing::Values (Format { "VST3", "VORIN_VST3_PATH" }, Format { "VST", "VORIN_VST2_PATH" }),
                          [] (const ::testing::TestParamInfo<Format>& format) { return std::string (format.param.name); });
