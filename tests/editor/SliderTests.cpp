/*
 * Checks the editor's two sliders at a fixed size by setting parameters or sending mouse events,
 * then painting the component and reading the bar back from the recorded fills. The bar's height
 * stands for the normalised value, from 30 to 342 px on the hanging slider and from 38 to 342 px
 * on the rising one, so the way from parameter to paint and from drag to parameter can both be
 * checked in numbers. Painting the rising slider also writes log lines, so tests that paint it
 * create a LogCapture first.
 */
#include "CorvaneReleaseSlider.h"
#include "CorvaneSlider.h"
#include "EditorTestSupport.h"

#include <thread>

using namespace EditorTest;

namespace
{
const juce::Colour barColour (0xff666eff);

// The bar: the one shape each slider fills in its bar colour.
template<typename Slider>
RecordingRenderer::PathFill paintedBar (Slider& slider)
{
    Rendering rendering (slider);
    std::vector<RecordingRenderer::PathFill> bars;

    for (auto& fill : rendering.renderer.paths)
        if (fill.colour == barColour)
            bars.push_back (fill);

    // EXPECT rather than ASSERT, since ASSERT needs a void function. With no bar found an empty
    // fill is returned, as front() must not be called on an empty vector.
    EXPECT_EQ (bars.size(), 1u);
    return bars.empty() ? RecordingRenderer::PathFill {} : bars.front();
}

juce::Path roundedBar (juce::Rectangle<float> area, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (area, corner);
    return p;
}

template<typename Slider>
void drag (Slider& slider, float fromY, std::initializer_list<float> toYs)
{
    // Each call starts a new drag with its own press and sends no mouse-up, so a test can carry on
    // the same drag with further mouseDrag calls.
    slider.mouseDown (mouseAt (slider, { 50.0f, fromY }));

    for (auto y : toYs)
        slider.mouseDrag (mouseAt (slider, { 50.0f, y }));
}
} // namespace

// The editor's sliders at 100 x 360: threshold hanging, release rising.
struct SliderTest : public ProcessorTest
{
    CorvaneSlider hanging { parameter (threshold) };
    CorvaneReleaseSlider rising { parameter (release) };

    SliderTest()
    {
        hanging.setSize (100, 360);
        rising.setSize (100, 360);
    }

    void setNormalised (int index, float value) { parameter (index)->setValueNotifyingHost (value); }
};

TEST_F (SliderTest, HangingBarGeometryAt100By360)
{
    // The top stays at 9 and the height is 30 + 312 * value: 0.5 gives 30 + 156 = 186.
    const struct
    {
        float value;
        juce::Rectangle<float> bar;
    } cases[] = {
        { 0.0f, { 13.0f, 9.0f, 74.0f, 30.0f } },
        { 0.5f, { 13.0f, 9.0f, 74.0f, 186.0f } },
        { 1.0f, { 13.0f, 9.0f, 74.0f, 342.0f } },
    };

    for (const auto& c : cases)
    {
        setNormalised (threshold, c.value);
        const auto bar = paintedBar (hanging);
        EXPECT_EQ (bar.path, roundedBar (c.bar, 24.0f)) << "value " << c.value << ", bar at " << bar.path.getBounds().toString();
    }
}

TEST_F (SliderTest, RisingBarGeometryAndDebugLinesAt100By360)
{
    // Here the bottom edge stays at 351 and the height is 38 + 304 * value: 0.5 gives 190, so the
    // top is at 351 - 190 = 161.
    const struct
    {
        float value;
        juce::Rectangle<float> bar;
        const char* y;
        const char* h;
    } cases[] = {
        { 0.0f, { 13.0f, 313.0f, 74.0f, 38.0f }, "Y:313.000000", "H:38.000000" },
        { 0.5f, { 13.0f, 161.0f, 74.0f, 190.0f }, "Y:161.000000", "H:190.000000" },
        { 1.0f, { 13.0f, 9.0f, 74.0f, 342.0f }, "Y:9.000000", "H:342.000000" },
    };

    for (const auto& c : cases)
    {
        setNormalised (release, c.value);
        // Made anew for each case, so it holds just the two lines of this one paint, top first and
        // height second.
        LogCapture log;
        const auto bar = paintedBar (rising);

        EXPECT_EQ (bar.path, roundedBar (c.bar, 24.0f)) << "value " << c.value << ", bar at " << bar.path.getBounds().toString();
        EXPECT_EQ (log.lines, juce::StringArray ({ c.y, c.h })) << log.lines.joinIntoString (" | ");
    }
}

