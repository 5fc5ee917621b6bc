#include "Artwork.h"

#include "FontType.h"

const juce::Colour Artwork::violetBlue { 0xff666eff }; // the sliders' and meter's bars
const juce::Colour Artwork::lightBlue { 0xff9fd0ff };

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Rectangle;

const Colour panelFill = Artwork::violetBlue.withAlpha (0.13f);
const Colour scaleInk = Artwork::violetBlue.interpolatedWith (juce::Colours::white, 0.22f);
const Colour troughTop { 0xf0080b20 };
const Colour troughBottom { 0xf00b1030 };

// The text as outlines, so that it can be fitted to a box exactly.
Path textOutline (const juce::String& text, float height, float tracking)
{
    auto font = FontType::getRegularFont();
    font.setHeight (height);
    font.setExtraKerningFactor (tracking);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    Path outline;
    glyphs.createPath (outline);
    return outline;
}

void fitInto (Path& path, Rectangle<float> box, juce::Justification justification)
{
    path.applyTransform (path.getTransformToScaleToFit (box, true, justification));
}

void strokeRounded (Graphics& g, const Path& path, float thickness)
{
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
// Maker's mark: a ring open to the right around three level bars, the
// outer two held under the middle one's height.
void paintMark (Graphics& g, Rectangle<float> area)
{
    const auto centre = area.getCentre();
    const float radius = area.getWidth() * 0.5f - 4.0f;

    Path ring;
    ring.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                        juce::MathConstants<float>::halfPi + 0.7f,
                        juce::MathConstants<float>::halfPi + juce::MathConstants<float>::twoPi - 0.7f, true);
    g.setColour (Artwork::lightBlue);
    strokeRounded (g, ring, 3.4f);

    const float u = radius / 20.0f; // drawn for a ring of radius 20
    const float barWidth = 4.2f * u, pitch = 7.0f * u;
    const float heights[] { 14.0f * u, 24.0f * u, 14.0f * u };
    for (int i = 0; i < 3; ++i)
    {
        const float h = heights[i];
        g.fillRoundedRectangle (centre.x + (float) (i - 1) * pitch - barWidth * 0.5f - 1.0f * u, centre.y - h * 0.5f,
                                barWidth, h, barWidth * 0.5f);
    }
}

void paintLogo (Graphics& g)
{
    paintMark (g, { 0.0f, 0.0f, 51.0f, 51.0f });

    // One line of text, the maker's name brighter than the word after it.
    auto maker = textOutline ("CORVANE", 100.0f, 0.16f);
    auto studio = textOutline ("STUDIO", 100.0f, 0.16f);
    const float gap = 78.0f;
    studio.applyTransform (juce::AffineTransform::translation (
        maker.getBounds().getRight() + gap - studio.getBounds().getX(), 0.0f));

    Path both (maker);
    both.addPath (studio);
    const auto box = Rectangle<float> (64.0f, 13.0f, 345.0f, 25.0f);
    const auto fit = both.getTransformToScaleToFit (box, true, juce::Justification::centredLeft);
    maker.applyTransform (fit);
    studio.applyTransform (fit);

    g.setColour (Artwork::lightBlue);
    g.fillPath (maker);
    g.setColour (Artwork::lightBlue.withMultipliedAlpha (0.62f));
    g.fillPath (studio);
}

void paintTitle (Graphics& g)
{
    auto title = textOutline ("VORIN LIMITER", 100.0f, 0.22f);
    fitInto (title, { 1.0f, 1.5f, 371.0f, 22.0f }, juce::Justification::centred);
    g.setColour (Artwork::lightBlue);
    g.fillPath (title);
}

//==============================================================================
void paintPanel (Graphics& g, int width, int height)
{
    const auto area = Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (panelFill);
    g.fillRoundedRectangle (area, 18.0f);

    // A hairline edge a shade stronger than the fill keeps the panel crisp
    // where the gradient behind it is dark.
    g.setColour (Artwork::violetBlue.withAlpha (0.10f));
    g.drawRoundedRectangle (area.reduced (0.5f), 17.5f, 1.0f);
}

// The sliders' tracks: the bar is a capsule 0.74 of the track's width, so
// the track is a capsule too.
void paintTrack (Graphics& g, int width, int height)
{
    const auto area = Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (1.5f);
    const float radius = area.getWidth() * 0.5f;

    g.setGradientFill (juce::ColourGradient::vertical (troughTop, area.getY(), troughBottom, area.getBottom()));
    g.fillRoundedRectangle (area, radius);

    g.setColour (Artwork::lightBlue.withAlpha (0.55f));
    g.drawRoundedRectangle (area, radius, 1.5f);
}

