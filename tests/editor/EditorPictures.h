#pragma once

#include "EditorFixture.h"

#include <cmath>
#include <vector>

// What the tests that compare pictures of the whole editor share: the figure the scope shows,
// the four ways of drawing it, and the editor opened with that figure in a full ring.
namespace EditorPictures
{
    inline std::vector<ScopeRenderer::Pair> figure()
    {
        std::vector<ScopeRenderer::Pair> pairs;

        for (int i = 0; i < 4096; ++i)
        {
            const auto t = 0.02f * (float) i;
            pairs.push_back ({ 0.8f * std::sin (t), 0.8f * std::sin (1.37f * t + 0.5f) });
        }

        return pairs;
    }

    struct Mode
    {
        const char* name;
        bool lineMode, halo;
    };

    inline const Mode modes[] { { "trace", true, false }, { "trace with halo", true, true }, { "dots", false, false }, { "dots with halo", false, true } };

    inline juce::Image blank (int width, int height, juce::Colour background)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        juce::Graphics (image).fillAll (background);
        return image;
    }

    /** The editor as its window paints it, into a context scaled as a high-density peer's is. */
    inline juce::Image paintAtScale (Varnoktemp24AudioProcessorEditor& e, int scale)
    {
        juce::Image image (juce::Image::ARGB, e.getWidth() * scale, e.getHeight() * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        e.paintEntireComponent (g, false);
        return image;
    }

    /** Every visible child but `except` painted directly, so no cached picture of theirs is used. */
    inline void paintChildrenDirectly (juce::Graphics& g, Varnoktemp24AudioProcessorEditor& e, const juce::Component* except = nullptr)
    {
        for (auto* child : e.getChildren())
        {
            if (child == except || ! child->isVisible())
                continue;

            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (child->getPosition());
            g.reduceClipRegion (child->getLocalBounds());
            child->paintEntireComponent (g, false);
        }
    }
}

/** The real editor at a given side, drawing the test figure in one of the modes from a full
    ring of exactly its pairs, slot 0 first. */
class EditorFigureTest : public EditorTest
{
protected:
    Varnoktemp24AudioProcessorEditor& openWithFigure (int side, const EditorPictures::Mode& mode)
    {
        setParameter (ParamID::buff, 4096.0f);
        auto& e = openEditor();
        e.setSize (side, side);
        e.lineEllipseButton.setToggleState (mode.lineMode, juce::sendNotification);
        e.glowButton.setToggleState (! mode.halo, juce::sendNotification);

        for (const auto& p : pairs)
            e.scope.pushPoint (p.left, p.right);

        return e;
    }

    const std::vector<ScopeRenderer::Pair> pairs = EditorPictures::figure();
};
