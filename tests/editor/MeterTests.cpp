#include "EditorTestSupport.h"
#include "FontType.h"
#include "GainReductionMeter.h"
#include "LevelLabel.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>

using namespace EditorTest;

namespace
{
const juce::Colour barColour (0xff666eff);
const juce::Colour textColour (0xff56aefa);

// A press and release over the button; handlers are protected in juce::Button.
void clickOn (juce::Button& button)
{
    auto& component = static_cast<juce::Component&> (button);
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    component.mouseDown (mouseAt (button, centre));
    component.mouseUp (mouseAt (button, centre));
}

float reductionToLevel (float dB) { return std::pow (10.0f, dB * 0.05f); }
} // namespace

struct MeterTest : public ::testing::Test
{
    // The processor's pair: the meter reads element 0 and the one after it.
    std::array<std::atomic<float>, 2> pair { 0.0f, 0.0f };
    // The meter gets a bare pointer into the pair, so the pair is declared first: it is built
    // before the meter and destroyed after it.
    GainReductionMeter meter { pair.data() };

    MeterTest() { meter.setSize (154, 681); }

    void setPair (float left, float right)
    {
        pair[0].store (left);
        pair[1].store (right);
    }

    // Both accessors depend on the order in which the meter adds its children: the read-out at 0,
    // the left band at 1, the right band at 2.
    juce::Button& readout() { return *dynamic_cast<juce::Button*> (meter.getChildComponent (0)); }
    juce::Component& band (int index) { return *meter.getChildComponent (1 + index); }

    // One paint pass over the whole meter, as a band's repaint brings it:
    // the meter feeds the read-out, then each band paints once. Gives the
    // length of the left and the right bar.
    std::array<int, 2> paintPass()
    {
        Rendering rendering (meter, true);
        std::vector<juce::Rectangle<int>> bars;

        for (auto& fill : rendering.renderer.rects)
            if (fill.colour == barColour)
                bars.push_back (fill.rect);

        // ASSERT_ macros need a void function, so the count is checked with EXPECT_ and the
        // function then leaves by hand; -1 matches no real bar length.
        EXPECT_EQ (bars.size(), 2u);

        if (bars.size() != 2)
            return { -1, -1 };

        for (int i = 0; i < 2; ++i)
        {
            // Positions are relative to the band being painted. Children paint in order, so the
            // first bar found belongs to the left band.
            EXPECT_EQ (bars[(size_t) i].getPosition(), juce::Point<int>()) << "bars hang from the band's top";
            EXPECT_EQ (bars[(size_t) i].getWidth(), band (i).getWidth());
        }

        return { bars[0].getHeight(), bars[1].getHeight() };
    }
};

TEST_F (MeterTest, LayoutAtTheThreeWindowSizes)
{
    const struct
    {
        int w, h;
        juce::Rectangle<int> readout, left, right;
        float fontHeight;
    } cases[] = {
        { 154, 681, { 0, 565, 154, 136 }, { 47, 76, 28, 518 }, { 78, 76, 28, 518 }, 20.4f },
        { 185, 817, { 0, 678, 185, 163 }, { 57, 91, 34, 622 }, { 94, 91, 34, 622 }, 24.45f },
        { 108, 477, { 0, 395, 108, 95 }, { 33, 53, 19, 363 }, { 55, 53, 19, 363 }, 14.25f },
    };

    setPair (45.0f, 45.0f);

    for (const auto& c : cases)
    {
        meter.setSize (c.w, c.h);
        EXPECT_EQ (readout().getBounds(), c.readout) << c.w << " x " << c.h;
        EXPECT_EQ (band (0).getBounds(), c.left) << c.w << " x " << c.h;
        EXPECT_EQ (band (1).getBounds(), c.right) << c.w << " x " << c.h;
        EXPECT_NEAR (dynamic_cast<LevelLabel&> (readout()).labelLookAndFeel.font.getHeight(), c.fontHeight, 1.0e-5f);

        // Each band is set up again with its new size: a full bar fills it.
        const auto full = paintPass();
        EXPECT_EQ (full[0], c.left.getHeight());
        EXPECT_EQ (full[1], c.right.getHeight());
    }
}

