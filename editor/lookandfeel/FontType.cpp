#include "FontType.h"

#include <BinaryData.h>

const juce::Font& FontType::getRegularFont()
{
    // A function-local static: built once, thread-safe on first use, and
    // retried on the next call if building it throws.
    static const juce::Font regularFont { juce::Typeface::createSystemTypefaceFor (
        BinaryData::MontserratRegular_ttf, static_cast<size_t> (BinaryData::MontserratRegular_ttfSize)) };
    return regularFont;
}
