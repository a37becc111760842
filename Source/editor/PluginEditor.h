#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "components/LevelMeter.h"
#include "components/StereoFrequencyView.h"
#include "components/VectorScope.h"
#include "editor/ColourSchemes.h"
#include "editor/SaturationQualityMenu.h"
#include "editor/ScopeViewSetting.h"
#include "editor/StatusHint.h"
#include "engine/PluginProcessor.h"
#include "lookandfeel/EmbeddedFonts.h"
#include "lookandfeel/varnokLNFV2.h"
#include "lookandfeel/varnokLNFV3.h"
#include "lookandfeel/varnokLNFV4.h"
#include "lookandfeel/varnokLNFV5.h"
#include "lookandfeel/varnokSlider.h"

#include <array>
#include <optional>
#include <vector>

namespace ControlTable
{
    struct Control;
}

/** The plug-in window: a vector scope filling a square, resizable area, with the meters,
    knobs, toggles and image buttons on top of it.

    Members are declared in the order they must be built: look-and-feel objects before the
    controls that use them, the attachments last, so destruction needs no hand-written
    detaching. Every control is described once, in ControlTable.cpp, and the construction,
    attachments, placement, colours and status line walk that table. The bodies live in
    several files by job: construction here, placement in
    EditorResized.cpp, the palette in ApplyColourScheme.cpp, painting and the refresh ticks
    in EditorPaint.cpp, and the control actions and preset members under Source/presets/.
*/
class Varnoktemp24AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Varnoktemp24AudioProcessorEditor (Varnoktemp24AudioProcessor&);
    ~Varnoktemp24AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The square the editor is laid out and painted in: the whole window, unless a host
        imposed a shape that is not square, then the largest square that fits, centred. */
    juce::Rectangle<int> editorArea() const;

    /** Fills the palette from the "scheme" parameter and the colour knob, consumes the
        right-click latches of the COL and THK knobs, and recolours every control. */
    void applyColourScheme();

    /** What one refresh tick asked to be repainted. */
    struct RefreshResult
    {
        bool scope = false;
        std::array<bool, 4> meters {};   // left, right, mid, side
        bool statusLine = false;
        bool frequencyView = false;
    };

    /** The work of one refresh tick (about every 33 ms): moves new data to the scope and the
        meters, and refreshes the status line when what it shows may have changed. */
    RefreshResult refreshFromProcessor();

    //==============================================================================
    // Control actions (Source/presets/EditorActions.cpp).
    void applyFilterType();
    void showSaturationTypeName (varnokSlider& selector);
    void showPage (bool effectsPage);
    void setInterfaceHidden (bool hidden);
    void resetToDefaults();
    void logoClicked();

    // Presets (Source/presets/EditorPresets.cpp) and the status line (EditorStatusLine.cpp).
    void savePreset();
    void loadPreset();
    void refreshPresetName();
    void stepPreset (int delta);
    void drawStatusLine (juce::Graphics& g);

    /** Refresh tick: refreshes the captions and the hint of the control under the pointer, and
        repaints the status line's strip only when its text changed. True if it repainted. */
    bool refreshStatusLine();
    juce::Rectangle<int> statusLineArea() const;

    struct ShownHint
    {
        juce::String text;
        StatusHint::Look look = StatusHint::Look::status;
        bool operator== (const ShownHint& other) const { return text == other.text && look == other.look; }
    };

    std::vector<ShownHint> statusHints;   // what the status line shows, in drawing order

    // The stereo readout (Source/presets/EditorStereoReadout.cpp): the output's correlation,
    // balance and width in the status line while no control shows a hint.
    /** A click on the status line's strip, where no control is, turns the readout off or on. */
    void mouseUp (const juce::MouseEvent& e) override;
    void setStereoReadoutShown (bool shouldShow);
    bool isStereoReadoutShown() const noexcept { return stereoReadoutShown; }

    // The scope area's view (Source/editor/ScopeView.cpp): the vector scope or the stereo image
    // by frequency, chosen from the menu a right-click where no control is opens.
    void mouseDown (const juce::MouseEvent& e) override;
    void showScopeView (ScopeViewSetting::View view);
    ScopeViewSetting::View getScopeView() const noexcept { return scopeView; }
    juce::PopupMenu makeScopeViewMenu();

    /** The readout's line as last read from the processor (none in silence or while off);
        read again at most every readoutIntervalMs. */
    std::optional<ShownHint> stereoReadoutLine (juce::uint32 nowMs);
    /** Reads the readout when due; true when its line differs from the one last read. */
    bool stereoReadoutChanged (juce::uint32 nowMs);
    static constexpr juce::uint32 readoutIntervalMs = 100;

    //==============================================================================
    juce::String presetName { "1NIT" };

    // Parsed once and shared with the look-and-feel objects below.
    EmbeddedFonts::SharedFaces faces;
    juce::Typeface::Ptr statusTypeface, versionTypeface;

    varnokLNFV2 lnfV2;
    varnokLNFV3 lnfV3;
    varnokLNFV4 lnfV4;
    varnokLNFV5 lnfV5;

    vscope scope;
    StereoFrequencyView frequencyView;
    meters leftMeter, rightMeter, midMeter, sideMeter;

    varnokSlider buffSlider, colSlider, scaleSlider, thickSlider;
    varnokSlider leftphaseSlider, rightphaseSlider;
    varnokSlider leftphaselpSlider, rightphaselpSlider, leftphasehpSlider, rightphasehpSlider;
    varnokSlider leftphasebpSlider, rightphasebpSlider, leftphasenotSlider, rightphasenotSlider;
    varnokSlider widthSlider, delaysamSlider, delaysamrSlider, delaymixSlider;
    varnokSlider satSlider, satmSlider, midselSlider, sidselSlider;
    varnokSlider panSlider, feedbackSlider, lfqSlider, rfqSlider;
    varnokSlider inputSlider, outputSlider, midvolSlider, sidevolSlider, filterselSlider;

    juce::ToggleButton lineEllipseButton, glowButton, dspButton, passButton;
    juce::ToggleButton linkfButton, linkdButton, midsideButton, fxvsButton;
    juce::ToggleButton nextPresetButton, prevPresetButton, hideButton;

    juce::ImageButton logoButton { juce::String() }, resetButton { juce::String() };
    juce::ImageButton saveButton { juce::String() }, loadButton { juce::String() };

    juce::Image titleImage, logoImage, resetImage, loadImage, saveImage;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    Varnoktemp24AudioProcessor& audioProcessor;

    /** The saturation quality menu, on a right-click over the saturation amount and curve knobs. */
    SaturationQualityMenu qualityMenu { audioProcessor, { &satSlider, &satmSlider, &midselSlider, &sidselSlider } };

    /** The fourteen named colours of the current scheme; scheme 1 with a white trace until
        applyColourScheme has run. */
    ColourSchemes::Palette palette = ColourSchemes::startPalette();

