// The artwork and the typeface compiled into the module: what the editor's
// components rely on when they decode them.
#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// One expected picture. The name is the resource's identifier and serves both as lookup key and as
// test name; data is borrowed from BinaryData and must not be freed; width and height are checked
// against the PNG header and again against the decoded image.
struct ImageResource
{
    const char* name;
    const char* data;
    int size;
    int width;
    int height;
};

// One identifier yields the name and both symbols, so they cannot drift apart: logo_png becomes
// "logo_png", BinaryData::logo_png and BinaryData::logo_pngSize.
#define VORIN_IMAGE(id, w, h) \
 ImageResource { #id, BinaryData::id, BinaryData::id##Size, w, h }

const std::vector<ImageResource>& imageResources()
{
    // Built on the first call and kept until the program exits, so references into it, such as
    // those imageResource() hands out, stay valid.
    static const std::vector<ImageResource> images {
        VORIN_IMAGE (logo_png, 411, 51),
        VORIN_IMAGE (title_png, 373, 25),
        VORIN_IMAGE (threshold_ceiling_panel_png, 314, 679),
        VORIN_IMAGE (release_panel_png, 157, 679),
        VORIN_IMAGE (gain_reduction_panel_png, 161, 679),
        VORIN_IMAGE (gain_reduction_scale_png, 186, 751),
        VORIN_IMAGE (slider_track_png, 73, 541),
        VORIN_IMAGE (release_track_png, 73, 475),
        VORIN_IMAGE (resize_button_png, 34, 34),
        VORIN_IMAGE (resize_button_pressed_png, 34, 34),
        VORIN_IMAGE (copy_button_png, 56, 52),
        VORIN_IMAGE (copy_button_pressed_png, 56, 52),
        VORIN_IMAGE (stereo_off_png, 128, 67),
        VORIN_IMAGE (stereo_on_png, 128, 67),
        VORIN_IMAGE (stereo_pressed_png, 128, 67),
    };
    return images;
}

#undef VORIN_IMAGE

// Decoded the way the editor's components do it.
juce::Image decode (const char* data, int size)
{
    auto drawable = juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
    // A decoded bitmap arrives as a DrawableImage. Undecodable data gives a null drawable, the
    // cast then gives null too, and the result is an invalid image of zero size.
    if (auto* drawableImage = dynamic_cast<juce::DrawableImage*> (drawable.get()))
        return drawableImage->getImage();
    return {};
}

juce::Image decode (const ImageResource& r) { return decode (r.data, r.size); }

const ImageResource& imageResource (const std::string& name)
{
    for (const auto& r : imageResources())
        if (name == r.name)
            return r;
    throw std::invalid_argument (name);
}

uint32_t readBigEndian32 (const unsigned char* p)
{
    // Each byte is widened to unsigned before the shift, as an int shifted by 24 could run into
    // the sign bit. The bytes 00 00 01 9B give 256 + 155 = 411.
    return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]);
}

uint16_t readBigEndian16 (const unsigned char* p)
{
    return uint16_t ((p[0] << 8) | p[1]);
}

class EmbeddedImage : public ::testing::TestWithParam<ImageResource>
{};

// GoogleTest accepts only letters, digits and underscores in these suffixes and wants them unique;
// a C++ identifier used once in the table meets both.
std::string imageName (const ::testing::TestParamInfo<ImageResource>& info)
{
    return info.param.name;
}
} // namespace

TEST_P (EmbeddedImage, IsAnEightBitRgbaPngThatIsNotInterlaced)
{
    const auto& r = GetParam();
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data, 4
    // checksum. The ASSERT stops the test before the fixed offsets below, the highest being 28,
    // could read past a shorter array.
    ASSERT_GT (r.size, 33);
    const auto* bytes = reinterpret_cast<const unsigned char*> (r.data);

    const unsigned char signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    ASSERT_EQ (0, std::memcmp (bytes, signature, sizeof (signature)));
    ASSERT_EQ (0, std::memcmp (bytes + 12, "IHDR", 4));

    // The IHDR data starts at 16, after signature, length and type. Width and height take four
    // bytes each, then come depth at 24, colour type at 25, compression, filter and interlace at
    // 28.
    EXPECT_EQ (uint32_t (r.width), readBigEndian32 (bytes + 16));
    EXPECT_EQ (uint32_t (r.height), readBigEndian32 (bytes + 20));
    EXPECT_EQ (8, bytes[24]) << "bit depth";
    EXPECT_EQ (6, bytes[25]) << "colour type (6 = RGBA)";
    EXPECT_EQ (0, bytes[28]) << "interlace method";
}

TEST_P (EmbeddedImage, DecodesToItsPixelSizeWithAnAlphaChannel)
{
    const auto& r = GetParam();
    const auto image = decode (r);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (r.width, image.getWidth());
    EXPECT_EQ (r.height, image.getHeight());
    EXPECT_TRUE (image.hasAlphaChannel());
}

