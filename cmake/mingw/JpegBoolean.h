// Force-included into every C++ file of the Windows cross build.
//
// JUCE's JPEG code for MinGW names jpeglibNamespace::boolean, which only its
// own (removed) copy of libjpeg declared. Against the system's libjpeg the
// type comes from windows.h instead, outside that namespace. libjpeg built for
// Windows uses unsigned char, so the library's ABI is unchanged.
#pragma once

#ifdef __cplusplus
namespace juce::jpeglibNamespace
{
typedef unsigned char boolean;
}
#endif
