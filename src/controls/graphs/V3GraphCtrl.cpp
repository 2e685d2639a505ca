/*
 * Turns a skin element into a graph control and runs the request cycle that fills its curves. The
 * skin readers fill a GraphProps record; applyProps builds a display child from it, while the
 * control itself paints the background box and divider lines. pollCurves queues status and marker
 * requests and marks them as pending, and the apply methods clear that mark, compare the status
 * with the stored value and queue a data request on a change. applyProps has to run before curve
 * data arrives, because without a display the data is dropped. When linked is set, all curves
 * share one status value.
 */
#include "V3GraphCtrl.h"

#include "skin/PaintLimits.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBGraphDisplay.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

namespace
{
// Accepts the exact text "true" only, so "1" or "True" reads as false here. The getBoolAttribute
// calls for graphLfoFill and cursorShow are more lenient.
bool isTrue (const juce::XmlElement& e, juce::StringRef name) { return e.getStringAttribute (name) == "true"; }

juce::uint32 colourOf (const juce::XmlElement& e, juce::StringRef name)
{
    return parseSkinColour (e.getStringAttribute (name));
}

void readGraphProperties (const SkinManager& skin, const juce::XmlElement& e, GraphProps& props)
{
    props.graphBounds = parseSkinRectangle (e.getStringAttribute ("graphBounds"));

    // A shared colour or thickness first; numbered colours override it, numbered
    // thicknesses are read only without it.
    if (e.hasAttribute ("graphLineColor"))
        props.lineColours.fill (colourOf (e, "graphLineColor"));
    // The attributes count from 1 and the array from 0: graphLineColor1 sets entry 0. With a
    // shared graphLineColor plus graphLineColor2, only entry 1 differs from the shared colour.
    for (int i = 0; i < GraphProps::numCurves; ++i)
    {
        const auto name = "graphLineColor" + juce::String (i + 1);
        if (e.hasAttribute (name))
            props.lineColours[static_cast<size_t> (i)] = colourOf (e, name);
    }

    if (e.hasAttribute ("graphLineThickness"))
        props.lineThicknesses.fill (readSkinFloat (e, "graphLineThickness"));
    else
        for (int i = 0; i < GraphProps::numCurves; ++i)
            props.lineThicknesses[static_cast<size_t> (i)] =
                readSkinFloat (e, "graphLineThickness" + juce::String (i + 1));

    props.centerYZero = isTrue (e, "graphCenterYZero");
    props.snapToRegion = isTrue (e, "graphSnapToRegion");
    props.bar = isTrue (e, "graphBar");
    props.concatenate = isTrue (e, "graphConcatenate");
    props.barSpace = readSkinInt (e, "barGraphSpace", 1);
    props.markerColour = colourOf (e, "graphLfoColor");
    props.markerFill = e.getBoolAttribute ("graphLfoFill", false);

    props.cursorShow = e.getBoolAttribute ("cursorShow", false);
    props.cursorColour = colourOf (e, "cursorColor");
    const auto fontPath = e.getStringAttribute ("cursorFont");
    // If the skin has no typeface for the path, the record's default font stays, and
    // cursorFontSize below still resizes it. The height of 14 holds for a found typeface without a
    // cursorFontSize.
    if (fontPath.isNotEmpty())
        if (auto* typeface = skin.getTypeface (fontPath))
            props.cursorFont = juce::Font (juce::Typeface::Ptr (typeface)).withHeight (14.0f);
    if (e.hasAttribute ("cursorFontSize"))
        props.cursorFont.setHeight (limitFontHeight (readSkinFloat (e, "cursorFontSize", 14.0f)));
    props.cursorLimitLow = readSkinFloat (e, "cursorLimitLow");
    props.cursorLimitHigh = readSkinFloat (e, "cursorLimitHigh");
    props.cursorUnits = e.getStringAttribute ("cursorStrUnits");

    props.bgBounds = parseSkinRectangleF (e.getStringAttribute ("bgBounds"));
    props.bgRadius = readSkinFloat (e, "bgRadius");
    props.bgFillColour = colourOf (e, "bgFillColor");
    props.bgStroke = readSkinFloat (e, "bgStroke");
    props.bgStrokeColour = colourOf (e, "bgStrokeColor");
    props.bgDividerColour = colourOf (e, "bgDividerColor");
    props.bgDividerStroke = readSkinFloat (e, "bgDividerStroke");
    props.bgDividerHorz = readSkinInt (e, "bgDividerHorz");
    props.bgDividerVert = readSkinInt (e, "bgDividerVert");
}

// How many lines fit a length in whole pixels: a count beyond it would only draw lines
// over each other (and a hostile count would loop for ever).
int dividerLimit (float length) noexcept
{
    // The finite check must come before the cast, since converting NaN or infinity to int is
    // undefined, and the cap of 100000 keeps the result within int range. A length of 50.7 allows
    // 50 lines, one of 0.9 none.
    if (!std::isfinite (length) || length < 1.0f)
        return 0;
    return static_cast<int> (juce::jmin (length, 100000.0f));
}

// Rejects negative indexes as well as those past the end, so the casts to size_t after this test
// cannot turn -1 into a huge subscript.
bool validIndex (int index) noexcept { return juce::isPositiveAndBelow (index, V3GraphCtrl::numIndexes); }
} // namespace

