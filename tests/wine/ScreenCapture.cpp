/*
 * Copies a screen area into a GDI bitmap, reads it back as 32-bit pixels and builds a JUCE image
 * from them. An empty area or a failed copy or read gives an invalid image, and the GDI handles
 * are released before either result is returned.
 */
#include "ScreenCapture.h"

#include <windows.h>

juce::Image ScreenCapture::grab (juce::Rectangle<int> screenArea)
{
    const int width = screenArea.getWidth();
    const int height = screenArea.getHeight();

    if (width <= 0 || height <= 0)
        return {};

    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, width, height);
    HGDIOBJ previous = SelectObject (memory, bitmap);

    const bool copied = BitBlt (memory, 0, 0, width, height, screen, screenArea.getX(), screenArea.getY(), SRCCOPY | CAPTUREBLT) != 0;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    juce::HeapBlock<juce::uint32> pixels ((size_t) width * (size_t) height);
    // GetDIBits requires that the bitmap is not selected into a device context, and so does
    // DeleteObject below.
    SelectObject (memory, previous);
    const bool read = copied && GetDIBits (memory, bitmap, 0, (UINT) height, pixels.get(), &info, DIB_RGB_COLORS) == height;

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    if (! read)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    // The fourth byte of each GDI pixel carries no alpha, so it is set to opaque: 0x00336699
    // becomes 0xff336699.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[(size_t) (y * width + x)] | 0xff000000u));

    return image;
}
