/*
 * Builds the shared set of faces from font data compiled into the program. The constructor parses
 * each embedded array once, passing its length as the size_t that createSystemTypefaceFor takes.
 */
#include "EmbeddedFonts.h"

#include "CalvetraBinary.h"

namespace EmbeddedFonts
{
namespace
{
    juce::Typeface::Ptr fromData (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
}

Faces::Faces()
    : segment (fromData (CalvetraBinary::DSEG14ClassicBold_ttf, CalvetraBinary::DSEG14ClassicBold_ttfSize)),
      din (fromData (CalvetraBinary::OSPDIN_ttf, CalvetraBinary::OSPDIN_ttfSize)),
      pixel (fromData (CalvetraBinary::DotGothic16Ascii_ttf, CalvetraBinary::DotGothic16Ascii_ttfSize)),
      smallPixel (fromData (CalvetraBinary::MisakiGothic2ndAscii_ttf, CalvetraBinary::MisakiGothic2ndAscii_ttfSize))
{
}
}