private:
    void refreshWhenDue();
    bool statusLineInputsChanged();
    void paintBackground (juce::Graphics& g);
    void followColourKnob();
    void bufferControlPictures();

    // The background and title overlay, drawn once per size, display scale and colours.
    struct BackgroundKey
    {
        int width = 0, height = 0;
        float scale = 1.0f;
        juce::uint32 background = 0, title = 0;
        bool hidden = false;
        bool operator== (const BackgroundKey& o) const
        {
            return width == o.width && height == o.height && scale == o.scale && background == o.background
                   && title == o.title && hidden == o.hidden;
        }
    };

    void placeFrequencyView();
    void colourFrequencyView();
    std::optional<ShownHint> frequencyViewHint() const;

    ScopeViewSetting::View scopeView = ScopeViewSetting::View::vectorScope;
    bool frequencyViewHovered = false;
    juce::uint32 frequencyViewTicks = 0;
    bool stereoReadoutShown = true;
    std::optional<ShownHint> readoutHint;
    juce::uint32 readoutReadAtMs = 0;
    bool readoutEverRead = false;

    BackgroundKey backgroundKey;
    juce::Image backgroundCache;

    void buildControl (const ControlTable::Control&);
    void createAttachments();
    void renotifyScheme();
    void setUpWindow();

    // Every control's value or state and whether the pointer is on a control, as of the last
    // status-line refresh, and the same taken this tick (kept to reuse its storage).
    std::vector<double> lastStatusInputs, statusInputs;

    // The refresh ticks ride on the display's vertical blank (EditorPaint.cpp).
    static constexpr double refreshIntervalMs = 30.0;
    double lastRefreshMs = 0.0;
    juce::VBlankAttachment refreshTicks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Varnoktemp24AudioProcessorEditor)
};
