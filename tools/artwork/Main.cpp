// Draws the editor's pictures.
//
//   VorinArtwork write FOLDER            writes the fifteen PNG files
//   VorinArtwork check FOLDER            exits non-zero if a file differs from its drawing
//   VorinArtwork preview FOLDER SHEET    renders the review sheet from the files in FOLDER
#include "Artwork.h"
#include "PreviewSheet.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

// Through the PNG coder and back, so that both sides of a comparison have
// lost the same precision to un-premultiplying.
juce::Image roundTrip (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, stream);
    return juce::ImageFileFormat::loadFrom (stream.getData(), stream.getDataSize());
}

// Largest difference of any channel of any pixel; -1 if the sizes differ.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (auto [u, v] : { std::pair { p.getAlpha(), q.getAlpha() }, { p.getRed(), q.getRed() }, { p.getGreen(), q.getGreen() }, { p.getBlue(), q.getBlue() } })
                largest = std::max (largest, std::abs ((int) u - (int) v));
        }
    return largest;
}

int write (const juce::File& folder)
{
    if (! folder.createDirectory())
        return 1;

    for (const auto& picture : Artwork::pictures())
    {
        const auto file = folder.getChildFile (picture.fileName);
        if (! writePng (Artwork::render (picture), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << '\n';
            return 1;
        }
    }
    return 0;
}

int check (const juce::File& folder)
{
    int failures = 0;
    for (const auto& picture : Artwork::pictures())
    {
        const auto committed = juce::ImageFileFormat::loadFrom (folder.getChildFile (picture.fileName));
        const auto difference = largestDifference (roundTrip (Artwork::render (picture)), committed);

        // A rasteriser's rounding may move a channel by a step or two; a
        // changed drawing moves far more.
        if (difference < 0 || difference > 2)
        {
            std::cerr << picture.fileName << " differs from its drawing (largest channel difference "
                      << difference << "); run VorinArtwork write\n";
            ++failures;
        }
    }
    std::cout << Artwork::pictures().size() - (size_t) failures << " passed, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

int preview (const juce::File& folder, const juce::File& sheet)
{
    const auto image = [&folder] (const juce::String& fileName) {
        return juce::ImageFileFormat::loadFrom (folder.getChildFile (fileName));
    };
    sheet.getParentDirectory().createDirectory();
    return writePng (PreviewSheet::render (image), sheet) ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::StringArray args (argv + 1, argc - 1);
    const auto path = [&args] (int index) { return juce::File::getCurrentWorkingDirectory().getChildFile (args[index]); };

    if (args.size() == 2 && args[0] == "write")
        return write (path (1));
    if (args.size() == 2 && args[0] == "check")
        return check (path (1));
    if (args.size() == 3 && args[0] == "preview")
        return preview (path (1), path (2));

    std::cerr << "usage: VorinArtwork write FOLDER | check FOLDER | preview FOLDER SHEET.png\n";
    return 2;
}
