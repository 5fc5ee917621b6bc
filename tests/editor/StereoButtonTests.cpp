/*
 * Presses and releases the button through its mouse handlers and checks the recorded host events,
 * the parameter's value and the painted image. In toggle mode a press opens a gesture and shows
 * its own picture, and the release writes the opposite value and closes the gesture; in momentary
 * mode both press and release write, and the button is filled with a plain colour. The event
 * strings give the action, the parameter index and, for values, three decimals. A HostRecorder
 * sees only what happens after it is created, so it is placed after the set-up.
 */
#include "BinaryData.h"
#include "CorvaneButtonComponent.h"
#include "EditorTestSupport.h"

using namespace EditorTest;

namespace
{
enum class Picture
{
    off,
    on,
    pressed
};

juce::Image pictureAt (Picture picture, int w, int h)
{
    // The data and its size are picked by the same conditions and must stay in step, as the
    // decoder reads that many bytes from the data.
    const auto* data = picture == Picture::off  ? BinaryData::stereo_off_png
                       : picture == Picture::on ? BinaryData::stereo_on_png
                                                : BinaryData::stereo_pressed_png;
    const auto size = picture == Picture::off  ? BinaryData::stereo_off_pngSize
                      : picture == Picture::on ? BinaryData::stereo_on_pngSize
                                               : BinaryData::stereo_pressed_pngSize;

    // Cleared at creation, since the pictures have transparent corners and whatever was there
    // would show through into the comparison.
    juce::Image image (juce::Image::ARGB, w, h, true);
    RecordingRenderer renderer (image);
    juce::Graphics g (renderer);
    juce::Drawable::createFromImageData (data, (size_t) size)
        ->drawWithin (g, { 0.0f, 0.0f, (float) w, (float) h }, juce::RectanglePlacement::fillDestination, 1.0f);
    return image;
}

::testing::AssertionResult shows (juce::Component& button, Picture picture)
{
    if (sameImages (Rendering (button).image, pictureAt (picture, button.getWidth(), button.getHeight())))
        return ::testing::AssertionSuccess();

    // Reached only on a mismatch, to name the picture shown instead: 0 is off, 1 on, 2 pressed.
    for (auto other : { Picture::off, Picture::on, Picture::pressed })
        if (sameImages (Rendering (button).image, pictureAt (other, button.getWidth(), button.getHeight())))
            return ::testing::AssertionFailure() << "shows picture " << (int) other << " instead of " << (int) picture;

    return ::testing::AssertionFailure() << "shows none of the three pictures";
}

juce::Colour filledWith (juce::Component& button)
{
    Rendering rendering (button);
    const auto corner = rendering.image.getPixelAt (0, 0);
    // Two opposite corners and the middle stand for the whole area: (0, 0), (127, 66) and (64, 33)
    // at the test size.
    EXPECT_EQ (rendering.image.getPixelAt (button.getWidth() - 1, button.getHeight() - 1), corner);
    EXPECT_EQ (rendering.image.getPixelAt (button.getWidth() / 2, button.getHeight() / 2), corner);
    return corner;
}
} // namespace

struct StereoButtonTest : public ProcessorTest
{
    std::unique_ptr<CorvaneButtonComponent> makeButton (bool mode,
                                                        std::function<void()> onRelease = {},
                                                        std::function<void()> onPress = {},
                                                        int index = stereo)
    {
        // The release handler comes before the press handler, so makeButton (true, count) replaces
        // the release. An empty function leaves the button's own behaviour in place.
        auto button = std::make_unique<CorvaneButtonComponent> (parameter (index), mode, onRelease, onPress);
        button->setSize (128, 67);
        return button;
    }

    void press (juce::Component& b, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        b.mouseDown (mouseAt (b, { 64.0f, 30.0f }, mods));
    }

    void release (juce::Component& b, juce::Point<float> where = { 64.0f, 30.0f },
                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        b.mouseUp (mouseAt (b, where, mods));
    }
};

TEST_F (StereoButtonTest, ThePicturesCanBeToldApart)
{
    EXPECT_FALSE (sameImages (pictureAt (Picture::off, 128, 67), pictureAt (Picture::on, 128, 67)));
    EXPECT_FALSE (sameImages (pictureAt (Picture::off, 128, 67), pictureAt (Picture::pressed, 128, 67)));
    EXPECT_FALSE (sameImages (pictureAt (Picture::on, 128, 67), pictureAt (Picture::pressed, 128, 67)));
}

TEST_F (StereoButtonTest, ToggleModeFromOffAndBackOn)
{
    auto button = makeButton (true);
    HostRecorder host (processor);
    EXPECT_TRUE (shows (*button, Picture::off));

    press (*button);
    // The press has opened the gesture without writing a value, so the pressed picture does not
    // come from the parameter, which is still 0.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 3" }));
    EXPECT_EQ (parameter (stereo)->getValue(), 0.0f);
    EXPECT_TRUE (shows (*button, Picture::pressed));

    // The value changes inside the open gesture, just before it ends.
    release (*button);
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 3", "value 3 1.000", "end 3" }));
    EXPECT_EQ (parameter (stereo)->getValue(), 1.0f);
    EXPECT_TRUE (shows (*button, Picture::on));

    press (*button);
    release (*button);
    EXPECT_EQ (parameter (stereo)->getValue(), 0.0f);
    EXPECT_TRUE (shows (*button, Picture::off));
    EXPECT_EQ (host.events.size(), 6);
    EXPECT_EQ (host.events[4], "value 3 0.000");
}

