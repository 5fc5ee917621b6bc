/*
 * Drives a real editor through its child components and checks layout, painting, mouse handling
 * and the parameters behind them. Each test gets a new processor and editor from EditorWindowTest
 * and reaches the children by stacking index, so the Child enum must match the order in which the
 * editor holds them. Mouse events go straight to the components' handlers, and painting goes to
 * images in memory, partly through renderers that note what was drawn where. Expected positions,
 * sizes and colours are written out as numbers, so a change of design means changing the tables
 * here too.
 */
#include "CorvaneButtonComponent.h"
#include "CorvaneClickableLabelComponent.h"
#include "CorvaneReleaseSlider.h"
#include "CorvaneSlider.h"
#include "CorvaneTC_ClickableLabelComponent.h"
#include "EditorTestSupport.h"
#include "EqualizerButton.h"
#include "FontType.h"
#include "GainReductionMeter.h"
#include "OndellaAudioProcessorEditor.h"
#include "ScreenResizer.h"

#include "BinaryData.h"

using namespace EditorTest;

namespace
{
// The children in stacking order, bottom to top.
enum Child
{
    thresholdSlider,
    ceilingSlider,
    releaseSlider,
    screenResizer,
    equalizerButton,
    stereoButton,
    gainReductionMeter,
    thresholdCaption,
    thresholdValueLabel,
    ceilingCaption,
    ceilingValueLabel,
    releaseCaption,
    releaseValueLabel,
    gainReductionCaption,
    stereoCaption,
    // Not a child but their number, 15, as long as it stays last and the values above count up
    // from zero.
    numChildren
};

struct WindowSize
{
    int width, height;
};
// The design size, then 1.2 and 0.7 times it with fractions dropped: 713 * 1.2 = 855.6 gives 855,
// and 780 * 0.7 = 546. The tables of expected values below use the same order for their columns.
constexpr WindowSize sizes[] = { { 713, 780 }, { 855, 936 }, { 499, 546 } };

// A software renderer that keeps where each image ends up, in the
// painted component's coordinates, by following the transforms and
// origins that drawing applies.
class ImageRecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit ImageRecordingRenderer (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    struct DrawnImage
    {
        int width, height;
        juce::Rectangle<float> area;
    };

    void setOrigin (juce::Point<int> o) override
    {
        // The newest origin applies first and the older transforms after it, because drawing
        // coordinates are relative to the latest origin.
        current = juce::AffineTransform::translation ((float) o.x, (float) o.y).followedBy (current);
        juce::LowLevelGraphicsSoftwareRenderer::setOrigin (o);
    }

    void addTransform (const juce::AffineTransform& t) override
    {
        current = t.followedBy (current);
        juce::LowLevelGraphicsSoftwareRenderer::addTransform (t);
    }

    void saveState() override
    {
        saved.push_back (current);
        juce::LowLevelGraphicsSoftwareRenderer::saveState();
    }

    void restoreState() override
    {
        // Relies on each restore having had its save, since back() on an empty vector is
        // undefined. The stack moves in step with the base renderer's own, so `current` matches
        // what that renderer draws with.
        current = saved.back();
        saved.pop_back();
        juce::LowLevelGraphicsSoftwareRenderer::restoreState();
    }

    void setFill (const juce::FillType& fill) override
    {
        fills.push_back (fill);
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        // The picture's own pixel bounds go through the transform of this call and then through
        // the accumulated one, which gives the area it covers in the painted component.
        images.push_back ({ image.getWidth(), image.getHeight(),
                            image.getBounds().toFloat().transformedBy (t.followedBy (current)) });
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    std::vector<DrawnImage> images;
    std::vector<juce::FillType> fills;

private:
    juce::AffineTransform current;
    std::vector<juce::AffineTransform> saved;
};

// Reports a scaled display while drawing one to one, so that the editor
// draws its background itself rather than copying its kept picture of it.
template<typename Renderer>
class AsIfScaled : public Renderer
{
public:
    using Renderer::Renderer;
    float getPhysicalPixelScaleFactor() override { return 2.0f; }
};

::testing::AssertionResult near (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance)
{
    // Position and size are each compared with the same absolute tolerance in pixels. A NaN fails
    // the comparison and so counts as not near.
    if (std::abs (actual.getX() - expected.getX()) <= tolerance
        && std::abs (actual.getY() - expected.getY()) <= tolerance
        && std::abs (actual.getWidth() - expected.getWidth()) <= tolerance
        && std::abs (actual.getHeight() - expected.getHeight()) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toString() << " instead of " << expected.toString();
}

// Calls the handlers directly, without JUCE's hit testing, so it also reaches a component that is
// covered or refuses clicks. `where` is in the component's own coordinates.
void click (juce::Component& component, juce::Point<float> where = { 2.0f, 2.0f })
{
    component.mouseDown (mouseAt (component, where));
    component.mouseUp (mouseAt (component, where));
}
} // namespace

struct EditorWindowTest : public ProcessorTest
{
    // As a member of the derived struct, the editor is destroyed before the processor it belongs
    // to, which sits in the base.
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };

    // Looks the child up on every call, so it stays right after the editor is replaced. The index
    // must be below the number of children, since getChildComponent gives null beyond that.
    juce::Component& child (int index) { return *editor->getChildComponent (index); }
    // Only for children that are juce::Label themselves: a dynamic_cast to a reference throws
    // std::bad_cast for anything else.
    juce::Label& caption (int index) { return dynamic_cast<juce::Label&> (child (index)); }

    std::array<double, 3> cornerSizes()
    {
        return { dynamic_cast<CorvaneSlider&> (child (thresholdSlider)).cornerSize,
                 dynamic_cast<CorvaneSlider&> (child (ceilingSlider)).cornerSize,
                 dynamic_cast<CorvaneReleaseSlider&> (child (releaseSlider)).cornerSize };
    }
};

TEST_F (EditorWindowTest, OpensAtTheDesignSizeWithItsChildrenInStackingOrder)
{
    ASSERT_TRUE (processor.hasEditor());
    ASSERT_NE (dynamic_cast<OndellaAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 713);
    EXPECT_EQ (editor->getHeight(), 780);
    EXPECT_FALSE (editor->isResizable());
    // Stops the test on a mismatch, because child() below would otherwise dereference null for a
    // child that is not there.
    ASSERT_EQ (editor->getNumChildComponents(), (int) numChildren);

    // Entries stand in Child order, so a failure names the index at fault. An entry left out of
    // the list would leave the last one false and fail the test.
    const std::array<bool, numChildren> isOfItsClass {
        dynamic_cast<CorvaneSlider*> (&child (thresholdSlider)) != nullptr,
        dynamic_cast<CorvaneSlider*> (&child (ceilingSlider)) != nullptr,
        dynamic_cast<CorvaneReleaseSlider*> (&child (releaseSlider)) != nullptr,
        dynamic_cast<ScreenResizer*> (&child (screenResizer)) != nullptr,
        dynamic_cast<EqualizerButton*> (&child (equalizerButton)) != nullptr,
        dynamic_cast<CorvaneButtonComponent*> (&child (stereoButton)) != nullptr,
        dynamic_cast<GainReductionMeter*> (&child (gainReductionMeter)) != nullptr,
        dynamic_cast<juce::Label*> (&child (thresholdCaption)) != nullptr,
        dynamic_cast<CorvaneTC_ClickableLabelComponent*> (&child (thresholdValueLabel)) != nullptr,
        dynamic_cast<juce::Label*> (&child (ceilingCaption)) != nullptr,
        dynamic_cast<CorvaneTC_ClickableLabelComponent*> (&child (ceilingValueLabel)) != nullptr,
        dynamic_cast<juce::Label*> (&child (releaseCaption)) != nullptr,
        dynamic_cast<CorvaneClickableLabelComponent*> (&child (releaseValueLabel)) != nullptr,
        dynamic_cast<juce::Label*> (&child (gainReductionCaption)) != nullptr,
        dynamic_cast<juce::Label*> (&child (stereoCaption)) != nullptr,
    };

    for (int i = 0; i < numChildren; ++i)
    {
        EXPECT_TRUE (isOfItsClass[(size_t) i]) << "child " << i;
        EXPECT_TRUE (child (i).isVisible()) << "child " << i;
    }

    EXPECT_EQ (cornerSizes(), (std::array<double, 3> { 24.0, 24.0, 24.0 }));
}

TEST_F (EditorWindowTest, CaptionsAreCentredColouredAndLetClicksThrough)
{
    const struct
    {
        int index;
        const char* text;
        juce::uint32 colour;
    } captions[] {
        { thresholdCaption, "Threshold", 0xff4a55b9 },
        { ceilingCaption, "Ceiling", 0xff4a55b9 },
        { releaseCaption, "Release", 0xff4a55b9 },
        { gainReductionCaption, "GR", 0xff4a55b9 },
        { stereoCaption, "Stereo", 0xff6675ff },
    };

    for (const auto& c : captions)
    {
        auto& label = caption (c.index);
        SCOPED_TRACE (c.text);
        EXPECT_EQ (label.getText(), c.text);
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), c.colour);
        EXPECT_FALSE (label.isEditableOnSingleClick());
        EXPECT_FALSE (label.isEditableOnDoubleClick());

