/*
 * Builds a level meter from a skin record and turns incoming levels into a bar position and a
 * readout text. A level arrives through applyLevel or applyDeviceValue and runs through
 * setValueAndText, which converts it to decibels for gain and vu types and passes it on unchanged
 * for the others. The conversion needs a range from setDbRange; until then such a meter shows an
 * empty bar. The readout, bar, label and line are created by the setup methods and may be absent,
 * so later calls test for null first.
 */
#include "V3MeterCtrl.h"

#include "controls/factory/ControlInput.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

namespace
{
// Types whose level is linear and has to be converted to decibels; a type not listed here gets its
// level passed to the bar as it stands.
bool isDecibelMeter (int type) noexcept
{
    return type == MeterProps::gain || type == MeterProps::vu || type == MeterProps::vuInternal;
}
} // namespace

void readMeterCtrlProps (const SkinManager* skin, const juce::XmlElement* element, V3MeterCtrlProps& props)
{
    props = V3MeterCtrlProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);

    readNamedWidgets (
        *element,
        {
            {"readout", [&] (const juce::XmlElement& w) { readVekFxReadoutProps (skin, &w, props.readout); }},
            {"slotMeter",
             [&] (const juce::XmlElement& w)
             {
                 // Starts from a default circle, so nothing read into it before carries over.
                 props.slotMeter = CircleProps();
                 readCircleProps (&w, props.slotMeter);
             }},
            {"meter", [&] (const juce::XmlElement& w) { readMeterProps (&w, props.meter); }},
            {"label", [&] (const juce::XmlElement& w) { readLabelProps (skin, &w, props.label); }},
            {"lineIndicator", [&] (const juce::XmlElement& w) { readLineProps (skin, &w, props.lineIndicator); }},
        });
}

std::unique_ptr<V3MeterCtrl> createV3MeterCtrl (const V3MeterCtrlProps& props)
{
    auto control = std::make_unique<V3MeterCtrl>();
    // The order of the setup calls sets the stacking: a child added later lies in front, so the
    // line has to come last to cover the bar and the label.
    control->setBounds (props.bounds);
    control->setupReadout (props.readout);
    control->setupMeter (props.meter, props.slotMeter);
    control->setupLabel (props.label);
    control->setupLine (props.lineIndicator);
    return control;
}

//==============================================================================
V3MeterCtrl::V3MeterCtrl() = default;

V3MeterCtrl::~V3MeterCtrl()
{
    // Unregistered before the members are destroyed, so the readout holds no pointer to a control
    // that is going away.
    if (readout != nullptr)
        readout->removeChangeListener (this);
}

void V3MeterCtrl::setupReadout (const VekFxReadoutProps& props)
{
    // A second call replaces the readout. The old one has to leave the listener list and the child
    // list before it is deleted.
    if (readout != nullptr)
    {
        readout->removeChangeListener (this);
        removeChildComponent (readout.get());
        readout.reset();
    }

    readout = createVekFxReadout (props);
    if (readout == nullptr)
        return;

    // The value is measured, so it can't be typed; the listener is still needed for the readout's
    // focus events.
    readout->setEditable (false);
    readout->addChangeListener (this);
    addAndMakeVisible (*readout);
}

void V3MeterCtrl::setupMeter (const MeterProps& props, const CircleProps& slot)
{
    if (meter != nullptr)
    {
        removeChildComponent (meter.get());
        meter.reset();
    }

    // The slot is painted by this component and not by the bar, so its shape is kept here and a
    // change needs the repaint below.
    meterProps = props;
    slotShape = slot;
    meter = createMeter (props);
    addAndMakeVisible (*meter);
    repaint();
}

void V3MeterCtrl::setupLabel (const LabelProps& props)
{
    if (label != nullptr)
    {
        removeChildComponent (label.get());
        label.reset();
    }

    label = std::make_unique<ORBLabelComponent>();
    label->applyProps (props);
    addAndMakeVisible (*label);
}

void V3MeterCtrl::setupLine (const LineProps& props)
{
    if (line != nullptr)
    {
        removeChildComponent (line.get());
        line.reset();
    }

    line = createLine (props);
    // The line lies over the other children; without this it would catch the clicks meant for the
    // readout beneath.
    line->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*line);
}

