#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/feed/SpectrumFeed.h"
#include "engine/feed/StereoSpectrumAnalyser.h"

#include <array>
#include <optional>

/** The stereo image by frequency on a log axis from 20 Hz to 20 kHz, in four lanes: level,
    correlation (+1 at the top), balance (left at the top) and the processing bands' widths
    (0 at the bottom, 200 % at the top). The crossovers are vertical lines that can be dragged
    sideways; each band's width is a horizontal handle that can be dragged up and down. Under
    the lanes, one readout per band; above them, the mono warning when it holds.

    The figures come from a StereoSpectrumAnalyser: the view's own, fed from a SpectrumFeed
    that the view holds open while it is visible (`refresh`, from the editor's timer), or any
    other one handed over whole (`showFigures`, as the renderer does). Everything runs on the
    message thread. The grid and labels are drawn once into an image and reused until the
    size, scale, colours or font change.

    Colours: the ColourIds below, read with findColour; the constructor sets defaults on the
    view itself, so an editor maps its scheme with setColour on the view.
*/
class StereoFrequencyView : public juce::Component
{
public:
    using Analyser = StereoSpectrumAnalyser;
    using Figures = Analyser::Figures;
    using Range = Analyser::Range;

    static constexpr int numBands = 4;
    static constexpr int numCrossovers = numBands - 1;
    static constexpr std::array<double, numCrossovers> defaultCrossoversHz { 120.0, 1500.0, 7000.0 };
    static constexpr float defaultBandWidth = 1.0f;
    static constexpr float maxBandWidth = 2.0f;

    /** The parameters the view shows and edits, looked up by their IDs by whoever owns them
        (xover1..3 in Hz, bandw1..4 from 0 to 2, bandmode 0 off). Any may be null: a missing
        crossover or width shows its default and cannot be dragged. */
    struct Parameters
    {
        std::array<juce::RangedAudioParameter*, numCrossovers> crossovers {};
        std::array<juce::RangedAudioParameter*, numBands> widths {};
        juce::RangedAudioParameter* mode = nullptr;

        /** Finds them in a parameter tree by those IDs. */
        static Parameters find (juce::AudioProcessorValueTreeState& state);
    };

    enum ColourIds
    {
        backgroundColourId = 0x3c1f000, // behind everything
        gridColourId,                   // lane frames, guide lines
        textColourId,                   // axis labels, lane titles, readouts
        levelColourId,                  // the level curve
        correlationColourId,            // the correlation curve
        balanceColourId,                // the balance curve
        crossoverColourId,              // crossover lines and their frequencies
        widthHandleColourId,            // the bands' width handles
        warningColourId                 // the mono warning
    };

    enum class Lane
    {
        level,
        correlation,
        balance,
        width
    };

    /** What the status line shows for the point under the pointer. */
    struct HoverInfo
    {
        double frequencyHz = 0.0;
        Figures atFrequency; // the display band under the pointer
        int band = 0;        // the processing band under the pointer, 0 .. 3
        Range bandRange;
        Figures bandFigures;
        float bandWidth = defaultBandWidth;
        int crossover = -1; // the crossover a press would drag, or -1
        double crossoverHz = 0.0; // its frequency
        bool overWidthHandle = false;
    };

    explicit StereoFrequencyView (Parameters parameters, SpectrumFeed* feed = nullptr);
    ~StereoFrequencyView() override;

    //==============================================================================
    /** Editor timer: takes what the feed holds into the view's analyser and repaints if the
        picture would change (new figures, or parameters moved by the host). Returns true when
        it asked for a repaint. Nothing waiting and nothing moved: no work, no repaint. */
    bool refresh();

    /** Shows the figures of an analyser of someone else's (a whole file); returns true when
        it asked for a repaint. */
    bool showFigures (const Analyser& analyser);

    /** The band figures and mono warning last taken in. */
    const std::array<Figures, numBands>& getBandFigures() const noexcept { return shown.bands; }
    const std::vector<Figures>& getDisplayFigures() const noexcept { return shown.display; }
    bool isMonoWarningShown() const noexcept { return shown.warning; }

    std::optional<HoverInfo> getHoverInfo() const;

    /** The font of the labels and readouts; by default the look-and-feel's popup menu font. */
    void setFont (const juce::Font& newFont);

    //==============================================================================
    // Geometry, in the view's coordinates.
    juce::Rectangle<float> getPlotArea() const noexcept { return plot; }
    juce::Rectangle<float> getLaneArea (Lane lane) const noexcept;
    float xForFrequency (double hz) const noexcept;
    double frequencyForX (float x) const noexcept;
    float yForWidth (float width) const noexcept;

    double getCrossoverHz (int index) const noexcept;
    float getBandWidth (int band) const noexcept;
    bool isProcessingOn() const noexcept;
    Range getBandRange (int band) const noexcept;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

    static juce::String frequencyText (double hz);

private:
    struct Shown
    {
        std::vector<Figures> display;
        std::array<Figures, numBands> bands {};
        bool warning = false;
        std::array<double, numCrossovers> crossovers {};
        std::array<float, numBands> widths {};
        bool processingOn = true;

        bool drawsLike (const Shown& other) const noexcept;
    };

    void takeFigures (const Analyser& analyser);
    bool repaintIfChanged();
    void setFeedOpen (bool shouldBeOpen);
    int crossoverNear (float x) const noexcept;
    int bandAt (double hz) const noexcept;
    void setParameter (juce::RangedAudioParameter* parameter, float value);
    juce::Font currentFont() const;

    void drawGrid (juce::Graphics& g) const;
    void drawCurves (juce::Graphics& g) const;
    void drawBands (juce::Graphics& g) const;
    void drawReadouts (juce::Graphics& g) const;

    Parameters parameters;
    SpectrumFeed* feed = nullptr;
    bool feedOpen = false;
    Analyser analyser;

    Shown shown, painted;
    bool paintedOnce = false;

    juce::Rectangle<float> plot, readoutArea, warningArea;
    std::optional<juce::Font> chosenFont;

    juce::Image gridImage;
    float gridScale = 0.0f;

    std::optional<juce::Point<float>> hoverPosition;
    juce::RangedAudioParameter* dragged = nullptr;
    int draggedCrossover = -1, draggedBand = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoFrequencyView)
};