        // Both start as true, so the checks pass only if the call really writes false.
        bool clicksOnSelf = true, clicksOnChildren = true;
        label.getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
        EXPECT_FALSE (clicksOnSelf);
        EXPECT_FALSE (clicksOnChildren);

        // Not even a double click opens a text editor on a caption.
        const auto centre = label.getLocalBounds().getCentre().toFloat();
        // Goes through Component, where the handler is public, since Label declares its override
        // protected. The events are delivered by hand although the label refuses clicks, which
        // shows that the label itself does not start editing either.
        static_cast<juce::Component&> (label).mouseDoubleClick (mouseAt (label, centre));
        click (label, centre);
        EXPECT_EQ (label.getCurrentTextEditor(), nullptr);
    }
}

TEST_F (EditorWindowTest, LaysOutEveryChildInProportionAtEachSize)
{
    using R = juce::Rectangle<int>;
    // Columns follow `sizes`, and the comparison is exact, so the rounding counts too. The
    // resizer's x is 0.925 of the width with the fraction dropped: 659.525 gives 659, 790.875
    // gives 790 and 461.575 gives 461. The stereo button and its caption share the same bounds on
    // purpose of the click test below: the caption lies over the whole button.
    const struct
    {
        int index;
        R bounds[3];
    } table[] {
        { screenResizer, { R (659, 21, 35, 39), R (790, 25, 42, 46), R (461, 15, 24, 27) } },
        { thresholdSlider, { R (67, 148, 71, 533), R (81, 177, 86, 639), R (47, 103, 50, 373) } },
        { equalizerButton, { R (152, 364, 42, 42), R (182, 436, 51, 51), R (106, 254, 29, 29) } },
        { thresholdCaption, { R (60, 97, 92, 39), R (72, 117, 111, 46), R (42, 68, 64, 27) } },
        { ceilingSlider, { R (208, 148, 71, 533), R (250, 177, 86, 639), R (145, 103, 50, 373) } },
        { ceilingCaption, { R (199, 97, 92, 39), R (239, 117, 111, 46), R (139, 68, 64, 27) } },
        { releaseSlider, { R (397, 148, 65, 429), R (477, 177, 78, 514), R (278, 103, 45, 300) } },
        { releaseCaption, { R (385, 97, 92, 39), R (461, 117, 111, 46), R (269, 68, 64, 27) } },
        { gainReductionCaption, { R (529, 97, 154, 39), R (634, 117, 185, 46), R (370, 68, 108, 27) } },
        { stereoButton, { R (385, 670, 97, 51), R (461, 804, 116, 61), R (269, 469, 68, 35) } },
        { stereoCaption, { R (385, 670, 97, 51), R (461, 804, 116, 61), R (269, 469, 68, 35) } },
        { gainReductionMeter, { R (529, 78, 154, 681), R (634, 93, 185, 817), R (370, 54, 108, 477) } },
        { thresholdValueLabel, { R (53, 689, 93, 51), R (64, 826, 112, 61), R (37, 482, 65, 35) } },
        { ceilingValueLabel, { R (199, 689, 93, 51), R (239, 826, 112, 61), R (139, 482, 65, 35) } },
        { releaseValueLabel, { R (392, 600, 85, 51), R (470, 720, 101, 61), R (274, 420, 59, 35) } },
    };

    // Larger first, then back down, so that every size is reached from another.
    for (int s : { 1, 2, 0 })
    {
        editor->setSize (sizes[s].width, sizes[s].height);
        SCOPED_TRACE (juce::String (sizes[s].width) + " x " + juce::String (sizes[s].height));

        for (const auto& row : table)
            EXPECT_EQ (child (row.index).getBounds(), row.bounds[s]) << "child " << row.index;
    }
}