void readGraphProps (const SkinManager* skin, const juce::XmlElement* element, GraphProps& props)
{
    // Resetting first means a record that is read a second time keeps nothing from the earlier
    // template. With a null skin or element the caller is left with plain defaults.
    props = GraphProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    if (auto* properties = element->getChildByName ("GraphProperties"))
        readGraphProperties (*skin, *properties, props);

    // Labels take their slots in document order, and those beyond maxLabels are ignored.
    int slot = 0;
    for (auto* child : element->getChildWithTagNameIterator ("Label"))
    {
        if (slot >= GraphProps::maxLabels)
            break;
        readLabelProps (skin, child, props.labels[static_cast<size_t> (slot++)]);
    }
}

std::unique_ptr<V3GraphCtrl> createV3GraphCtrl (const GraphProps& props)
{
    auto graph = std::make_unique<V3GraphCtrl>();
    graph->setBounds (props.bounds);
    // Props go in before the labels, so that the labels are added after the display child and lie
    // in front of it.
    graph->applyProps (props);

    for (const auto& label : props.labels)
        if (label.valid)
            graph->addLabel (label);

    return graph;
}

//==============================================================================
V3GraphCtrl::V3GraphCtrl() { setWantsKeyboardFocus (false); }

V3GraphCtrl::~V3GraphCtrl() = default;

// Each call replaces the display, so curve points, visibility and marker positions held by the old
// one are lost and have to be set again. The index states, the wanted markers and the labels
// belong to this control and survive.
void V3GraphCtrl::applyProps (const GraphProps& newProps)
{
    props = newProps;
    oscilloscope = newProps.oscilloscope;

    if (display != nullptr)
    {
        removeChildComponent (display.get());
        display.reset();
    }

    display = std::make_unique<ORBGraphDisplay>();
    auto& d = *display;
    d.setBounds (props.graphBounds);
    d.centred = props.centerYZero;
    d.markerColour = props.markerColour;
    d.markerFilled = props.markerFill;
    d.clampToArea = props.snapToRegion;
    d.joined = props.concatenate;
    d.barMode = props.bar;
    // The gap is stored in eight bits, so it is clamped before the cast: 300 becomes 255 instead
    // of wrapping to 44, and -5 becomes 0.
    if (props.bar)
        d.barGap = static_cast<juce::uint8> (juce::jlimit (0, 255, props.barSpace));
    d.cursorShown = props.cursorShow;
    // Limits that are not finite reach the display as 0: it then draws the line without a value.
    d.cursorLow = std::isfinite (props.cursorLimitLow) ? props.cursorLimitLow : 0.0f;
    d.cursorHigh = std::isfinite (props.cursorLimitHigh) ? props.cursorLimitHigh : 0.0f;
    d.cursorUnits = props.cursorUnits;
    d.cursorFont = props.cursorFont;
    d.cursorColour = props.cursorColour;
    d.setWantsKeyboardFocus (false);
    addAndMakeVisible (d);
    repaint();
}

