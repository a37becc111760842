/*
 * Defines the text ID of each parameter as a compile-time constant: the 42 original parameters
 * first, then the eight band-section parameters. ParameterLayout.cpp builds every parameter from
 * these names, and BandSectionState.cpp walks bandSection to recognise band nodes in a saved tree.
 * The strings, not the C++ names, are what a state tree's id property holds. Changing a string
 * therefore leaves a state saved under the old one unable to reach that parameter.
 */
#pragma once

// The one vocabulary for parameters: every use in the program goes through these names.
namespace ParamID
{
    // Each ID here gets one row in the layout table. The order the parameters are created in comes
    // from that table, not from the order of this list.
    inline constexpr const char* buff          = "buff";
    inline constexpr const char* col           = "col";
    inline constexpr const char* scale         = "scale";
    inline constexpr const char* thick         = "thick";
    inline constexpr const char* scheme        = "scheme";
    inline constexpr const char* button        = "button";
    inline constexpr const char* glow          = "glow";
    inline constexpr const char* lfq           = "lfq";
    inline constexpr const char* rfq           = "rfq";
    inline constexpr const char* width         = "width";
    inline constexpr const char* leftphase     = "leftphase";
    inline constexpr const char* rightphase    = "rightphase";
    inline constexpr const char* leftphaselp   = "leftphaselp";
    inline constexpr const char* rightphaselp  = "rightphaselp";
    inline constexpr const char* leftphasehp   = "leftphasehp";
    inline constexpr const char* rightphasehp  = "rightphasehp";
    inline constexpr const char* leftphasebp   = "leftphasebp";
    inline constexpr const char* rightphasebp  = "rightphasebp";
    inline constexpr const char* leftphasenot  = "leftphasenot";
    inline constexpr const char* rightphasenot = "rightphasenot";
    // Left and right delay times in milliseconds. The layout gives them 0 to 250, and the
    // smoothers divide by 1000 and multiply by the sample rate to get samples.
    inline constexpr const char* delaysam      = "delaysam";
    inline constexpr const char* delaysamr     = "delaysamr";
    inline constexpr const char* delaymix      = "delaymix";
    inline constexpr const char* pan           = "pan";
    inline constexpr const char* input         = "input";
    inline constexpr const char* output        = "output";
    inline constexpr const char* midvol        = "midvol";
    inline constexpr const char* sidevol       = "sidevol";
    inline constexpr const char* feedback      = "feedback";
    inline constexpr const char* filtersel     = "filtersel";
    inline constexpr const char* sat           = "sat";
    inline constexpr const char* satm          = "satm";
    inline constexpr const char* midsel        = "midsel";
    inline constexpr const char* sidsel        = "sidsel";
    inline constexpr const char* hpfilq        = "hpfilq";
    inline constexpr const char* dspbutton     = "dspbutton";
    inline constexpr const char* midside       = "midside";
    inline constexpr const char* hide          = "hide";
    inline constexpr const char* fxvs          = "fxvs";
    inline constexpr const char* pass          = "pass";
    // Last of the 42 original parameters, so numBeforeBandSection below must equal the count of
    // IDs up to and including this one.
    inline constexpr const char* linkf         = "linkf";
    inline constexpr const char* linkd         = "linkd";

    // Width by frequency: after the first 42, which keep their places for hosts and old states.
    inline constexpr const char* bandmode      = "bandmode";
    // Three crossover frequencies and four band widths, which the layout names from low to high.
    inline constexpr const char* xover1        = "xover1";
    inline constexpr const char* xover2        = "xover2";
    inline constexpr const char* xover3        = "xover3";
    inline constexpr const char* bandw1        = "bandw1";
    inline constexpr const char* bandw2        = "bandw2";
    inline constexpr const char* bandw3        = "bandw3";
    inline constexpr const char* bandw4        = "bandw4";

    /** The band section's parameters, in creation order; an old state or preset has none of them. */
    inline constexpr const char* bandSection[] { bandmode, xover1, xover2, xover3, bandw1, bandw2, bandw3, bandw4 };

    /** How many parameters come before the band section. */
    inline constexpr int numBeforeBandSection = 42;
}
