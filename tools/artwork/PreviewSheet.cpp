/*
 * Paints a single sheet back to front: a flat background, the mocked-up editor, a note under it,
 * the catalogue, then a dividing strip. Both halves fetch their pictures through the caller's
 * ImageSource, by file names written out here rather than taken from Artwork::pictures(), so a
 * renamed or added picture has to be changed here by hand. The helpers all draw into one Graphics,
 * so a later call covers an earlier one where they overlap. The editor half uses absolute
 * coordinates from the sheet's top left corner, while the catalogue offsets its positions by the
 * area it is given.
 */
#include "PreviewSheet.h"

#include "Artwork.h"
#include "FontType.h"

namespace
{
using juce::Graphics;
using juce::Rectangle;

constexpr int editorWidth = 713;
constexpr int editorHeight = 780;

void fillEditorGradient (Graphics& g, Rectangle<int> area)
{
    // Both points share x = 0, which makes the gradient vertical wherever the area lies. It spans
    // the area's own height, so the 900 pixel catalogue runs through the same colours more slowly
    // than the 780 pixel editor.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff121832), 0.0f, (float) area.getY(),
                                             juce::Colour (0xff343d7b), 0.0f, (float) area.getBottom(), false));
    g.fillRect (area);
}

// The placement keeps the picture's proportions: centred fits it inside the area, while
// fillDestination covers the area and may reach past its edges. Nothing is clipped here.
void drawWithin (Graphics& g, const juce::Image& image, Rectangle<float> area, juce::RectanglePlacement placement)
{
    juce::DrawableImage drawable (image);
    drawable.drawWithin (g, area, placement, 1.0f);
}

// A picture that a component draws, clipped to the component as JUCE does.
void drawInComponent (Graphics& g, const juce::Image& image, Rectangle<int> bounds, juce::RectanglePlacement placement)
{
    // Restores the clip region on return; without it every later drawing would stay confined to
    // these bounds.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (bounds);
    drawWithin (g, image, bounds.toFloat(), placement);
}

void drawText (Graphics& g, const juce::String& text, Rectangle<int> bounds, float height, juce::Colour colour)
{
    // A copy, so setting the height does not touch the font that FontType hands out.
    auto font = FontType::getRegularFont();
    font.setHeight (height);
    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (text, bounds, juce::Justification::centred, 1);
}

// The editor at its design size; the rectangles are those of its layout.
void drawEditor (Graphics& g, const PreviewSheet::ImageSource& image)
{
    // The order below matters: panels cover the gradient, the scale lies on its panel, and tracks,
    // bars and texts go on top.
    fillEditorGradient (g, { 0, 0, editorWidth, editorHeight });

    const auto centred = juce::RectanglePlacement::centred;
    const auto fill = juce::RectanglePlacement::fillDestination;
    drawWithin (g, image ("logo.png"), { 35.65f, 0.0f, 285.2f, 78.0f }, centred);
    drawWithin (g, image ("title.png"), { 374.325f, 0.0f, 249.55f, 78.0f }, centred);
    drawWithin (g, image ("threshold_ceiling_panel.png"), { 23.597f, 78.0f, 313.771f, 681.541f }, fill);
    drawWithin (g, image ("release_panel.png"), { 355.225f, 78.0f, 154.335f, 681.541f }, fill);
    drawWithin (g, image ("gain_reduction_panel.png"), { 529.403f, 78.0f, 154.335f, 681.541f }, fill);
    drawWithin (g, image ("gain_reduction_scale.png"), { 538.672f, 148.2f, 131.221f, 530.673f }, fill);

    const auto barColour = Artwork::violetBlue;
    const auto hangingBar = [&] (Rectangle<int> bounds, float value) {
        drawInComponent (g, image ("slider_track.png"), bounds, fill);
        const auto b = bounds.toFloat();
        // The bar is inset by 13% of the width at each side and 2.5% of the height at each end,
        // leaving 0.95 h as its full length. Value 0 still shows the minimum m and value 1 gives
        // 0.95 h. For h = 533 and value 0.30, m is about 44.4 and the bar about 183 pixels long.
        const float h = b.getHeight(), m = 3.0f * h / 36.0f;
        g.setColour (barColour);
        g.fillRoundedRectangle (b.getX() + 0.13f * b.getWidth(), b.getY() + 0.025f * h, 0.74f * b.getWidth(),
                                (0.95f * h - m) * value + m, 24.0f);
    };
    hangingBar ({ 67, 148, 71, 533 }, 0.30f);
    hangingBar ({ 208, 148, 71, 533 }, 0.08f);

    {
        const Rectangle<int> bounds { 397, 148, 65, 429 };
        drawInComponent (g, image ("release_track.png"), bounds, fill);
        const auto b = bounds.toFloat();
        // Grows upwards from the bottom inset, with a minimum of its own: for h = 429, m is about
        // 45.3 and the bar at 0.45 about 208 pixels high.
        const float h = b.getHeight(), m = 0.95f * h * 4.0f / 36.0f, barHeight = (0.95f * h - m) * 0.45f + m;
        g.setColour (barColour);
        g.fillRoundedRectangle (b.getX() + 0.13f * b.getWidth(), b.getBottom() - 0.025f * h - barHeight,
                                0.74f * b.getWidth(), barHeight, 24.0f);
    }

    // Meter bars at 6.4 and 4.1 dB of gain reduction.
    g.setColour (barColour);
    // 40 dB would take the full 518 pixels. Counting in tenths of a dB and multiplying before
    // dividing keeps the integer arithmetic from collapsing to 0: 518 * 64 / 400 gives 82 pixels,
    // and the second bar 53.
    g.fillRect (576, 154, 28, 518 * 64 / 400);
    g.fillRect (607, 154, 28, 518 * 41 / 400);

    drawInComponent (g, image ("resize_button.png"), { 664, 27, 25, 27 }, centred);
    drawInComponent (g, image ("copy_button.png"), { 152, 364, 42, 42 }, centred);
    drawInComponent (g, image ("stereo_on.png"), { 385, 670, 97, 51 }, fill);

    // Texts in the editor's typeface and heights; their colours are the
    // controls' business and only suggested here.
    const juce::Colour caption { 0xffdbe8ff };
    drawText (g, "Threshold", { 60, 97, 92, 39 }, 22.23f, caption);
    drawText (g, "Ceiling", { 199, 97, 92, 39 }, 22.23f, caption);
    drawText (g, "Release", { 385, 97, 92, 39 }, 22.23f, caption);
    drawText (g, "GR", { 529, 97, 154, 39 }, 22.23f, caption);
    drawText (g, "Stereo", { 385, 670, 97, 51 }, 25.6996f, caption);
    drawText (g, "-9.0 dB", { 53, 689, 93, 51 }, 20.4f, caption);
    drawText (g, "-2.4 dB", { 199, 689, 93, 51 }, 20.4f, caption);
    drawText (g, "180 ms", { 392, 600, 85, 51 }, 20.4f, caption);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (529, 78, 154, 681);
        drawText (g, "+6.4 dB", { 529, 643, 154, 136 }, 20.4f, juce::Colour (0xff56aefa));
    }
}