void V3GraphCtrl::addLabel (const LabelProps& labelProps)
{
    auto* label = labels.add (new ORBLabelComponent());
    label->applyProps (labelProps);
    addAndMakeVisible (label);
}

//==============================================================================
juce::uint32 V3GraphCtrl::curveColour (int index) const noexcept
{
    // setCurveData turns away only negative indexes, so an index past the table can get here. It
    // then has opaque black as its colour and, from curveThickness, a thickness of 1.
    return validIndex (index) ? props.lineColours[static_cast<size_t> (index)] : 0xFF000000;
}

float V3GraphCtrl::curveThickness (int index) const noexcept
{
    return validIndex (index) ? props.lineThicknesses[static_cast<size_t> (index)] : 1.0f;
}

// In oscilloscope mode the status stored by applyCurveStatus doubles as the number of valid
// points. With a count of 128, a value of 40 gives 40, 200 gives 128 and -3 gives -1; a negative
// count is treated as 0.
int V3GraphCtrl::pointsToDraw (int index, int count) const noexcept
{
    if (!oscilloscope || !validIndex (index))
        return -1;

    // The index value counts the valid points: never more than there are, a negative one all.
    const int value = indexState[static_cast<size_t> (index)].value;
    return value < 0 ? -1 : juce::jmin (value, juce::jmax (0, count));
}

void V3GraphCtrl::setCurveData (int index, const float* points, int count)
{
    if (display == nullptr || index < 0)
        return;

    display->setCurveData (index, points, count, curveColour (index), curveThickness (index),
                           pointsToDraw (index, count));
    // The marker depends on the curve having points, so it is checked again after each change of
    // data: a marker asked for earlier can appear now, and one on an emptied curve goes away.
    updateMarkerShown (index);
}

void V3GraphCtrl::setCurveVisible (int index, bool visible)
{
    if (display != nullptr)
        display->setCurveVisible (index, visible);
}

// Records the wish even when there is no display or no points yet; updateMarkerShown decides
// whether the marker is really shown.
void V3GraphCtrl::setCurveMarkerVisible (int index, bool visible)
{
    if (index < 0)
        return;

    if (visible)
        markersWanted.addIfNotAlreadyThere (index);
    else
        markersWanted.removeAllInstancesOf (index);

    updateMarkerShown (index);
}

void V3GraphCtrl::updateMarkerShown (int index)
{
    if (display == nullptr)
        return;

    // A curve without points has nowhere to put its marker.
    const auto* curve = display->getCurve (index);
    const bool hasPoints = curve != nullptr && curve->count > 0;
    display->setMarkerVisible (index, markersWanted.contains (index) && hasPoints);
}

void V3GraphCtrl::setCurveMarkerPosition (int index, float x)
{
    if (display != nullptr)
        display->setMarkerPosition (index, std::isfinite (x) ? x : 0.0f);
}

//==============================================================================
bool V3GraphCtrl::isIndexEnabled (int index) const noexcept
{
    return validIndex (index) && indexState[static_cast<size_t> (index)].enabled;
}

void V3GraphCtrl::enableIndex (int index) noexcept
{
    if (validIndex (index))
        indexState[static_cast<size_t> (index)].enabled = true;
}

void V3GraphCtrl::enableIndexes (const juce::Array<int>& indexes) noexcept
{
    for (auto index : indexes)
        enableIndex (index);
}