TEST_F (EditorWindowTest, CaptionFontsFollowTheWindowSize)
{
    // Four captions scale with the window's height, at 0.0285 of it: 780 gives 22.23 and 936 gives
    // 26.676. The stereo caption scales with the width instead: 25.6996 / 713 and 30.8179 / 855
    // are both about 0.036044. The two ratios therefore differ slightly between sizes, as the
    // window's own proportions are rounded.
    const struct
    {
        float captions, stereo;
    } heights[] { { 22.23f, 25.6996f }, { 26.676f, 30.8179f }, { 15.561f, 17.9861f } };
    const auto& regular = FontType::getRegularFont();

    for (int s : { 1, 2, 0 })
    {
        editor->setSize (sizes[s].width, sizes[s].height);
        SCOPED_TRACE (sizes[s].width);

        for (int index : { thresholdCaption, ceilingCaption, releaseCaption, gainReductionCaption })
        {
            EXPECT_NEAR (caption (index).getFont().getHeight(), heights[s].captions, 1.0e-4f) << "caption " << index;
            EXPECT_EQ (caption (index).getFont().getTypefaceName(), regular.getTypefaceName());
        }

        EXPECT_NEAR (caption (stereoCaption).getFont().getHeight(), heights[s].stereo, 1.0e-4f);
        EXPECT_EQ (caption (stereoCaption).getFont().getTypefaceName(), regular.getTypefaceName());
    }

    // Sizing the captions must work on copies and leave this font at its own height.
    EXPECT_EQ (regular.getHeight(), 14.0f);
}

