#pragma once

#include "model/definitions/ORBEffectParam_Impl.h"
#include "model/state/TimedFlag.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/LabelProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SkinManager;
class ORBGraphDisplay;
class ORBLabelComponent;

/** The skin record of one graph type: the template's bounds, its fixed labels and the
    attributes of its "GraphProperties" child. */
struct GraphProps
{
    static constexpr int maxLabels = 20;
    static constexpr int numCurves = 4;

    juce::Rectangle<int> bounds;
    std::array<LabelProps, maxLabels> labels;

    juce::Rectangle<int> graphBounds;
    std::array<juce::uint32, numCurves> lineColours{};
    std::array<float, numCurves> lineThicknesses{};
    // On until a "GraphProperties" element is read: a template without one draws about the centre.
    bool centerYZero = true;
    bool snapToRegion = false;
    bool bar = false;
    bool concatenate = false;
    int barSpace = 1;
    juce::uint32 markerColour = 0;
    bool markerFill = false;

    bool cursorShow = false;
    juce::uint32 cursorColour = 0;
    juce::Font cursorFont{14.0f};
    float cursorLimitLow = 0.0f;
    float cursorLimitHigh = 0.0f;
    juce::String cursorUnits;

    juce::Rectangle<float> bgBounds;
    float bgRadius = 0.0f;
    juce::uint32 bgFillColour = 0;
    float bgStroke = 0.0f;
    juce::uint32 bgStrokeColour = 0;
    juce::uint32 bgDividerColour = 0;
    float bgDividerStroke = 0.0f;
    int bgDividerHorz = 0;
    int bgDividerVert = 0;

    /** Never read from the skin: the factory sets it on the control from the layout. */
    bool oscilloscope = false;
};

/** Resets the record, then reads "bounds" (when not empty), the "GraphProperties" child
    and the "Label" children into label slots 0 to 19; further labels are ignored. Nothing
    more without a skin or an element. */
void readGraphProps (const SkinManager* skin, const juce::XmlElement* element, GraphProps& props);

/** What an editor keeps per graph index to pace its requests. */
struct GraphIndexState
{
    static constexpr int noParameter = 0xFFFF;
    static constexpr int numTimers = 3;

    bool enabled = false;
    int value = -1; // a device status; in oscilloscope mode the number of valid points (-1 all)
    int markerXParameterId = noParameter;
    int markerYParameterId = noParameter;
    std::array<TimedFlag, numTimers> requestTimers;
};

/** The graph of the effect pages: a framed box with dividers and fixed labels around a
    display of up to four curves that the device computes, with a marker dot and an optional
    frequency cursor. Shows no value and sends no events. Message thread only. */
class V3GraphCtrl : public juce::Component, public ORBEffectParam_Impl, public ORBResizableComponent
{
public:
    static constexpr int numIndexes = GraphProps::numCurves;

    V3GraphCtrl();
    ~V3GraphCtrl() override;

    /** Copies the record and replaces the display with one built from it. */
    void applyProps (const GraphProps& props);
    /** One more fixed label, visible. */
    void addLabel (const LabelProps& props);

    /** Hands a copy of the points to the display; indexes 0 to 3 in their own colour and
        thickness (in oscilloscope mode drawing as many points as the index's value), any
        other index in opaque black, 1.0 thick, every point. */
    void setCurveData (int index, const float* points, int count);
    void setCurveVisible (int index, bool visible);
    /** Shown only while the curve has points. */
    void setCurveMarkerVisible (int index, bool visible);
    /** The point closest to x (limited to 0..1; not finite counts as 0) times the count. */
    void setCurveMarkerPosition (int index, float x);

    bool isIndexEnabled (int index) const noexcept;
    void enableIndex (int index) noexcept;
    void enableIndexes (const juce::Array<int>& indexes) noexcept;

    /** Stores the value for the index, or for all four while linked. */
    void setIndexValue (int index, int value) noexcept;
    /** 0 for an index outside 0..3. */
    int getIndexValue (int index) const noexcept;

    void setMarkerParameters (int index, int xParameterId, int yParameterId) noexcept;
    int getMarkerParameterX (int index) const noexcept;
    int getMarkerParameterY (int index) const noexcept;

    /** Starts (on) or clears a request timer of kind 0, 1 or 2. */
    void setRequestTimer (int index, int kind, bool on) noexcept;
    bool isRequestTimerSet (int index, int kind) noexcept;

    void linkIndexes() noexcept { linked = true; }
    bool isLinked() const noexcept { return linked; }
    void setOscilloscope (bool on) noexcept { oscilloscope = on; }
    bool isOscilloscope() const noexcept { return oscilloscope; }

    ORBGraphDisplay* getDisplay() const noexcept { return display.get(); }
    int getNumLabels() const noexcept { return labels.size(); }
    ORBLabelComponent* getLabel (int index) const noexcept { return labels[index]; }
    const GraphProps& getProps() const noexcept { return props; }

    /** The divider counts painted: the skin's, held to the box's size in pixels. */
    int getDividerCountHorz() const noexcept;
    int getDividerCountVert() const noexcept;

    // ORBEffectParam
    void nameChanged() override {}
    /** Per enabled curve its status (once for all while linked) unless asked recently, and
        per curve with a marker the value it follows unless asked recently. */
    void pollCurves (CurveRequests& requests) override;
    /** For an enabled curve: the status request is answered; a changed status is stored and
        the curve's points asked for, or every enabled curve's while linked. */
    void applyCurveStatus (int curve, juce::int32 status, CurveRequests& requests) override;
    bool applyCurveData (int curve, const float* points, int count) override;
    /** Moves the marker of every curve that follows the value's parameter. */
    void applyMarkerValue (const ParameterValueInfo& info) override;

    // juce::Component
    void paint (juce::Graphics& g) override;

    // ORBResizableComponent
    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    juce::uint32 curveColour (int index) const noexcept;
    float curveThickness (int index) const noexcept;
    int pointsToDraw (int index, int count) const noexcept;
    void updateMarkerShown (int index);

    GraphProps props;
    bool oscilloscope = false;
    bool linked = false;
    std::array<GraphIndexState, numIndexes> indexState;
    juce::Array<int> markersWanted; // curve indexes whose marker the editor switched on
    std::unique_ptr<ORBGraphDisplay> display;
    juce::OwnedArray<ORBLabelComponent> labels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3GraphCtrl)
};

/** A new graph built from the record; the caller owns it. */
std::unique_ptr<V3GraphCtrl> createV3GraphCtrl (const GraphProps& props);
