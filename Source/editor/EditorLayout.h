#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where every control of the editor goes for a given window size.

    A pure function of the size, so that the figures can be checked at any size without
    building an editor; the editor's resized() only copies these rectangles onto its
    children. The four left and the four right filter knobs that share a place with the
    all-pass pair use leftFilter and rightFilter.
*/
struct EditorLayout
{
    juce::Rectangle<int> leftMeter, rightMeter, midMeter, sideMeter;
    juce::Rectangle<int> logoButton;
    juce::Rectangle<int> buffSlider, colSlider, scaleSlider, thickSlider;
    juce::Rectangle<int> leftFilter, rightFilter;
    juce::Rectangle<int> lfqSlider, rfqSlider;
    juce::Rectangle<int> widthSlider, delaysamSlider, delaysamrSlider;
    juce::Rectangle<int> linkfButton, linkdButton;
    juce::Rectangle<int> satmSlider, midselSlider, midvolSlider;
    juce::Rectangle<int> satSlider, sidselSlider, sidevolSlider;
    juce::Rectangle<int> resetButton, hideButton;
    juce::Rectangle<int> lineEllipseButton, glowButton, dspButton, fxvsButton, midsideButton;
    juce::Rectangle<int> inputSlider, outputSlider, panSlider, feedbackSlider;
    juce::Rectangle<int> filterselSlider, passButton, delaymixSlider;
    juce::Rectangle<int> saveButton, loadButton, nextPresetButton, prevPresetButton;
    juce::Rectangle<int> scope;
};

/** The placement for a window of width by height pixels (any values, even zero). */
EditorLayout computeEditorLayout (int width, int height);

/** Where the editor draws in a window of any shape: the largest square that fits, centred.
    A host may impose a shape the editor did not ask for; everything is laid out and painted
    in this square and the rest of the window shows the background colour. */
juce::Rectangle<int> editorSquareWithin (int width, int height);