TEST_F (MeterTest, BarsFollowThePairAndHalveAfterItFalls)
{
    EXPECT_EQ (paintPass(), (std::array<int, 2> { 0, 0 }));
    EXPECT_EQ (readout().getButtonText(), "0.0 dB");

    setPair (6.0f, 3.0f);
    EXPECT_EQ (paintPass(), (std::array<int, 2> { 77, 38 })); // 518 * 6 / 40 = 77.7, 38.85
    EXPECT_EQ (readout().getButtonText(), "+6.0 dB");

    setPair (0.0f, 0.0f);
    const int left[] = { 38, 19, 9, 4, 2, 1, 0, 0 };
    const int right[] = { 19, 9, 4, 2, 1, 0, 0, 0 };

    for (size_t i = 0; i < std::size (left); ++i)
        EXPECT_EQ (paintPass(), (std::array<int, 2> { left[i], right[i] })) << "paint " << i;

    // Held until clicked; the click alone leaves the text for the next paint.
    EXPECT_EQ (readout().getButtonText(), "+6.0 dB");
    clickOn (readout());
    EXPECT_EQ (readout().getButtonText(), "+6.0 dB");
    paintPass();
    EXPECT_EQ (readout().getButtonText(), "0.0 dB");
}

TEST_F (MeterTest, EachBandRepaintsItselfOnItsOwnTimer)
{
    for (int i = 0; i < 2; ++i)
    {
        auto& bandTimer = dynamic_cast<juce::Timer&> (band (i));
        EXPECT_TRUE (bandTimer.isTimerRunning());
        // The bars fall by paints, not by elapsed time, so this interval sets their speed: the
        // seven paints from 77 px to nothing take about 0.23 s at 33 ms.
        EXPECT_EQ (bandTimer.getTimerInterval(), 33);

        auto& repaints = RepaintCounter::install (band (i));
        // Calling the callback directly keeps the test independent of a running message loop and
        // of real time.
        bandTimer.timerCallback();
        EXPECT_EQ (repaints.count, 1);
    }
}

// The meter inside a host component that counts the repaints the bands ask
// for; a tick paints (the meter's own paint, then the band) only the bands
// that asked, as a window's repaint of their areas does.
struct MeterTickTest : public MeterTest
{
    juce::Component host;
    RepaintCounter& repaints;
    std::array<int, 2> shown { -1, -1 };

    MeterTickTest() : repaints (RepaintCounter::install (host))
    {
        host.setSize (154, 681);
        host.addAndMakeVisible (meter);
    }

    // Which bands asked for a repaint, then the bar each one shows.
    std::array<bool, 2> hostTick()
    {
        std::array<bool, 2> asked {};

        for (int i = 0; i < 2; ++i)
        {
            const auto before = repaints.count;
            dynamic_cast<juce::Timer&> (band (i)).timerCallback();
            asked[(size_t) i] = repaints.count > before;
        }

        if (asked[0] || asked[1])
            Rendering { meter };

        for (int i = 0; i < 2; ++i)
        {
            if (! asked[(size_t) i])
                continue;

            Rendering rendering (band (i));
            for (auto& fill : rendering.renderer.rects)
                if (fill.colour == barColour)
                    shown[(size_t) i] = fill.rect.getHeight();
        }

        return asked;
    }
};

TEST_F (MeterTickTest, StillBarsAskForNoRepaintAndFallingOnesHalveAtEveryTick)
{
    setPair (6.0f, 3.0f);
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { true, true }));
    EXPECT_EQ (shown, (std::array<int, 2> { 77, 38 }));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (hostTick(), (std::array<bool, 2> { false, false })) << "tick " << i;

    // The same lengths at the same ticks as when every tick painted.
    setPair (0.0f, 0.0f);
    const int left[] = { 38, 19, 9, 4, 2, 1, 0, 0, 0 };
    const int right[] = { 19, 9, 4, 2, 1, 0, 0, 0, 0 };
    int previousLeft = 77, previousRight = 38;

    for (size_t i = 0; i < std::size (left); ++i)
    {
        const auto asked = hostTick();
        EXPECT_EQ (asked[0], left[i] != previousLeft) << "tick " << i;
        EXPECT_EQ (asked[1], right[i] != previousRight) << "tick " << i;
        EXPECT_EQ (shown, (std::array<int, 2> { left[i], right[i] })) << "tick " << i;
        previousLeft = left[i];
        previousRight = right[i];
    }

    // Ticks without a paint still decayed the held level: a rise from here
    // shows the new value, not a leftover of the old one.
    setPair (1.0f, 0.0f);
    hostTick();
    EXPECT_EQ (shown, (std::array<int, 2> { 12, 0 })); // 518 / 40 = 12.95
}