void V3GraphCtrl::setIndexValue (int index, int value) noexcept
{
    // Linked curves share one value, so the index is not even checked: setting index 2 to 7 makes
    // every entry 7. A later status of 7 for another curve then counts as unchanged in
    // applyCurveStatus.
    if (linked)
    {
        for (auto& state : indexState)
            state.value = value;
        return;
    }

    if (validIndex (index))
        indexState[static_cast<size_t> (index)].value = value;
}

int V3GraphCtrl::getIndexValue (int index) const noexcept
{
    return validIndex (index) ? indexState[static_cast<size_t> (index)].value : 0;
}

void V3GraphCtrl::setMarkerParameters (int index, int xParameterId, int yParameterId) noexcept
{
    if (!validIndex (index))
        return;

    auto& state = indexState[static_cast<size_t> (index)];
    state.markerXParameterId = xParameterId;
    state.markerYParameterId = yParameterId;
}

int V3GraphCtrl::getMarkerParameterX (int index) const noexcept
{
    return validIndex (index) ? indexState[static_cast<size_t> (index)].markerXParameterId
                              : GraphIndexState::noParameter;
}

int V3GraphCtrl::getMarkerParameterY (int index) const noexcept
{
    return validIndex (index) ? indexState[static_cast<size_t> (index)].markerYParameterId
                              : GraphIndexState::noParameter;
}

// Kind 0 stands for a pending status request and kind 1 for a pending marker value. While one is
// set, pollCurves does not repeat that request for the curve.
void V3GraphCtrl::setRequestTimer (int index, int kind, bool on) noexcept
{
    if (!validIndex (index) || !juce::isPositiveAndBelow (kind, GraphIndexState::numTimers))
        return;

    auto& timer = indexState[static_cast<size_t> (index)].requestTimers[static_cast<size_t> (kind)];
    if (on)
        timer.start();
    else
        timer.clear();
}

bool V3GraphCtrl::isRequestTimerSet (int index, int kind) noexcept
{
    if (!validIndex (index) || !juce::isPositiveAndBelow (kind, GraphIndexState::numTimers))
        return false;

    return indexState[static_cast<size_t> (index)].requestTimers[static_cast<size_t> (kind)].isSet();
}

//==============================================================================
int V3GraphCtrl::getDividerCountHorz() const noexcept
{
    // The count from the skin is held between 0 and what the box can fit: 200 lines asked for in a
    // box 50 high become 50, and a negative count or a box height that is not finite gives 0.
    return juce::jlimit (0, dividerLimit (props.bgBounds.getHeight()), props.bgDividerHorz);
}

int V3GraphCtrl::getDividerCountVert() const noexcept
{
    return juce::jlimit (0, dividerLimit (props.bgBounds.getWidth()), props.bgDividerVert);
}

void V3GraphCtrl::paint (juce::Graphics& g)
{
    const auto box = props.bgBounds;
    // A box or radius outside the paint limits skips everything, the dividers included. Past this
    // point, a colour of 0 switches off the part it belongs to.
    if (!isWithinPaintLimits (box, props.bgRadius))
        return;

    if (props.bgFillColour != 0)
    {
        g.setColour (juce::Colour (props.bgFillColour));
        g.fillRoundedRectangle (box, props.bgRadius);
    }

    if (props.bgStrokeColour != 0 && isWithinPaintLimits (box, props.bgStroke))
    {
        g.setColour (juce::Colour (props.bgStrokeColour));
        g.drawRoundedRectangle (box, props.bgRadius, props.bgStroke);
    }

    if (props.bgDividerColour == 0 || !std::isfinite (props.bgDividerStroke))
        return;

    g.setColour (juce::Colour (props.bgDividerColour));

    const int horz = getDividerCountHorz();
    for (int k = 1; k <= horz; ++k)
    {
        // Dividing by horz + 1 spaces the lines evenly and keeps them off the edges. A box at y 10
        // with height 90 and two lines gets them at 40 and 70.
        const float y = box.getY() + static_cast<float> (k) * box.getHeight() / static_cast<float> (horz + 1);
        g.drawLine (box.getX(), y, box.getRight(), y, props.bgDividerStroke);
    }

    const int vert = getDividerCountVert();
    for (int k = 1; k <= vert; ++k)
    {
        const float x = box.getX() + static_cast<float> (k) * box.getWidth() / static_cast<float> (vert + 1);
        g.drawLine (x, box.getY(), x, box.getBottom(), props.bgDividerStroke);
    }
}