TEST_F (SliderTest, OnlyTheRisingBarWritesDebugLinesAtEveryPaint)
{
    LogCapture log;
    Rendering first (hanging);
    EXPECT_TRUE (log.lines.isEmpty());

    Rendering second (rising);
    Rendering third (rising);
    EXPECT_EQ (log.lines.size(), 4);
}

TEST_F (SliderTest, CornerSizeIsReadAtPaint)
{
    setNormalised (threshold, 1.0f);
    setNormalised (release, 1.0f);

    EXPECT_EQ (hanging.cornerSize, 24.0);
    EXPECT_EQ (rising.cornerSize, 24.0);

    const juce::Rectangle<float> full { 13.0f, 9.0f, 74.0f, 342.0f };
    LogCapture quiet;

    // Each step differs from the size before it, starting from 24, so a size remembered from an
    // earlier paint would fail.
    for (auto corner : { 32.0, 18.0, 24.0 })
    {
        hanging.cornerSize = corner;
        rising.cornerSize = corner;
        EXPECT_EQ (paintedBar (hanging).path, roundedBar (full, (float) corner)) << corner;
        EXPECT_EQ (paintedBar (rising).path, roundedBar (full, (float) corner)) << corner;
    }

    // And in pixels: 8.5 px in from the corner along the diagonal lies inside
    // an 18 px rounding and outside a 32 px one.
    hanging.cornerSize = 18.0;
    // The pixel's centre is 8.5 px from both edges. From the centre of an 18 px rounding that is
    // 9.5 * 1.414 = 13.4 px, inside; from that of a 32 px one it is 23.5 * 1.414 = 33.2 px,
    // outside.
    EXPECT_EQ (Rendering (hanging).image.getPixelAt (21, 17), barColour);
    hanging.cornerSize = 32.0;
    EXPECT_NE (Rendering (hanging).image.getPixelAt (21, 17), barColour);
}

