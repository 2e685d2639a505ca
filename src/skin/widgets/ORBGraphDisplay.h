#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** One curve of a graph display: normalised values, never NaN or infinite. */
struct GraphCurve
{
    std::vector<float> values;
    int count = 0;
    int drawCount = 0; // line mode: leading values drawn; negative means all
    juce::uint32 colour = 0xFFF5F5F5;
    float thickness = 1.0f;
    bool visible = true;
    bool markerShown = false;
    int markerIndex = -1;
    float markerX = 0.0f, markerY = 0.0f; // where the marker was last drawn
};

/** The drawing surface of a parameter graph: curves of values 0..1 (or -1..1 centred),
    drawn as lines, as bars, or joined end to end as one line, each with an optional marker,
    and an optional cursor that follows the mouse and shows the value under it on a
    logarithmic axis. The creator writes the settings right after construction; they take
    effect at the next paint. Curves are only ever appended, so an index names the same
    curve for the display's life. Message thread only. */
class ORBGraphDisplay : public juce::Component
{
public:
    ORBGraphDisplay();
    ~ORBGraphDisplay() override;

    /** Appends default curves until `index` exists; a negative index does nothing. */
    void ensureCurve (int index);

    /** Stores the look, then copies `count` values (NaN and infinities become 0); null or a
        count of 0 empties the curve, a negative count keeps the values. Repaints. A negative
        index does nothing. */
    void setCurveData (int index, const float* values, int count, juce::uint32 colour, float thickness, int drawCount);

    /** Repaints only on a change. */
    void setMarkerIndex (int index, int pointIndex);
    /** The value closest to the fraction x (limited to 0..1) of the curve; -1 when empty. */
    void setMarkerPosition (int index, float x);
    /** No repaint: callers follow it with a position. */
    void setMarkerVisible (int index, bool shown);
    void setCurveVisible (int index, bool visible);

    int getNumCurves() const noexcept { return curves.size(); }
    const GraphCurve* getCurve (int index) const noexcept { return curves[index]; }

    /** The cursor label for the current cursor position; empty when no value can be shown
        (a bound not positive, or a display without width). */
    juce::String getCursorLabel() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Settings, written by the creator.
    juce::uint32 markerColour = 0;
    bool markerFilled = false;
    bool centred = false;
    bool barMode = false;
    juce::uint8 barGap = 1;
    bool clampToArea = true;
    bool joined = false;
    bool cursorShown = false;
    float cursorLow = 0.0f;
    float cursorHigh = 0.0f;
    juce::String cursorUnits;
    int cursorX = -1;
    juce::Font cursorFont;
    juce::uint32 cursorColour = 0xFFD3D3D3;
    int labelX = 0, labelY = 0;

private:
    float mapY (float value) const noexcept;
    void paintLineCurve (juce::Graphics& g, GraphCurve& curve);
    void paintBarCurve (juce::Graphics& g, GraphCurve& curve);
    void paintJoinedCurves (juce::Graphics& g);
    void paintMarker (juce::Graphics& g, const GraphCurve& curve) const;
    void paintCursor (juce::Graphics& g) const;

    juce::OwnedArray<GraphCurve> curves;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBGraphDisplay)
};