// Every picture with its file name under it: at 1:1, the panels at half size.
void drawCatalogue (Graphics& g, Rectangle<int> area, const PreviewSheet::ImageSource& image)
{
    fillEditorGradient (g, area);

    // Places a picture relative to the area's corner and takes its size from the loaded image,
    // with integer division dropping an odd pixel. The caption box is 30 pixels wider at each
    // side, so that a long name has room under a narrow picture.
    const auto place = [&] (const juce::String& name, int x, int y, int divisor = 1) {
        const auto picture = image (name);
        const Rectangle<int> bounds { area.getX() + x, area.getY() + y, picture.getWidth() / divisor, picture.getHeight() / divisor };
        g.drawImage (picture, bounds.toFloat());
        drawText (g, name.upToLastOccurrenceOf (".", false, false),
                  { bounds.getX() - 30, bounds.getBottom() + 2, bounds.getWidth() + 60, 14 },
                  11.0f, juce::Colour (0x99ffffff));
    };

    place ("logo.png", 20, 20);
    place ("title.png", 20, 92);
    place ("stereo_off.png", 20, 145);
    place ("stereo_on.png", 163, 145);
    place ("stereo_pressed.png", 306, 145);
    place ("copy_button.png", 20, 245);
    place ("copy_button_pressed.png", 106, 245);
    place ("resize_button.png", 210, 254);
    place ("resize_button_pressed.png", 296, 254);
    place ("slider_track.png", 20, 330);
    place ("release_track.png", 113, 330);
    place ("threshold_ceiling_panel.png", 206, 330, 2);
    place ("release_panel.png", 378, 330, 2);
    place ("gain_reduction_panel.png", 472, 330, 2);
    place ("gain_reduction_scale.png", 560, 20);
}
} // namespace

juce::Image PreviewSheet::render (const ImageSource& image)
{
    const int catalogueWidth = 770;
    const int height = 900;
    // The software image type keeps the drawing in JUCE's own rasteriser instead of the platform's
    // native one.
    juce::Image sheet (juce::Image::ARGB, editorWidth + catalogueWidth, height, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);

    g.fillAll (juce::Colour (0xff0b0e22));
    drawEditor (g, image);
    // Sits in the 120 pixels that the sheet has below the editor.
    drawText (g, "The editor at 713 x 780; bars, texts and their colours stand in for the controls.",
              { 0, editorHeight + 30, editorWidth, 20 }, 13.0f, juce::Colour (0x99ffffff));
    drawCatalogue (g, { editorWidth, 0, catalogueWidth, height }, image);

    // Comes after the catalogue, whose opaque gradient starts at this same x and would cover the
    // strip.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (editorWidth, 0, 2, height);
    return sheet;
}
