#pragma once

/** What the status line says while the pointer is over a control: the kind of text and the
    fixed words around the control's value. The texts themselves are made in
    presets/StatusText; a control's entry in the control table holds one of these. */
struct StatusHint
{
    enum class Kind
    {
        none,      // no hint
        fixed,     // text
        onOff,     // text while the toggle is on, second while it is off
        percent,   // side, text, then the knob's percent of range
        helpText,  // side, text, the control's help text, second
        count,     // text, the knob's value as an integer, its help text, second
        delayTime, // side, text, the delay time, second
        pan,       // "Pan = ..." and the help text; nothing near the centre
        width,     // "Stereo Width ..."
        preset,    // text and the current preset's name
        version    // the version and build date, in the version font
    };

    /** The word in front of a sided hint, by the mid/side toggle: "Left " or "Mid ",
        "Right " or "Side ". */
    enum class Side
    {
        none,
        left,
        right
    };

    /** How a status text is drawn: the status font in the highlight colour, the version font
        in the version colour, or the status font in the scheme's warning colour (the stereo
        readout's phase warning). */
    enum class Look
    {
        status,
        version,
        warning
    };

    Kind kind = Kind::none;
    const char* text = "";
    const char* second = "";
    Side side = Side::none;

    /** Not drawn while the hide toggle is on. */
    bool hiddenWithInterface = false;

    static constexpr StatusHint fixed (const char* words) { return { Kind::fixed, words }; }
    static constexpr StatusHint onOff (const char* on, const char* off) { return { Kind::onOff, on, off }; }
    static constexpr StatusHint percent (const char* prefix, Side side = Side::none)
    {
        return { Kind::percent, prefix, "", side };
    }
    static constexpr StatusHint helpText (const char* prefix, const char* suffix = "", Side side = Side::none)
    {
        return { Kind::helpText, prefix, suffix, side };
    }
    static constexpr StatusHint count (const char* prefix, const char* suffix) { return { Kind::count, prefix, suffix }; }
    static constexpr StatusHint delayTime (const char* prefix, const char* suffix, Side side)
    {
        return { Kind::delayTime, prefix, suffix, side };
    }
    static constexpr StatusHint pan() { return { Kind::pan }; }
    static constexpr StatusHint width() { return { Kind::width }; }
    static constexpr StatusHint preset (const char* prefix) { return { Kind::preset, prefix }; }
    static constexpr StatusHint version() { return { Kind::version }; }

    constexpr StatusHint hiddenWithTheInterface() const
    {
        auto hint = *this;
        hint.hiddenWithInterface = true;
        return hint;
    }
};