TEST_F (EditorWindowTest, PaintsTheGradientAndTheArtworkWhereTheyBelong)
{
    juce::Image image (juce::Image::ARGB, 713, 780, true);
    // The reported factor changes no coordinates, so the recorded areas are still in the editor's
    // pixels. Without it the editor would copy its kept background, and the separate pictures
    // would not be recorded.
    AsIfScaled<ImageRecordingRenderer> renderer (image);
    {
        juce::Graphics g (renderer);
        editor->paint (g);
    }

    // These two stop the test before front() on an empty vector or a null gradient pointer is
    // used. The first fill has to be the background, as everything else is painted over it.
    ASSERT_FALSE (renderer.fills.empty());
    ASSERT_TRUE (renderer.fills.front().isGradient());
    const auto& gradient = *renderer.fills.front().gradient;
    EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 780.0f));
    EXPECT_FALSE (gradient.isRadial);
    ASSERT_EQ (gradient.getNumColours(), 2);
    EXPECT_EQ (gradient.getColour (0).getARGB(), 0xff121832u);
    EXPECT_EQ (gradient.getColour (1).getARGB(), 0xff343d7bu);

    // Left and right of all artwork the background shows alone, the same along each row.
    EXPECT_EQ (image.getPixelAt (2, 0).getARGB(), 0xff121832u);
    for (int y : { 0, 200, 500, 779 })
        EXPECT_EQ (image.getPixelAt (2, y), image.getPixelAt (705, y)) << "row " << y;
    // The gradient ends at y = 780, just below the last row, so that row may miss the end colour
    // by one step.
    EXPECT_NEAR (image.getPixelAt (2, 779).getBlue(), 0x7b, 1);

    using F = juce::Rectangle<float>;
    // Both placements keep the picture's proportions. Centred takes the smaller scale, so the
    // picture fits inside: for the logo the smaller of 285.2 / 411 = 0.694 and 78 / 51 = 1.53.
    // Filling takes the larger one, so the rectangle is covered and the picture may stick out.
    const auto centred = juce::RectanglePlacement (juce::RectanglePlacement::centred);
    const auto fill = juce::RectanglePlacement (juce::RectanglePlacement::fillDestination);
    // Rows stand in drawing order. Width and height are the picture's own pixels, and the
    // rectangle is the space it is placed in at the design size: the logo's x of 35.65 is 0.05 *
    // 713, and its height of 78 is 0.1 * 780.
    const struct
    {
        const char* name;
        int width, height;
        F rectangle;
        juce::RectanglePlacement placement;
    } expected[] {
        { "logo", 411, 51, F (35.65f, 0.0f, 285.2f, 78.0f), centred },
        { "title", 373, 25, F (374.325f, 0.0f, 249.55f, 78.0f), centred },
        { "threshold and ceiling panel", 314, 679, F (23.597f, 78.0f, 313.771f, 681.541f), fill },
        { "release panel", 157, 679, F (355.225f, 78.0f, 154.335f, 681.541f), fill },
        { "gain-reduction panel", 161, 679, F (529.403f, 78.0f, 154.335f, 681.541f), fill },
        { "scale", 186, 751, F (538.672f, 148.2f, 131.221f, 530.673f), fill },
    };

    // Must stop the test on a mismatch, since the loop and the checks after it index the recorded
    // images.
    ASSERT_EQ (renderer.images.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& e = expected[i];
        const auto& drawn = renderer.images[i];
        SCOPED_TRACE (e.name);
        EXPECT_EQ (drawn.width, e.width);
        EXPECT_EQ (drawn.height, e.height);
        // The expected area comes from JUCE's own placement arithmetic. The checks after the loop
        // use numbers worked out by hand, so a wrong placement in the table would show there.
        EXPECT_TRUE (near (drawn.area, e.placement.appliedTo (F (0.0f, 0.0f, (float) e.width, (float) e.height), e.rectangle), 2.0e-3f));
    }

    // Centred images fit the width; filled panels overflow their rectangle sideways.
    EXPECT_TRUE (near (renderer.images[0].area, F (35.65f, 21.31f, 285.2f, 35.39f), 0.01f));
    EXPECT_TRUE (near (renderer.images[1].area, F (374.325f, 30.64f, 249.55f, 16.73f), 0.01f));
    // The 161 by 679 picture is scaled by 681.541 / 679, about 1.0037, which makes it 161.6 wide.
    // The rectangle is 154.335 wide, so about 3.6 sticks out on either side.
    EXPECT_NEAR (renderer.images[4].area.getX(), 529.403f - 3.6f, 0.05f);
    EXPECT_NEAR (renderer.images[4].area.getWidth(), 161.6f, 0.05f);
}

