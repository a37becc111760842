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

juce::Typeface::Ptr makeSegmentTypeface()
{
    return fromData (CalvetraBinary::DSEG14ClassicBold_ttf, CalvetraBinary::DSEG14ClassicBold_ttfSize);
}

juce::Typeface::Ptr makeDinTypeface()
{
    return fromData (CalvetraBinary::OSPDIN_ttf, CalvetraBinary::OSPDIN_ttfSize);
}

juce::Typeface::Ptr makePixelTypeface()
{
    return fromData (CalvetraBinary::DotGothic16Ascii_ttf, CalvetraBinary::DotGothic16Ascii_ttfSize);
}

juce::Typeface::Ptr makeSmallPixelTypeface()
{
    return fromData (CalvetraBinary::MisakiGothic2ndAscii_ttf, CalvetraBinary::MisakiGothic2ndAscii_ttfSize);
}
}