//==============================================================================
// The meter's scale. The editor draws this picture and the meter's bars
// independently; the lanes and ticks are placed where the bars land in the
// 713 x 780 window (the three window sizes are in proportion, so they line
// up at each): in picture pixels the left bar spans x 52.3 to 91.9 and the
// right bar x 96.1 to 135.8, and a bar starts at y 8.2 and grows 18.33
// pixels per decibel.
namespace scale
{
constexpr float top = 8.2f;
constexpr float pixelsPerDb = 18.33f;
constexpr float leftLane[] { 52.3f, 91.9f };
constexpr float rightLane[] { 96.1f, 135.8f };
} // namespace scale

void paintScale (Graphics& g)
{
    // The trough holds both lanes and the bars' full 40 dB.
    const auto trough = Rectangle<float> (44.0f, 1.5f, 100.0f, 748.0f);
    g.setGradientFill (juce::ColourGradient::vertical (troughTop, trough.getY(), troughBottom, trough.getBottom()));
    g.fillRoundedRectangle (trough, 14.0f);
    g.setColour (Artwork::violetBlue.withAlpha (0.45f));
    g.drawRoundedRectangle (trough, 14.0f, 1.2f);

    for (const auto* lane : { scale::leftLane, scale::rightLane })
    {
        const auto area = Rectangle<float>::leftTopRightBottom (lane[0] - 1.5f, scale::top - 1.5f,
                                                                lane[1] + 1.5f, trough.getBottom() - 6.5f);
        g.setColour (Artwork::violetBlue.withAlpha (0.08f));
        g.fillRoundedRectangle (area, 5.0f);
    }

    for (int db = 0; db <= 36; db += 6)
    {
        const float y = scale::top + scale::pixelsPerDb * (float) db;

        g.setColour (scaleInk);
        g.fillRoundedRectangle (16.0f, y - 1.25f, 22.0f, 2.5f, 1.25f);

        // Faint guides across the lanes, under the bars.
        g.setColour (Artwork::violetBlue.withAlpha (0.22f));
        g.fillRect (Rectangle<float>::leftTopRightBottom (scale::leftLane[0], y - 0.5f, scale::rightLane[1], y + 0.5f));

        auto label = textOutline (db == 0 ? juce::String ("0") : "-" + juce::String (db), 23.5f, 0.02f);
        const auto bounds = label.getBounds();
        const float centreY = juce::jmax (y, bounds.getHeight() * 0.5f + 1.5f);
        label.applyTransform (juce::AffineTransform::translation (183.0f - bounds.getRight(), centreY - bounds.getCentreY()));
        g.setColour (scaleInk);
        g.fillPath (label);
    }
}

//==============================================================================
// The size button: a window with an arrow leaving its top-right corner.
void paintResize (Graphics& g, float alpha)
{
    g.setColour (Artwork::lightBlue.withMultipliedAlpha (alpha));

    Path frame;
    frame.startNewSubPath (16.0f, 8.0f);
    frame.lineTo (8.5f, 8.0f);
    frame.quadraticTo (4.5f, 8.0f, 4.5f, 12.0f);
    frame.lineTo (4.5f, 25.5f);
    frame.quadraticTo (4.5f, 29.5f, 8.5f, 29.5f);
    frame.lineTo (22.0f, 29.5f);
    frame.quadraticTo (26.0f, 29.5f, 26.0f, 25.5f);
    frame.lineTo (26.0f, 18.0f);
    strokeRounded (g, frame, 2.6f);

    Path arrow;
    arrow.startNewSubPath (15.0f, 19.0f);
    arrow.lineTo (29.0f, 5.0f);
    arrow.startNewSubPath (20.0f, 5.0f);
    arrow.lineTo (29.0f, 5.0f);
    arrow.lineTo (29.0f, 14.0f);
    strokeRounded (g, arrow, 2.6f);
}

//==============================================================================
struct ButtonColours
{
    Colour top, bottom, edge, ink;
};