TEST_F (SliderTest, NinetyPixelDragsOnA360PixelSlider)
{
    // The full component height counts as the range: 90 / 360 adds 0.25. Over the bar's 312 px of
    // travel it would be 0.29 and the result 0.54.
    setNormalised (threshold, 0.25f);
    drag (hanging, 100.0f, { 190.0f });
    EXPECT_FLOAT_EQ (parameter (threshold)->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (paintedBar (hanging).path.getBounds().getHeight(), 186.0f);

    setNormalised (release, 0.25f);
    drag (rising, 190.0f, { 100.0f });
    EXPECT_NEAR (parameter (release)->getValue(), 0.5f, 1.0e-6f);

    setNormalised (release, 0.25f);
    drag (rising, 100.0f, { 190.0f });
    EXPECT_EQ (parameter (release)->getValue(), 0.0f);
}

TEST_F (SliderTest, DragHoldsAtTheEndsAndTurnsBackAtOnce)
{
    setNormalised (threshold, 0.25f);

    // Down past the end, further down, then 36 px back up: 0.9 at once.
    drag (hanging, 100.0f, { 400.0f, 450.0f });
    EXPECT_EQ (parameter (threshold)->getValue(), 1.0f);
    // Same drag, no new press. Measured from the press the mouse is still 314 px down, 0.25 +
    // 0.87, which would stay at 1; counted from the last event, 36 / 360 takes 0.1 off.
    hanging.mouseDrag (mouseAt (hanging, { 50.0f, 414.0f }));
    EXPECT_FLOAT_EQ (parameter (threshold)->getValue(), 0.9f);

    setNormalised (release, 0.5f);

    // Down past the bottom, then 36 px back up: 0.1 at once.
    drag (rising, 100.0f, { 400.0f, 500.0f });
    EXPECT_EQ (parameter (release)->getValue(), 0.0f);
    rising.mouseDrag (mouseAt (rising, { 50.0f, 464.0f }));
    EXPECT_NEAR (parameter (release)->getValue(), 0.1f, 1.0e-6f);
}

TEST_F (SliderTest, EveryDragEventWritesWithoutAGestureAndAPressWritesNothing)
{
    CorvaneSlider ceilingSlider (parameter (ceiling));
    ceilingSlider.setSize (100, 360);
    setNormalised (ceiling, 0.25f);

    HostRecorder host (processor);

    ceilingSlider.mouseDown (mouseAt (ceilingSlider, { 50.0f, 100.0f }));
    EXPECT_TRUE (host.events.isEmpty());
    EXPECT_FLOAT_EQ (paintedBar (ceilingSlider).path.getBounds().getHeight(), 30.0f + 312.0f * 0.25f);

    // Sideways only: the unchanged value is written back and announced once.
    ceilingSlider.mouseDrag (mouseAt (ceilingSlider, { 80.0f, 100.0f }));
    EXPECT_EQ (host.events, juce::StringArray ({ "value 1 0.250" }));

    // Each 36 px step adds 0.1 to the value left by the step before. No begin or end appears in
    // the list.
    ceilingSlider.mouseDrag (mouseAt (ceilingSlider, { 80.0f, 136.0f }));
    ceilingSlider.mouseDrag (mouseAt (ceilingSlider, { 80.0f, 172.0f }));
    EXPECT_EQ (host.events, juce::StringArray ({ "value 1 0.250", "value 1 0.350", "value 1 0.450" }))
        << host.events.joinIntoString (" | ");
}

TEST_F (SliderTest, AValueSetElsewhereRepaintsTheBarWithTheNormalisedValue)
{
    // 20 dB is normalised 0.5; the denormalised 20 handed to the callback
    // would fill the whole track if it were used.
    auto& hangingRepaints = RepaintCounter::install (hanging);
    setPlain (threshold, 20.0f);
    EXPECT_EQ (hangingRepaints.count, 1);
    EXPECT_FLOAT_EQ (paintedBar (hanging).path.getBounds().getHeight(), 186.0f);

    // From another thread the change arrives through the message loop.
    auto& risingRepaints = RepaintCounter::install (rising);
    std::thread automation ([this] { parameter (release)->setValueNotifyingHost (0.5f); });
    automation.join();
    LogCapture quiet;
    // After join() the write is finished, and yet neither the repaint count nor the painted value
    // has moved: 38 px is the bar for 0. Both follow once the queued message is delivered.
    EXPECT_EQ (risingRepaints.count, 0);
    EXPECT_FLOAT_EQ (paintedBar (rising).path.getBounds().getHeight(), 38.0f);
    deliverMessages();
    EXPECT_EQ (risingRepaints.count, 1);
    EXPECT_NEAR (paintedBar (rising).path.getBounds().getHeight(), 190.0f, 1.0e-3f);
}

TEST_F (SliderTest, TrackImageIsDrawnBehindTheBar)
{
    Rendering rendering (hanging);
    // Below the shortest bar, the track shows and is not the bar's colour.
    const auto track = rendering.image.getPixelAt (50, 200);
    EXPECT_GT (track.getAlpha(), 0);
    EXPECT_NE (track, barColour);
    // The shortest bar spans y from 9 to 39, so 20 lies in the bar at any value.
    EXPECT_EQ (rendering.image.getPixelAt (50, 20), barColour);
}