TEST_F (EditorWindowTest, TheKeptBackgroundIsTheDrawnOnePixelForPixel)
{
    for (const auto& size : sizes)
    {
        editor->setSize (size.width, size.height);
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));

        juce::Image drawn (juce::Image::ARGB, size.width, size.height, true);
        {
            AsIfScaled<juce::LowLevelGraphicsSoftwareRenderer> renderer (drawn);
            juce::Graphics g (renderer);
            editor->paint (g);
        }

        juce::Image copied (juce::Image::ARGB, size.width, size.height, true);
        {
            // A plain Graphics on an image reports a scale of one, so this paint takes the copying
            // path, while the one above took the drawing path.
            juce::Graphics g (copied);
            editor->paint (g);
        }

        EXPECT_TRUE (sameImages (copied, drawn));

        // A repaint of the meter's area alone, as its bars bring about.
        const auto meterArea = child (gainReductionMeter).getBounds();
        juce::Image part (juce::Image::ARGB, size.width, size.height, true);
        {
            juce::Graphics g (part);
            g.reduceClipRegion (meterArea);
            editor->paint (g);
        }

        // Only the meter's area is compared, as the clip keeps the rest of `part` transparent.
        EXPECT_TRUE (sameImages (part.getClippedImage (meterArea), drawn.getClippedImage (meterArea)));
    }
}