// The copy button: a rounded square with two triangles pointing apart.
void paintCopy (Graphics& g, const ButtonColours& c)
{
    const auto area = Rectangle<float> (1.5f, 1.5f, 53.0f, 49.0f);
    g.setGradientFill (juce::ColourGradient::vertical (c.top, area.getY(), c.bottom, area.getBottom()));
    g.fillRoundedRectangle (area, 11.0f);
    g.setColour (c.edge);
    g.drawRoundedRectangle (area, 11.0f, 1.3f);

    const float cx = 28.0f, cy = 26.0f;
    Path triangles;
    triangles.addTriangle (cx - 3.5f, cy - 8.0f, cx - 3.5f, cy + 8.0f, cx - 15.5f, cy);
    triangles.addTriangle (cx + 3.5f, cy - 8.0f, cx + 3.5f, cy + 8.0f, cx + 15.5f, cy);
    g.setColour (c.ink);
    g.fillPath (triangles, {});
    g.strokePath (triangles, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// The stereo-link button: a capsule under the editor's "Stereo" caption.
void paintStereo (Graphics& g, const ButtonColours& c, bool lit)
{
    const auto area = Rectangle<float> (1.5f, 1.5f, 125.0f, 64.0f);
    const float radius = area.getHeight() * 0.5f;

    g.setGradientFill (juce::ColourGradient::vertical (c.top, area.getY(), c.bottom, area.getBottom()));
    g.fillRoundedRectangle (area, radius);

    if (lit)
    {
        // Lit by its rim rather than its face, so the caption drawn over the
        // middle stays readable in both states.
        const auto ring = area.reduced (2.5f);
        g.setColour (Colour (0xff5a86ff).withAlpha (0.95f));
        g.drawRoundedRectangle (ring, ring.getHeight() * 0.5f, 3.0f);
        const auto glow = area.reduced (6.0f);
        g.setColour (Colour (0xff5a86ff).withAlpha (0.28f));
        g.drawRoundedRectangle (glow, glow.getHeight() * 0.5f, 4.0f);

        const auto sheen = area.reduced (8.0f, 7.0f).withTrimmedBottom (area.getHeight() * 0.5f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.10f), sheen.getY(),
                                                           juce::Colours::white.withAlpha (0.0f), sheen.getBottom()));
        g.fillRoundedRectangle (sheen, sheen.getHeight() * 0.5f);
    }

    g.setColour (c.edge);
    g.drawRoundedRectangle (area, radius, 1.5f);
}

const ButtonColours copyNormal { Colour (0xff2b357e), Colour (0xff1e2660), Artwork::lightBlue.withAlpha (0.55f), Artwork::lightBlue };
const ButtonColours copyPressed { Colour (0xff151b45), Colour (0xff10153a), Artwork::lightBlue.withAlpha (0.35f), Artwork::lightBlue.withAlpha (0.7f) };
const ButtonColours stereoOff { Colour (0xff222b68), Colour (0xff192052), Artwork::lightBlue.withAlpha (0.45f), {} };
const ButtonColours stereoOn { Colour (0xff1a2584), Colour (0xff141c66), Colour (0xffb8d8ff), {} };
const ButtonColours stereoPressed { Colour (0xff10153a), Colour (0xff0c1030), Artwork::lightBlue.withAlpha (0.3f), {} };
} // namespace

const std::vector<Artwork::Picture>& Artwork::pictures()
{
    static const std::vector<Picture> all {
        { "logo.png", 411, 51, paintLogo },
        { "title.png", 373, 25, paintTitle },
        { "threshold_ceiling_panel.png", 314, 679, [] (Graphics& g) { paintPanel (g, 314, 679); } },
        { "release_panel.png", 157, 679, [] (Graphics& g) { paintPanel (g, 157, 679); } },
        { "gain_reduction_panel.png", 161, 679, [] (Graphics& g) { paintPanel (g, 161, 679); } },
        { "gain_reduction_scale.png", 186, 751, paintScale },
        { "slider_track.png", 73, 541, [] (Graphics& g) { paintTrack (g, 73, 541); } },
        { "release_track.png", 73, 475, [] (Graphics& g) { paintTrack (g, 73, 475); } },
        { "resize_button.png", 34, 34, [] (Graphics& g) { paintResize (g, 1.0f); } },
        { "resize_button_pressed.png", 34, 34, [] (Graphics& g) { paintResize (g, 0.45f); } },
        { "copy_button.png", 56, 52, [] (Graphics& g) { paintCopy (g, copyNormal); } },
        { "copy_button_pressed.png", 56, 52, [] (Graphics& g) { paintCopy (g, copyPressed); } },
        { "stereo_off.png", 128, 67, [] (Graphics& g) { paintStereo (g, stereoOff, false); } },
        { "stereo_on.png", 128, 67, [] (Graphics& g) { paintStereo (g, stereoOn, true); } },
        { "stereo_pressed.png", 128, 67, [] (Graphics& g) { paintStereo (g, stereoPressed, false); } },
    };
    return all;
}

juce::Image Artwork::render (const Picture& picture)
{
    juce::Image image (juce::Image::ARGB, picture.width, picture.height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    picture.paint (g);
    return image;
}