TEST_F (StereoButtonTest, EveryPressAndReleaseTogglesOnceWhereverAndWhicheverButton)
{
    auto button = makeButton (true);

    // Released outside the button, with the right mouse button.
    press (*button, juce::ModifierKeys::rightButtonModifier);
    release (*button, { -40.0f, 300.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (parameter (stereo)->getValue(), 1.0f);

    // A double click is two pairs: two toggles.
    for (int i = 0; i < 2; ++i)
    {
        press (*button);
        release (*button);
    }
    // The right-button release left 1, so the two toggles go to 0 and back to 1.
    EXPECT_EQ (parameter (stereo)->getValue(), 1.0f);
    EXPECT_TRUE (shows (*button, Picture::on));
}

TEST_F (StereoButtonTest, AutomationRepaintsWithoutTouchingThePress)
{
    auto button = makeButton (true);
    auto& repaints = RepaintCounter::install (*button);

    parameter (stereo)->setValueNotifyingHost (1.0f);
    EXPECT_EQ (repaints.count, 1);
    EXPECT_TRUE (shows (*button, Picture::on));

    press (*button);
    parameter (stereo)->setValueNotifyingHost (0.0f);
    EXPECT_TRUE (shows (*button, Picture::pressed));

    release (*button);
    // The toggle starts from the value at release, 0, not from the 1 that was there at the press;
    // that one would end at 0.
    EXPECT_EQ (parameter (stereo)->getValue(), 1.0f);
    EXPECT_TRUE (shows (*button, Picture::on));
}

TEST_F (StereoButtonTest, AValueBetweenZeroAndOneShowsOnAndTogglesToZero)
{
    parameter (threshold)->setValueNotifyingHost (0.5f);
    auto button = makeButton (true, {}, {}, threshold);
    EXPECT_TRUE (shows (*button, Picture::on));

    press (*button);
    release (*button);
    // The new value is not 1 - value, which would leave 0.5 where it is: off is written as exactly
    // 0.
    EXPECT_EQ (parameter (threshold)->getValue(), 0.0f);
    EXPECT_TRUE (shows (*button, Picture::off));
}

TEST_F (StereoButtonTest, MomentaryModeFlipsAtPressAndBackAtReleaseInColour)
{
    auto button = makeButton (false);
    HostRecorder host (processor);
    EXPECT_EQ (filledWith (*button), juce::Colour (0xffff0000));

    press (*button);
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 3", "value 3 1.000" }));
    EXPECT_EQ (filledWith (*button), juce::Colour (0xff008000));

    release (*button);
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 3", "value 3 1.000", "value 3 0.000", "end 3" }));
    EXPECT_EQ (filledWith (*button), juce::Colour (0xffff0000));
}

TEST_F (StereoButtonTest, AHandlerPassedInReplacesOnlyItsOwnEvent)
{
    // Counts on through the three blocks, hence 1, 2 and 3. It is declared before the buttons,
    // whose handlers refer to it.
    int calls = 0;
    const auto count = [&calls] { ++calls; };

    {
        // Own release: the press is still the toggle mode's own.
        auto button = makeButton (true, count);
        HostRecorder host (processor);
        press (*button);
        EXPECT_TRUE (shows (*button, Picture::pressed));
        release (*button);
        EXPECT_EQ (calls, 1);
        // The handler passed in takes over the whole release, including the value and the end of
        // the gesture, so neither appears.
        EXPECT_EQ (host.events, juce::StringArray ({ "begin 3" }));
        EXPECT_EQ (parameter (stereo)->getValue(), 0.0f);
    }
    {
        // Own press: the release still toggles and ends a gesture.
        auto button = makeButton (true, {}, count);
        HostRecorder host (processor);
        press (*button);
        EXPECT_EQ (calls, 2);
        EXPECT_TRUE (host.events.isEmpty());
        EXPECT_TRUE (shows (*button, Picture::off));
        release (*button);
        EXPECT_EQ (host.events, juce::StringArray ({ "value 3 1.000", "end 3" }));
    }
    {
        // Momentary mode keeps its own press beside a release passed in.
        parameter (stereo)->setValueNotifyingHost (0.0f);
        // The block above left the value at 1. The reset comes before the recorder, so it is not
        // among the events and the press flips 0 to 1.
        auto button = makeButton (false, count);
        HostRecorder host (processor);
        press (*button);
        release (*button);
        EXPECT_EQ (calls, 3);
        // No 0.000 and no end: writing back and closing the gesture belong to the release that was
        // replaced.
        EXPECT_EQ (host.events, juce::StringArray ({ "begin 3", "value 3 1.000" }));
    }
}