TEST_F (MeterTickTest, ANewReadoutTextPaintsEvenWhenTheBarsStandStill)
{
    setPair (45.0f, 45.0f);
    hostTick();
    EXPECT_EQ (shown, (std::array<int, 2> { 518, 518 }));
    EXPECT_EQ (readout().getButtonText(), "+45.0 dB");
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { false, false }));

    // Full bars either way; only the read-out changes.
    setPair (50.0f, 50.0f);
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { true, true }));
    EXPECT_EQ (readout().getButtonText(), "+50.0 dB");
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { false, false }));

    // A click: the old text stays until the tick after it, which shows the
    // level of that moment and holds from there.
    setPair (45.0f, 45.0f);
    clickOn (readout());
    EXPECT_EQ (readout().getButtonText(), "+50.0 dB");
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { true, true }));
    EXPECT_EQ (readout().getButtonText(), "+45.0 dB");

    // A higher level with the same text takes without a paint.
    setPair (45.01f, 45.0f);
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { false, false }));
    setPair (45.0f, 45.0f);
    clickOn (readout());
    setPair (45.02f, 45.0f);
    EXPECT_EQ (hostTick(), (std::array<bool, 2> { false, false }));
    EXPECT_EQ (readout().getButtonText(), "+45.0 dB");
}

TEST_F (MeterTest, FullLengthFromFortyDecibels)
{
    // Unlimited, 45 dB would give 518 * 45 / 40 = 582 px, longer than the band.
    setPair (45.0f, 0.0f);
    EXPECT_EQ (paintPass(), (std::array<int, 2> { 518, 0 }));

    setPair (40.0f, 40.0f);
    EXPECT_EQ (paintPass(), (std::array<int, 2> { 518, 518 }));
}