// Every picture is drawn over the editor's gradient or its panels: rounded
// shapes and text must leave the corners see-through.
TEST_P (EmbeddedImage, HasTransparentCorners)
{
    const auto& r = GetParam();
    const auto image = decode (r);
    ASSERT_TRUE (image.isValid());

    // Has to follow the validity check: an invalid image has width 0 and would give -1. For the
    // 411 x 51 logo the far corner is 410, 50.
    const int right = image.getWidth() - 1, bottom = image.getHeight() - 1;
    for (auto [x, y] : { std::pair { 0, 0 }, { right, 0 }, { 0, bottom }, { right, bottom } })
        EXPECT_EQ (0, image.getPixelAt (x, y).getAlpha()) << "corner " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (Resources, EmbeddedImage, ::testing::ValuesIn (imageResources()), imageName);

TEST (EmbeddedPanels, AreATranslucentVioletBlue)
{
    for (const auto* name : { "threshold_ceiling_panel_png", "release_panel_png", "gain_reduction_panel_png" })
    {
        SCOPED_TRACE (name);
        const auto& r = imageResource (name);
        const auto image = decode (r);
        ASSERT_TRUE (image.isValid());

        const auto centre = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
        // Accepts alpha from 0.10 to 0.16. The colour below is the unpremultiplied one: at such an
        // alpha a premultiplied blue could not get beyond about 41, let alone 200.
        EXPECT_NEAR (0.13f, centre.getFloatAlpha(), 0.03f);
        EXPECT_GT (centre.getBlue(), 200);
        EXPECT_LT (centre.getRed(), centre.getBlue() - 60);
        EXPECT_LT (centre.getGreen(), centre.getBlue() - 60);
    }
}

// A state picture that is a copy of another would make the press invisible.
TEST (EmbeddedButtonPictures, DifferBetweenTheirStates)
{
    // Stops at the first differing pixel. The loops run over the first picture's size, so both
    // pictures of a pair need the same size, as they have in the table above. A first picture that
    // fails to decode has no pixels and counts as not different, which fails the test.
    const auto differ = [] (const char* a, int aSize, const char* b, int bSize) {
        const auto first = decode (a, aSize), second = decode (b, bSize);
        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
                if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                    return true;
        return false;
    };

    using namespace BinaryData;
    EXPECT_TRUE (differ (resize_button_png, resize_button_pngSize, resize_button_pressed_png, resize_button_pressed_pngSize));
    EXPECT_TRUE (differ (copy_button_png, copy_button_pngSize, copy_button_pressed_png, copy_button_pressed_pngSize));
    EXPECT_TRUE (differ (stereo_off_png, stereo_off_pngSize, stereo_on_png, stereo_on_pngSize));
    EXPECT_TRUE (differ (stereo_off_png, stereo_off_pngSize, stereo_pressed_png, stereo_pressed_pngSize));
    EXPECT_TRUE (differ (stereo_on_png, stereo_on_pngSize, stereo_pressed_png, stereo_pressed_pngSize));
}

namespace
{
// The TrueType name table's English (Windows, Unicode BMP, US) entry for a
// name identifier; empty when the font has none.
std::string trueTypeName (const char* fontData, int fontSize, uint16_t nameId)
{
    const auto* font = reinterpret_cast<const unsigned char*> (fontData);
    const auto size = static_cast<size_t> (fontSize);
    if (size < 12)
        return {};

    const auto numTables = readBigEndian16 (font + 4);
    // Table records are 16 bytes each after the 12-byte header, and a record is read only when all
    // of it fits: the first needs 28 bytes.
    for (size_t i = 0; i < numTables && 12 + 16 * (i + 1) <= size; ++i)
    {
        const auto* record = font + 12 + 16 * i;
        if (std::memcmp (record, "name", 4) != 0)
            continue;

        const auto tableOffset = readBigEndian32 (record + 8);
        if (tableOffset + 6 > size)
            return {};

        const auto* table = font + tableOffset;
        const auto count = readBigEndian16 (table + 2);
        // The string area's offset counts from the start of the name table, and each entry's text
        // offset counts from this area, not from the start of the font.
        const auto* strings = table + readBigEndian16 (table + 4);

        for (size_t n = 0; n < count && tableOffset + 6 + 12 * (n + 1) <= size; ++n)
        {
            const auto* entry = table + 6 + 12 * n;
            // An entry is six 16-bit fields: platform, encoding, language, name identifier, length
            // and text offset. The first four must match; the last two locate the text.
            if (readBigEndian16 (entry) != 3 || readBigEndian16 (entry + 2) != 1
                || readBigEndian16 (entry + 4) != 0x409 || readBigEndian16 (entry + 6) != nameId)
                continue;

            const auto length = readBigEndian16 (entry + 8);
            const auto* text = strings + readBigEndian16 (entry + 10);
            if (text + length > font + size)
                return {};

            std::string result;
            // The length is in bytes, two to a character, so the 10 letters of Montserrat take 20.
            // The condition c + 1 < length leaves out an odd last byte.
            for (size_t c = 0; c + 1 < length; c += 2)
                result += static_cast<char> (readBigEndian16 (text + c)); // the names here are ASCII
            return result;
        }
        return {};
    }
    return {};
}
} // namespace

TEST (EmbeddedFont, NameTableGivesMontserratRegular)
{
    using namespace BinaryData;
    // Identifier 1 is the family name and 2 the subfamily, that is, the style.
    EXPECT_EQ ("Montserrat", trueTypeName (MontserratRegular_ttf, MontserratRegular_ttfSize, 1));
    EXPECT_EQ ("Regular", trueTypeName (MontserratRegular_ttf, MontserratRegular_ttfSize, 2));
}

TEST (EmbeddedFont, MakesTheMontserratRegularTypeface)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (
        BinaryData::MontserratRegular_ttf, static_cast<size_t> (BinaryData::MontserratRegular_ttfSize));

    ASSERT_NE (nullptr, typeface);
    EXPECT_EQ (juce::String ("Montserrat"), typeface->getName());
    EXPECT_EQ (juce::String ("Regular"), typeface->getStyle());

    // The outlines are really there, not a stand-in typeface without glyphs.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions ("M", glyphs, offsets);
    ASSERT_EQ (1, glyphs.size());

    juce::Path outline;
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline));
    EXPECT_FALSE (outline.isEmpty());
}