//==============================================================================
bool V3MeterCtrl::hasDbRange() const noexcept
{
    // Both limits start at 0, so this is false until a real range is set. -60 to 6 passes; 0 to 0,
    // 6 to -60 or a limit that is NaN or infinite does not.
    return std::isfinite (minDb) && std::isfinite (maxDb) && minDb < maxDb;
}

void V3MeterCtrl::setDbRange (float newMinDb, float newMaxDb)
{
    minDb = newMinDb;
    maxDb = newMaxDb;

    // The range is stored before this test, so a bar created later still finds it when the next
    // level arrives.
    if (meter == nullptr)
        return;

    // An empty range has no scale to place marks on: the bar stays empty.
    if (hasDbRange())
        meter->setLinearValue (0.0f, minDb, maxDb);
    else
        meter->setLevel (0.0f);
}

void V3MeterCtrl::setValueAndText (float level, const juce::String& text)
{
    if (meter == nullptr)
        return;

    // From here on the text parameter is dropped for decibel meters, which format their own.
    if (!isDecibelMeter (meter->getType()))
    {
        setLevelAndText (level, text);
        return;
    }

    if (!hasDbRange())
    {
        // Nothing to divide the level into: an empty bar at the range's lower end.
        meter->setLevel (0.0f);
        // With a lower limit of -60 and no usable upper one the readout says "-60.0 dB"; a lower
        // limit that isn't finite leaves it blank.
        showText (std::isfinite (minDb) ? juce::String::formatted ("%.1f dB", static_cast<double> (minDb))
                                        : juce::String());
        return;
    }

    // NaN counts as level 0. The text is made from the decibel value the bar returns, so both show
    // the same figure: -12.34 becomes "-12.3 dB".
    const float db = meter->setLinearValue (std::isnan (level) ? 0.0f : level, minDb, maxDb);
    showText (juce::String::formatted ("%.1f dB", static_cast<double> (db)));
}

void V3MeterCtrl::setLevelAndText (float level, const juce::String& text)
{
    if (meter != nullptr)
        meter->setLevel (level);
    showText (text);
}

void V3MeterCtrl::showText (const juce::String& text)
{
    if (readout != nullptr)
        readout->setValueText (text);
}

//==============================================================================
void V3MeterCtrl::updateFromDevice (int, int, const juce::String& text) { showText (text); }

void V3MeterCtrl::nameChanged()
{
    if (label != nullptr)
        label->setText (ORBEffectParam::getName(), juce::dontSendNotification);
}

// A component paints before its children, so the slot ends up behind the bar.
void V3MeterCtrl::paint (juce::Graphics& g) { paintCircle (g, slotShape); }

void V3MeterCtrl::focusGained (FocusChangeType cause) { notifyFocusTaken (*this, cause); }

void V3MeterCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (readout == nullptr || source != static_cast<juce::ChangeBroadcaster*> (readout.get()))
        return;

    // Other readout events are dropped here and don't reach the binding.
    const int code = readout->getEventCode();
    if (code == ORBEvent::focus || code == ORBEvent::valueTyped)
        notify (code, false, 0);
}

void V3MeterCtrl::rescale (bool apply)
{
    applyScaleTo (*this, apply);
    // The readout and the label are handed the scale themselves, after the control's own scaling.
    if (readout != nullptr)
        readout->setScale (scale, apply);
    if (label != nullptr)
        label->setScale (scale, apply);
}

//==============================================================================
void V3MeterCtrl::applyLevel (float level) { setValueAndText (level, {}); }

void V3MeterCtrl::applyDeviceValue (const ParameterValueInfo& info)
{
    // The base class takes the value first. The text in the record isn't used: decibel meters
    // write their own, other types get an empty readout.
    ORBEffectParam::applyDeviceValue (info);
    setValueAndText (info.floatValue, {});
}

// A meter only shows what the device measures.
std::optional<SentValue> V3MeterCtrl::shownValueForDevice() { return std::nullopt; }