TEST_F (EditorWindowTest, SizeButtonCyclesThroughTheThreeSizes)
{
    auto& resizer = child (screenResizer);
    const struct
    {
        int width, height;
        // The corner sizes are not in proportion to the window: 1.2 * 24 would be 28.8, not 32,
        // and 0.7 * 24 would be 16.8, not 18. The third step leads back to the design size and so
        // checks that the cycle wraps.
        double corner;
    } cycle[] { { 855, 936, 32.0 }, { 499, 546, 18.0 }, { 713, 780, 24.0 } };

    for (const auto& step : cycle)
    {
        // The size changes at the release, even one away from the button.
        resizer.mouseDown (mouseAt (resizer, { 5.0f, 5.0f }));
        // Pressing alone must not have changed the size yet.
        EXPECT_NE (editor->getWidth(), step.width);
        resizer.mouseUp (mouseAt (resizer, { -300.0f, 400.0f }));

        EXPECT_EQ (editor->getWidth(), step.width);
        EXPECT_EQ (editor->getHeight(), step.height);
        EXPECT_EQ (editor->getPosition(), juce::Point<int>());
        EXPECT_EQ (cornerSizes(), (std::array<double, 3> { step.corner, step.corner, step.corner }));

        // The new layout has been made: the resizer sits at its new place.
        EXPECT_EQ (resizer.getX(), (int) (0.925 * step.width));
    }
}

TEST_F (EditorWindowTest, ButtonsShowTheirPressedPictureWhileHeld)
{
    auto* owner = dynamic_cast<OndellaAudioProcessorEditor*> (editor.get());

    // A button just built, at the same size, shows the normal picture.
    const auto normalPicture = [owner] (juce::Component& button) -> juce::Image {
        std::unique_ptr<juce::Component> fresh;
        if (dynamic_cast<ScreenResizer*> (&button) != nullptr)
            fresh = std::make_unique<ScreenResizer> (owner);
        else
            fresh = std::make_unique<EqualizerButton> (owner);

        // sameImages also compares the bounds, so the new button has to take the current size of
        // the one under test.
        fresh->setSize (button.getWidth(), button.getHeight());
        return Rendering (*fresh).image;
    };

    // The order matters for the sizes: releasing the resizer enlarges the editor, so the second
    // button is tested in the 855 by 936 layout.
    for (int index : { screenResizer, equalizerButton })
    {
        auto& button = child (index);
        SCOPED_TRACE (index);
        EXPECT_TRUE (sameImages (Rendering (button).image, normalPicture (button)));

        button.mouseDown (mouseAt (button, { 2.0f, 2.0f }));
        EXPECT_FALSE (sameImages (Rendering (button).image, normalPicture (button)));

        // The resizer has a new size by now; either way the normal picture is back.
        button.mouseUp (mouseAt (button, { 2.0f, 2.0f }));
        EXPECT_TRUE (sameImages (Rendering (button).image, normalPicture (button)));
    }
}

