#include "StateBlock.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace StateBlock
{
// A parameter keeps convertFrom0to1 of the value it is handed, and getValue
// maps that back; the two need not meet on the same float. A saved value is
// always one that getValue gave, so a float a few steps away hands it back
// exactly, and a restored project then saves the very block it came from.
float valueRestoringExactly (const juce::RangedAudioParameter& parameter, float saved)
{
    const auto kept = [&] (float handed) { return parameter.convertTo0to1 (parameter.convertFrom0to1 (handed)); };

    float below = saved, above = saved;

    for (int step = 0; step < 16 && kept (above) != saved; ++step)
    {
        below = std::nextafter (below, -1.0f);
        if (kept (below) == saved)
            return below;

        above = std::nextafter (above, 2.0f);
    }

    return kept (above) == saved ? above : saved;
}

// UTF-8 as the standard defines it: shortest forms only, no surrogates,
// nothing beyond U+10FFFF. JUCE's decoder accepts overlong forms, so "\xC0\xA6"
// would reach its XML parser as an '&' that a check of the bytes never saw.
bool isWellFormedUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // Each lead byte's sequence length, and the range its second byte may
        // take: narrower after E0, ED, F0 and F4, which is what rules out
        // overlong forms, surrogates and what lies beyond U+10FFFF.
        struct Lead
        {
            unsigned char first, last;
            int length;
            unsigned char low, high;
        };

        static constexpr Lead leads[] = {
            { 0xc2, 0xdf, 2, 0x80, 0xbf },
            { 0xe0, 0xe0, 3, 0xa0, 0xbf },
            { 0xe1, 0xec, 3, 0x80, 0xbf },
            { 0xed, 0xed, 3, 0x80, 0x9f },
            { 0xee, 0xef, 3, 0x80, 0xbf },
            { 0xf0, 0xf0, 4, 0x90, 0xbf },
            { 0xf1, 0xf3, 4, 0x80, 0xbf },
            { 0xf4, 0xf4, 4, 0x80, 0x8f },
        };

        const Lead* match = nullptr;
        for (const auto& candidate : leads)
            if (lead >= candidate.first && lead <= candidate.last)
                match = &candidate;

        if (match == nullptr)
            return false;

        const int length = match->length;
        const unsigned char low = match->low, high = match->high;

        if (text.size() - i < (size_t) length)
            return false;

        for (int k = 1; k < length; ++k)
        {
            const auto byte = (unsigned char) text[i + (size_t) k];

            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return false;
        }

        i += (size_t) length;
    }

    return true;
}

// Markup that no block of ours holds and that JUCE 7's XML parser gets
// wrong: it never returns from a processing instruction inside an element
// that text follows ("<a>x<?y?>z</a>"), reads past the end of a character
// reference cut short ("&#x1" at the end), makes characters Unicode does not
// have from references beyond it, and expands entities a document type
// defines without bound. Such a block is refused as a whole.
bool holdsMarkupJuceMishandles (std::string_view text)
{
    constexpr auto npos = std::string_view::npos;
    const auto start = text.find_first_not_of (" \t\r\n");

    for (auto at = text.find ("<?"); at != npos; at = text.find ("<?", at + 2))
        if (at != start || text.substr (at, 5) != "<?xml")
            return true;

    const auto startsWithIgnoringCase = [] (std::string_view s, std::string_view prefix) {
        if (s.size() < prefix.size())
            return false;

        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower ((unsigned char) s[i]) != prefix[i])
                return false;

        return true;
    };

    for (auto at = text.find ('&'); at != npos; at = text.find ('&', at + 1))
    {
        const auto reference = text.substr (at + 1);

        if (startsWithIgnoringCase (reference, "amp;") || startsWithIgnoringCase (reference, "lt;")
            || startsWithIgnoringCase (reference, "gt;") || startsWithIgnoringCase (reference, "quot;")
            || startsWithIgnoringCase (reference, "apos;"))
            continue;

        if (reference.empty() || reference[0] != '#')
            return true;

        const bool hex = reference.size() > 1 && (reference[1] == 'x' || reference[1] == 'X');
        const size_t firstDigit = hex ? 2 : 1;
        const size_t maxDigits = hex ? 8 : 12;
        std::uint64_t code = 0;
        size_t i = firstDigit;

        for (; i < reference.size() && i - firstDigit < maxDigits; ++i)
        {
            const auto c = (unsigned char) reference[i];
            const int digit = std::isdigit (c) ? c - '0' : (hex && std::isxdigit (c) ? std::tolower (c) - 'a' + 10 : -1);

            if (digit < 0)
                break;

            code = code * (hex ? 16u : 10u) + (std::uint64_t) digit;
        }

        const bool wellFormed = i > firstDigit && i < reference.size() && reference[i] == ';';
        const bool isCharacter = code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);

        if (! (wellFormed && isCharacter))
            return true;
    }

    return false;
}
std::unique_ptr<juce::XmlElement> parse (const void* data, int sizeInBytes)
{
    // JUCE's binary XML envelope, read as getXmlFromBinary reads it, except
    // that a text cut short is refused: JUCE's parser returns whatever it had
    // read when the data runs out, and a truncated project must not reset the
    // parameters it no longer mentions.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (textLength <= 0)
        return {};

    // A zero byte ends the text.
    int textBytes = juce::jmin (sizeInBytes - 8, textLength);
    if (const auto* zero = std::memchr (bytes + 8, 0, (size_t) textBytes))
        textBytes = (int) (static_cast<const char*> (zero) - (bytes + 8));

    // Bytes that are not UTF-8 make no XML; JUCE's text classes would also
    // read past their end while stepping over such a sequence.
    const std::string_view raw (bytes + 8, (size_t) textBytes);

    if (! isWellFormedUtf8 (raw) || holdsMarkupJuceMishandles (raw))
        return {};

    const auto text = juce::String::fromUTF8 (bytes + 8, textBytes);

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();

    if (element == nullptr || document.getLastParseError().isNotEmpty() || ! text.trimEnd().endsWithChar ('>'))
        return {};

    return element;
}
} // namespace StateBlock