void V3GraphCtrl::rescale (bool apply) { applyScaleTo (*this, apply); }

// The curve is the device's to draw from: nothing goes back.
std::optional<SentValue> V3GraphCtrl::shownValueForDevice() { return std::nullopt; }

//==============================================================================
void V3GraphCtrl::pollCurves (CurveRequests& requests)
{
    // When linked, one status request per pass is enough, because setIndexValue spreads its answer
    // to all curves.
    bool statusAsked = false;

    for (int curve = 0; curve < numIndexes; ++curve)
    {
        if (isIndexEnabled (curve) && !isRequestTimerSet (curve, 0) && !(linked && statusAsked))
        {
            requests.add (CurveRequests::status, curve);
            setRequestTimer (curve, 0, true);
            statusAsked = true;
        }

        // The marker request depends neither on the curve being enabled nor on linked; it needs
        // only a parameter id that is set and not negative.
        const int marker = getMarkerParameterX (curve);

        if (marker != GraphIndexState::noParameter && marker >= 0 && !isRequestTimerSet (curve, 1))
        {
            requests.add (CurveRequests::markerValue, marker);
            setRequestTimer (curve, 1, true);
        }
    }
}

void V3GraphCtrl::applyCurveStatus (int curve, juce::int32 status, CurveRequests& requests)
{
    if (!isIndexEnabled (curve))
        return;

    // Cleared before the comparison below, so that an unchanged status also lets the next poll ask
    // again.
    setRequestTimer (curve, 0, false);

    if (getIndexValue (curve) == status)
        return;

    // The new status is stored before data is requested, because pointsToDraw reads it when the
    // points arrive, and an equal status next time then causes no further data request.
    setIndexValue (curve, status);

    if (!linked)
    {
        requests.add (CurveRequests::data, curve);
    }
    else if (!requests.linkedDataAsked)
    {
        // The flag lives in the request batch, so several changed statuses handled with the same
        // batch ask for the linked curves only once. If curve 0 reports 5 and curve 1 then reports
        // 6, the second stores 6 but adds no data requests.
        requests.linkedDataAsked = true;
        for (int i = 0; i < numIndexes; ++i)
            if (isIndexEnabled (i))
                requests.add (CurveRequests::data, i);
    }
}

// The result says whether the curve is enabled here, not whether anything was drawn: it is true
// even when there is no display to take the points.
bool V3GraphCtrl::applyCurveData (int curve, const float* points, int count)
{
    if (!isIndexEnabled (curve))
        return false;

    setCurveData (curve, points, count);
    return true;
}

void V3GraphCtrl::applyMarkerValue (const ParameterValueInfo& info)
{
    for (int curve = 0; curve < numIndexes; ++curve)
    {
        // The mask leaves a value from 0 to 65535, so a parameter id of -1 becomes 65535 and
        // cannot match a negative marker id. The loop goes on after a match because several curves
        // may follow the same parameter.
        if (getMarkerParameterX (curve) != (info.parameterId & 0xFFFF))
            continue;

        setRequestTimer (curve, 1, false);
        // A marker value can come in before any data for its curve, so the curve entry is
        // requested from the display before the position is set.
        if (display != nullptr)
            display->ensureCurve (curve);
        setCurveMarkerPosition (curve, info.floatValue);
        repaint();
    }
}
