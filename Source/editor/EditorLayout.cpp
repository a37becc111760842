/*
 * Works out, from a window size alone, the pixel rectangle of every editor control, and the
 * centred square the editor uses inside a window of any shape. Every length is a multiple of m,
 * the smaller of the half width and half height, so the whole layout scales with the window.
 * Controls are placed in chains: each later rectangle reads the integer position of one placed
 * before it, so the order of the assignments matters. Moving a control can therefore shift every
 * control chained after it.
 */
#include "EditorLayout.h"

namespace
{
    // Every figure is worked out in floating point and cut toward zero only when it becomes
    // a rectangle; later rows read the integer positions of rows already placed.
    juce::Rectangle<int> box (double x, double y, double w, double h)
    {
        // Truncation toward zero means a zero-sized window gives all-zero rectangles rather than
        // negative ones.
        return { (int) x, (int) y, (int) w, (int) h };
    }
}

// W and H are split with integer division before any scaling, so an odd width such as 801 counts
// as 400.
EditorLayout computeEditorLayout (int W, int H)
{
    // Unit lengths, all derived from the smaller half of the window. Products with a
    // decimal constant are taken in double and rounded to float, as the figures expect.
    const auto m  = (float) juce::jmin (W / 2, H / 2);
    // For an 800 by 800 window, m is 400, so B, U, E and Q are 200, 100, 50 and 25.
    const auto B  = m / 2.0f;
    const auto U  = m / 4.0f;
    const auto E  = m / 8.0f;
    const auto Q  = m / 16.0f;
    // With m of 400, K is 16; this gap separates neighbouring knobs throughout.
    const auto K  = (float) ((double) m * 0.04);
    // Xc and Yc sit a quarter of m left of and above the centre: 300 and 300 for 800 by 800.
    const auto Xc = (float) (W / 2) - U;
    const auto Yc = (float) (H / 2) - U;
    // The meters scale with the height alone, not with m; at height 800 this is 536.
    const auto G  = (float) (0.67 * H);
    const auto Wf = (float) W;
    const auto Hf = (float) H;

    EditorLayout r;

    // The meter's top sits at a tenth of G: 53.6, which is cut to 53.
    r.leftMeter   = box (K,                              (double) G * 0.1, K,        G);
    r.rightMeter  = box (Wf - 2.0f * K,                  (double) G * 0.1, K,        G);
    r.midMeter    = box (3.1 * K,                        0.16 * H,         0.5f * K, 0.2 * H);
    // The side meter mirrors the mid meter from the right edge: at W 800 and K 16, x is 742.4, cut
    // to 742.
    r.sideMeter   = box (W - 3.1 * K - 0.5 * K,          0.16 * H,         0.5f * K, 0.2 * H);
    r.logoButton  = box (W * 0.05,                       H * 0.02,         U,        U);

    // For 800 by 800 the bottom row's top is 800 - 100 - 16 = 684.
    const auto bottomRow = Hf - U - K;
    // The buffer knob is centred: x 350 and width 100 span 350 to 450 around 400.
    r.buffSlider  = box ((float) (W / 2) - E,                     bottomRow, U, U);
    // Each neighbour steps U + K (116 at this size) from the buffer knob's integer x, so
    // truncation carries along the row.
    r.colSlider   = box ((float) r.buffSlider.getX() + U + K,     bottomRow, U, U);
    r.scaleSlider = box ((float) r.buffSlider.getX() - U - K,     bottomRow, U, U);
    r.thickSlider = box ((float) r.colSlider.getX() + U + K,      bottomRow, U, U);

    // At 800 by 800 the left filter knob lands at (84, 232) and the right one at x 516 on the same
    // row.
    r.leftFilter  = box (Xc - B - K,  Yc - U + 2.0f * K,           B, B);
    r.rightFilter = box (B + Xc + K,  (float) r.leftFilter.getY(), B, B);
    const auto lx = (float) r.leftFilter.getX(),  ly = (float) r.leftFilter.getY();
    const auto rx = (float) r.rightFilter.getX(), ry = (float) r.rightFilter.getY();

    // The two Q knobs sit in the filter knobs' outer top corners, one on the left edge and one E
    // in from the right edge.
    r.lfqSlider       = box (lx,          ly + Q - 0.5f * K, E, E);
    r.rfqSlider       = box (rx + B - E,  ry + Q - 0.5f * K, E, E);
    r.widthSlider     = box (Xc,          Yc - B,            B, B);
    // The delay knobs sit directly below the filter knobs, B lower.
    r.delaysamSlider  = box (lx,          ly + B,            B, B);
    r.delaysamrSlider = box (rx,          (float) r.delaysamSlider.getY(), B, B);

    const auto dy = (float) r.delaysamSlider.getY();
    // The link buttons sit just inside the left filter column's right edge, E - K square, beside
    // the filter and delay knobs.
    r.linkfButton = box (lx + B - E + K, ly + U + Q + K, E - K, E - K);
    r.linkdButton = box (lx + B - E + K, dy + U + Q + K, E - K, E - K);

    const auto wx = (float) r.widthSlider.getX(), wy = (float) r.widthSlider.getY();
    // The left and right saturation groups flank the width knob, both 3K below its top.
    r.satmSlider    = box (wx - U - K,                                   wy + 3.0f * K,                      U, U);
    r.midselSlider  = box ((float) r.satmSlider.getX() - U - 0.5f * K,   (float) r.satmSlider.getY() + Q,    U, U);
    r.midvolSlider  = box ((float) r.midselSlider.getX() + Q,            (float) r.satmSlider.getY() - Q,    E, E);
    r.satSlider     = box (wx + U + U + K,                               wy + 3.0f * K,                      U, U);
    r.sidselSlider  = box ((float) r.satSlider.getX() + U + 0.5f * K,    (float) r.midselSlider.getY(),      U, U);
    r.sidevolSlider = box ((float) r.sidselSlider.getX() - Q + 3.0f * K, (float) r.satmSlider.getY() - Q,    E, E);

    r.resetButton = box ((float) r.thickSlider.getX() + U + K, bottomRow, U, U);
    // The hide button is pinned a third of K in from the right edge near the top.
    r.hideButton  = box (Wf - U - K / 3.0f,                    H * 0.02,  U, E);

    const auto sx = (float) r.scaleSlider.getX();
    // The line/ellipse button sits left of the scale knob, and the glow button directly under it,
    // E lower.
    r.lineEllipseButton = box (sx - U - K, bottomRow,    U, E);
    r.glowButton        = box (sx - U - K, Hf - E - K,   U, E);

    const auto ex = (float) r.lineEllipseButton.getX(), ey = (float) r.lineEllipseButton.getY();
    const auto toggleRow = Hf - 1.5f * E - K;
    r.dspButton     = box (ex - U - K,                         toggleRow,  U, E);
    r.fxvsButton    = box ((float) r.hideButton.getX(),        Hf - B + K, U, E);
    r.midsideButton = box (ex - U - 0.5f * K,                  toggleRow,  U, E);

    r.inputSlider     = box ((float) r.midsideButton.getX()  + U + K, ey,         U, U);
    r.outputSlider    = box ((float) r.inputSlider.getX()    + U + K, ey,         U, U);
    r.panSlider       = box ((float) r.outputSlider.getX()   + U + K, ey,         U, U);
    r.feedbackSlider  = box ((float) r.panSlider.getX()      + U + K, ey,         U, U);
    // The filter selector and the pass button share one x; the selector starts E - K lower, just
    // under the pass button's E - K height.
    r.filterselSlider = box ((float) r.feedbackSlider.getX() + U + K, ey + E - K, U, U);
    r.passButton      = box ((float) r.feedbackSlider.getX() + U + K, ey,         U, E - K);
    r.delaymixSlider  = box ((float) r.filterselSlider.getX() + U + K, ey,        U, U);

    // The save button is placed E + K above the mid/side button, the load button to its right, and
    // the preset arrows form a Q-tall strip above them.
    r.saveButton       = box ((float) r.midsideButton.getX(), (float) r.midsideButton.getY() - E - K, E, E);
    const auto saveY   = (float) r.saveButton.getY();
    r.loadButton       = box ((float) r.saveButton.getX() + E, saveY,     E, E);
    r.nextPresetButton = box ((float) r.loadButton.getX(),     saveY - Q, E, Q);
    r.prevPresetButton = box ((float) r.saveButton.getX(),     saveY - Q, E, Q);

    // The scope covers the whole square, behind everything else.
    r.scope = { 0, 0, W, H };
    return r;
}

// For 1000 by 600 the side is 600 and the square starts at (200, 0). An odd surplus loses its half
// pixel, so 801 by 800 starts at x 0.
juce::Rectangle<int> editorSquareWithin (int width, int height)
{
    // Negative sizes clamp to zero, giving an empty square at the origin instead of a negative
    // side.
    width = juce::jmax (0, width);
    height = juce::jmax (0, height);
    const auto side = juce::jmin (width, height);
    return { (width - side) / 2, (height - side) / 2, side, side };
}
