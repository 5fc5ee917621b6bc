// The shared Montserrat font: one object for the process that no caller's
// height ever reaches.
#include "FontType.h"

#include <gtest/gtest.h>

#include <type_traits>

// The trait also holds for a private or ambiguous base, so the implicit conversion to
// juce::LookAndFeel& in the last test is what shows the base is usable.
static_assert (std::is_base_of_v<juce::LookAndFeel_V4, FontType>);

TEST (FontType, RegularFontIsOneSharedMontserratRegularAtHeightFourteen)
{
    const auto& first = FontType::getRegularFont();
    const auto& second = FontType::getRegularFont();

    // Addresses are compared, not values: two equal fonts built by separate calls would pass the
    // checks that follow and fail here.
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (first.getTypefacePtr().get(), second.getTypefacePtr().get());
    EXPECT_EQ (juce::String ("Montserrat"), first.getTypefaceName());
    EXPECT_EQ (juce::String ("Regular"), first.getTypefaceStyle());
    EXPECT_EQ (juce::String ("Montserrat"), first.getTypefacePtr()->getName());
    EXPECT_FLOAT_EQ (14.0f, first.getHeight());
    EXPECT_FLOAT_EQ (1.0f, first.getHorizontalScale());
    EXPECT_FLOAT_EQ (0.0f, first.getExtraKerningFactor());
    EXPECT_FALSE (first.isUnderlined());
}

TEST (FontType, HeightsSetOnCopiesStayOnTheCopies)
{
    const auto& shared = FontType::getRegularFont();

    for (const float height : { 22.23f, 25.70f, 20.4f })
    {
        // Plain auto drops the const and the reference, so setHeight works on a separate
        // juce::Font that merely shares the typeface.
        auto copy = shared;
        copy.setHeight (height);
        EXPECT_FLOAT_EQ (height, copy.getHeight());
        EXPECT_EQ (juce::String ("Montserrat"), copy.getTypefaceName());
        EXPECT_FLOAT_EQ (14.0f, shared.getHeight());
    }

    EXPECT_FLOAT_EQ (14.0f, juce::Font (shared).getHeight());
    EXPECT_EQ (&shared, &FontType::getRegularFont());
}

// A component laid out with no height asks for a zero-height font.
TEST (FontType, ZeroHeightOnACopyBecomesJucesMinimum)
{
    auto copy = FontType::getRegularFont();
    copy.setHeight (0.0f);

    // JUCE limits a font's height from below, so 0 comes back as 0.1 and text layout has no zero
    // height to divide by.
    EXPECT_FLOAT_EQ (0.1f, copy.getHeight());
    EXPECT_FLOAT_EQ (14.0f, FontType::getRegularFont().getHeight());
}

TEST (FontType, ObjectsComeAndGoWithoutTouchingTheSharedFont)
{
    const auto& shared = FontType::getRegularFont();
    // A raw pointer is enough for the comparison below, because the shared font keeps its typeface
    // alive.
    const auto* typeface = shared.getTypefacePtr().get();

    {
        // The inner scope destroys the object before the shared font is looked at again.
        FontType lookAndFeel;
        juce::LookAndFeel& base = lookAndFeel;
        EXPECT_NE (nullptr, dynamic_cast<juce::LookAndFeel_V4*> (&base));
    }

    EXPECT_EQ (&shared, &FontType::getRegularFont());
    EXPECT_EQ (typeface, FontType::getRegularFont().getTypefacePtr().get());
    EXPECT_FLOAT_EQ (14.0f, shared.getHeight());
}