TEST_F (MeterTest, NegativeAndNonNumericValues)
{
    setPair (-3.0f, -0.5f);

    // Several passes show that a negative value does not build up a negative length from one paint
    // to the next.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (paintPass(), (std::array<int, 2> { 0, 0 }));

    // Not a number: the bars keep decaying, and the read-out gets level 0.
    setPair (6.0f, 3.0f);
    paintPass();
    setPair (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
    // Half of the 77 and 38 px from the pass before, just as if the pair had fallen to zero.
    EXPECT_EQ (paintPass(), (std::array<int, 2> { 38, 19 }));

    // The click is needed to see the level 0, since the held +6 dB would otherwise stay on show.
    clickOn (readout());
    paintPass();
    EXPECT_EQ (readout().getButtonText(), "-INF");

    // The larger of the two, -100 dB, is a level of 0.00001 and still reads as minus infinity.
    setPair (-100.0f, -120.0f);
    clickOn (readout());
    paintPass();
    EXPECT_EQ (readout().getButtonText(), "-INF");
}

TEST_F (MeterTest, TheReadoutTakesTheLargerChannel)
{
    setPair (1.0f, 3.2f);
    paintPass();
    EXPECT_EQ (readout().getButtonText(), "+3.2 dB");

    // The larger channel is now 2.0, below the held 3.2, so the text stays. The next pair exceeds
    // the hold without a click, this time from the left channel.
    setPair (2.0f, 1.0f);
    paintPass();
    EXPECT_EQ (readout().getButtonText(), "+3.2 dB");

    setPair (12.34f, 1.0f);
    paintPass();
    EXPECT_EQ (readout().getButtonText(), "+12.3 dB");
}

//==============================================================================
struct LevelLabelTest : public ::testing::Test
{
    LevelLabel label;

    LevelLabelTest()
    {
        // Components start out invisible, and a juce::Button goes into its down state only while
        // visible and enabled; without this clickOn would not register as a click.
        label.setVisible (true);
        label.setSize (154, 136);
    }

    // The look-and-feel is a member of the label and goes before the label's Component base does.
    // Detaching it first means no component still refers to it when it is destroyed, which JUCE
    // asserts on.
    ~LevelLabelTest() override { label.setLookAndFeel (nullptr); }
};

TEST_F (LevelLabelTest, HoldsTheLargestLevelItWasHanded)
{
    const struct
    {
        std::vector<float> levels;
        std::vector<const char*> texts;
    } cases[] = {
        { { 1.0f, 1.4454398f, 1.2f }, { "0.0 dB", "+3.2 dB", "+3.2 dB" } },
        { { 0.5f }, { "-6.0 dB" } },                     // its own minus, no "+"
        { { reductionToLevel (0.01f) }, { "+0.0 dB" } }, // above 0, rounds to zero
        { { reductionToLevel (6.0f) }, { "+6.0 dB" } },
        { { reductionToLevel (12.34f), 100.0f }, { "+12.3 dB", "+40.0 dB" } },
        { { 0.0f, 0.0f }, { "-INF", "-INF" } },
        { { std::numeric_limits<float>::quiet_NaN(), 0.5f }, { "", "-6.0 dB" } },
    };

    for (const auto& c : cases)
    {
        LevelLabel fresh;
        EXPECT_EQ (fresh.getButtonText(), "");

        for (size_t i = 0; i < c.levels.size(); ++i)
        {
            fresh.setLevel (c.levels[i]);
            EXPECT_EQ (fresh.getButtonText(), c.texts[i]) << "level " << c.levels[i];
        }

        fresh.setLookAndFeel (nullptr);
    }
}

TEST_F (LevelLabelTest, AClickStartsTheHoldAfresh)
{
    label.setLevel (reductionToLevel (6.0f));
    clickOn (label);
    EXPECT_EQ (label.getButtonText(), "+6.0 dB");

    // 1.0 is below the level held before the click, so its text appears only because the hold was
    // dropped.
    label.setLevel (1.0f);
    EXPECT_EQ (label.getButtonText(), "0.0 dB");

    clickOn (label);
    label.setLevel (0.0f);
    EXPECT_EQ (label.getButtonText(), "-INF");
}

TEST_F (LevelLabelTest, FontHeightFollowsTheSmallerSide)
{
    const struct
    {
        int w, h;
        float height;
    } cases[] = {
        { 154, 136, 20.4f },
        { 185, 163, 24.45f },
        { 108, 95, 14.25f },
        { 40, 200, 6.0f },
    };

    for (const auto& c : cases)
    {
        label.setSize (c.w, c.h);
        EXPECT_NEAR (label.labelLookAndFeel.font.getHeight(), c.height, 1.0e-5f) << c.w << " x " << c.h;
        EXPECT_EQ (label.labelLookAndFeel.font.getTypefaceName(), "Montserrat");
    }

    // The shared font is only ever copied.
    EXPECT_FLOAT_EQ (FontType::getRegularFont().getHeight(), 14.0f);
}

TEST_F (LevelLabelTest, DrawsItsTextAloneInItsFontAndColour)
{
    {
        // No level has been set yet, so the text is empty and any visible pixel would come from a
        // button background. Sampling every third pixel keeps the scan short.
        Rendering empty (label, true);
        for (int y = 0; y < empty.image.getHeight(); y += 3)
            for (int x = 0; x < empty.image.getWidth(); x += 3)
                ASSERT_EQ (empty.image.getPixelAt (x, y).getAlpha(), 0) << "no face at " << x << ", " << y;
    }

    label.setLevel (1.4454398f);
    Rendering rendering (label, true);

    ASSERT_FALSE (rendering.renderer.fonts.empty());
    EXPECT_NEAR (rendering.renderer.fonts.back().getHeight(), 20.4f, 1.0e-5f);
    EXPECT_EQ (rendering.renderer.fonts.back().getTypefaceName(), "Montserrat");

    bool anyText = false;
    // Glyph edges are partly transparent and may not keep the exact colour, so the comparison is
    // limited to fully opaque pixels.
    for (int y = 0; y < rendering.image.getHeight(); ++y)
        for (int x = 0; x < rendering.image.getWidth(); ++x)
            if (auto pixel = rendering.image.getPixelAt (x, y); pixel.getAlpha() == 255)
            {
                anyText = true;
                EXPECT_EQ (pixel, textColour);
            }

    // Without this, an image with no opaque pixel at all would pass the loop above.
    EXPECT_TRUE (anyText);
}