TEST_F (EditorWindowTest, CopyButtonSetsTheCeilingToTheThresholdWithoutAGesture)
{
    setPlain (threshold, 12.0f);
    setPlain (ceiling, 3.0f);
    // Created after the two values are set, so that `events` holds only what the click causes.
    HostRecorder host (processor);

    click (child (equalizerButton));

    EXPECT_NEAR (plain (ceiling), 12.0f, 1.0e-4f);
    EXPECT_NEAR (plain (threshold), 12.0f, 1.0e-4f);
    // The 1 is the ceiling's parameter index, and 0.300 is its value of 12 on the host's scale
    // from 0 to 1. The absence of "begin" and "end" shows that no gesture was opened.
    EXPECT_EQ (host.events, juce::StringArray ({ "value 1 0.300" }));

    // The ceiling's read-out follows through its own attachment.
    auto& readout = child (ceilingValueLabel);
    auto* label = dynamic_cast<juce::Label*> (readout.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // No messages are delivered in between, so the text must have changed during the click itself.
    // The plain value 12 reads as -12.0 dB.
    EXPECT_EQ (label->getText(), "-12.0 dB");

    // Equal values are written and announced all the same.
    click (child (equalizerButton));
    EXPECT_EQ (host.events, juce::StringArray ({ "value 1 0.300", "value 1 0.300" }));
}

TEST_F (EditorWindowTest, AClickOnTheStereoCaptionTogglesStereoLink)
{
    // getComponentAt finds nothing in an invisible component, and this editor is on no window that
    // would have shown it.
    editor->setVisible (true);
    HostRecorder host (processor);

    // JUCE hands a click to the topmost child that takes clicks at that point.
    const auto centre = child (stereoCaption).getBounds().getCentre();
    auto* target = editor->getComponentAt (centre);
    // The caption has the same bounds as the button and lies above it, so the button is found only
    // because the caption lets clicks through. The test stops here on a mismatch, since the target
    // is dereferenced next.
    ASSERT_EQ (target, &child (stereoButton));

    click (*target, target->getLocalPoint (editor.get(), centre).toFloat());
    EXPECT_EQ (parameter (stereo)->getValue(), 1.0f);
    // Unlike the copy button, this one wraps its change in a gesture.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin 3", "value 3 1.000", "end 3" }));

    click (*target, target->getLocalPoint (editor.get(), centre).toFloat());
    EXPECT_EQ (parameter (stereo)->getValue(), 0.0f);

    // The "GR" caption over the meter lets clicks through to the meter too.
    const auto grCentre = child (gainReductionCaption).getBounds().getCentre();
    // The hit may be the meter itself or something inside it, and either counts. With no hit at
    // all both sides are false.
    EXPECT_TRUE (child (gainReductionMeter).isParentOf (editor->getComponentAt (grCentre))
                 || editor->getComponentAt (grCentre) == &child (gainReductionMeter));
}

TEST_F (EditorWindowTest, ANewEditorStartsAtTheDesignSize)
{
    click (child (screenResizer));
    ASSERT_EQ (editor->getWidth(), 855);

    // Closes the old editor before the next is made. The line below on its own would create the
    // new one while the old one still existed.
    editor.reset();
    editor.reset (processor.createEditor());

    EXPECT_EQ (editor->getWidth(), 713);
    EXPECT_EQ (editor->getHeight(), 780);
    EXPECT_EQ (cornerSizes(), (std::array<double, 3> { 24.0, 24.0, 24.0 }));

    // And its first release enlarges it again, as the first editor's did.
    click (child (screenResizer));
    // The place in the cycle must start afresh as well. Had it survived the first editor, this
    // release would lead on to 499 instead.
    EXPECT_EQ (editor->getWidth(), 855);
}

TEST_F (EditorWindowTest, ClosingTheEditorLeavesTheProcessorAsItWas)
{
    setPlain (threshold, 6.0f);
    setPlain (release, 50.0f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    // Resizes first, so that a window size kept in the state would make the two blocks differ.
    click (child (screenResizer));
    editor.reset();

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (before, after);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
