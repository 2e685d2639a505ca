// Both ways between the device and every control class. In: one device value record fed to
// every class, the common bookkeeping (reply count, released hold, value and unit texts) and
// what each class shows of it. Out: a value shown on every class and what it sends for it.
// Beside the value: each job a page asks of its controls (levels, curves, markers, lists,
// the value bubble, enabling) tried on every class, so a class that loses its part fails.
// The source scan at the end fails when a control class has no row here, and a row fails
// without its sends case.

#include "ControlTestSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/ORBToggleButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/cabinet/CabNumReadout.h"
#include "controls/cabinet/FlexiCabControl.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "controls/cabinet/ZQ3CabNumReadout.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ORBPaintedDropDown.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/picker/PickerWindow.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderBar.h"
#include "controls/sliders/ORBSliderComponent.h"
#include "controls/sliders/TriStateSlider.h"
#include "controls/sliders/V3SliderComponent.h"
#include "platform/Clock.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/ORBMeter.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>

using namespace ControlTest;

/** How a failed comparison shows a sent value. */
void PrintTo (const SentValue& sent, std::ostream* os)
{
    *os << "{action " << sent.action << ", value " << sent.value;
    if (sent.secondValue.has_value())
        *os << ", second " << *sent.secondValue;
    *os << "}";
}

// Named, so the unity batches never merge these helpers with another file's.
namespace deviceValueTable
{
const char* const cabNumberXml = R"(
<Widget name="readoutCabNumber" bounds="0,0,120,40">
  <Widget name="label" bounds="0,0,40,20" text="Cab"/>
  <Widget name="readout" bounds="40,0,60,20" fontColor="ffffffff"/>
</Widget>)";

const char* const meterXml = R"(
<Widget name="meterRel" bounds="0,0,60,200">
  <Widget name="slotMeter" bounds="20,10,20,150" radius="4" fillColor="ff101010"/>
  <Widget name="meter" bounds="22,12,16,146" type="plain" fillColorOn="ff00ff00" fillColorOff="ff303030"/>
  <Widget name="readout" bounds="0,180,60,18" fontColor="ffffffff"/>
</Widget>)";

const char* const padXml = R"(
<Widget name="flexiCabControl" bounds="0,0,200,130">
  <Widget name="imageSpeaker" image="svg/green.svg" imagePlacement="10,10,50,40"/>
  <Widget name="mic" travel_bounds="8,59,184,56" color="ffff0000" diameter_ring="12" diameter_center="7"
          topIsZero="true"/>
</Widget>)";

const char* const faderXml = R"(
<Widget name="slider" bounds="0,0,40,140" imageSlot="svg/white.svg" slotRect="18,10,4,120"
        imageFader="svg/green.svg" faderRect="10,110,20,20" faderTravelMin="10" faderTravelMax="110" vertical="true"
        labelTextRect="0,0,40,10" labelFont="Fonts/Roboto-Regular.ttf" labelFontSize="10" labelFontColor="FFFFFFFF"/>)";

const char* const sliderBarXml = R"(
<Widget name="sliderExpert" bounds="0,0,300,20">
  <Widget name="label" bounds="0,0,100,20" text="Drive"/>
  <Widget name="slider" bounds="110,0,180,20" boundsTextBox="0,0,0,20" trackColour="ffff0000"
          borderColour="ff0000ff" textColour="ffffffff" textJustify="centredLeft" fontSize="11"/>
</Widget>)";

const char* const toggleXml = R"(
<Widget name="toggle" bounds="0,0,60,60">
  <Widget name="svgButton" bounds="10,10,40,30" upImage="svg/green.svg" downImage="svg/white.svg"/>
  <Widget name="label" bounds="0,44,60,14" text="x" fontSize="11" fontColor="white"/>
</Widget>)";

const std::array<TriStatePosition, 3> triStatePositions{{{"Off", 0}, {"Half", 5}, {"Full", 10}}};

constexpr float deviceFloat = 0.5f;
constexpr juce::int32 deviceInt = 1;

ParameterValueInfo deviceValue() { return {5, 3, "-6.0 dB", deviceFloat, deviceInt}; }

/** What a control sends: a value put on show and what valueForDevice gives for it (none for
    a class that sends nothing). */
struct SendsCase
{
    std::function<void (ORBEffectParam&)> show;
    std::optional<SentValue> sends;
};

/** A control class: how to build it, what it shows of deviceValue() beyond the texts every
    control takes (none for classes that show nothing more), what it sends, and what it sends
    to its secondary parameter when it reports a secondary value (none for most). */
struct ControlCase
{
    const char* className;
    std::function<std::unique_ptr<ORBEffectParam> (TestSkin&)> make;
    std::function<void (ORBEffectParam&)> showsValue;
    std::optional<SendsCase> sends;
    std::optional<SentValue> sendsSecond = std::nullopt;
};

template <typename Control>
Control& as (ORBEffectParam& control)
{
    auto* typed = dynamic_cast<Control*> (&control);
    EXPECT_NE (typed, nullptr);
    return *typed;
}

template <typename Control>
std::unique_ptr<ORBEffectParam> plain (TestSkin&)
{
    return std::make_unique<Control>();
}

std::unique_ptr<ORBEffectParam> cabNumber (TestSkin& skin, bool zq3)
{
    CabNumReadoutProps props;
    readCabNumReadoutProps (&skin.skin, widget (cabNumberXml).get(), props);
    std::unique_ptr<CabNumReadout> field;
    if (zq3)
        field = std::make_unique<ZQ3CabNumReadout>();
    else
        field = std::make_unique<CabNumReadout>();
    field->setupReadout (props.readout);
    return field;
}

std::vector<ControlCase> controlCases()
{
    const auto knobShows = [] (ORBEffectParam& c)
    { EXPECT_FLOAT_EQ (as<ORBRotaryKnob> (c).getNormalisedValue(), deviceFloat); };
    const auto sliderShows = [] (ORBEffectParam& c)
    { EXPECT_FLOAT_EQ (as<ORBSliderComponent> (c).getThumbProportion(), deviceFloat); };

    // A knob whose parameter counts in whole units of its range (0..4) reports the unit
    // nearest its place (1 at 0.3); what it sends is its place itself.
    const SendsCase knobSends{[] (ORBEffectParam& c)
                              {
                                  auto& knob = as<ORBRotaryKnob> (c);
                                  knob.setDisplayType (1);
                                  knob.setRange (0.0f, 4.0f);
                                  knob.setNormalisedValue (0.3f);
                                  EXPECT_EQ (knob.getValue(), 1);
                              },
                              SentValue::position (0.3f)};
    // The travel shrunk under a thumb at its end: the thumb lies past it, and the position
    // sent stays within 0..1.
    const SendsCase sliderSends{[] (ORBEffectParam& c)
                                {
                                    auto& slider = as<ORBSliderComponent> (c);
                                    slider.setThumbProportion (1.0f);
                                    const auto travel = slider.getTravel();
                                    const int middle = travel.getStart() + travel.getLength() / 2;
                                    if (slider.isVertical())
                                        slider.setTravel (middle, travel.getEnd());
                                    else
                                        slider.setTravel (travel.getStart(), middle);
                                    EXPECT_GT (slider.getThumbProportion(), 1.0f);
                                },
                                SentValue::position (1.0f)};
    const SendsCase sendsNothing{[] (ORBEffectParam& c) { c.setValue (5); }, std::nullopt};
    const auto toggling = [] (ORBEffectParam& c)
    {
        auto* button = dynamic_cast<juce::Button*> (&c);
        ASSERT_NE (button, nullptr);
        button->setToggleable (true);
    };
    const SentValue toggleSent{SentValue::toggle, 0.0f, {}};
    // The item asked for (20), not the one still selected (10) until the device confirms it.
    const SendsCase paintedDropDownSends{[] (ORBEffectParam& c)
                                         {
                                             auto& dropDown = as<ORBPaintedDropDown> (c);
                                             dropDown.setItems ({}, {"Ten", "Twenty"}, {10, 20}, {}, 0);
                                             dropDown.requestIndex (1);
                                             EXPECT_EQ (dropDown.getValue(), 10);
                                         },
                                         SentValue::plain (20)};

    // A knob without a Global Mix button reports it off.
    const auto globalMixOff = SentValue::plain (0);

    return {
        {"ORBRotaryKnob", plain<ORBRotaryKnob>, knobShows, knobSends, globalMixOff},
        {"V3RotaryKnob", plain<V3RotaryKnob>, knobShows, knobSends, globalMixOff},
        {"ORBSliderComponent",
         [] (TestSkin&)
         {
             auto slider = std::make_unique<ORBSliderComponent> (
                 juce::Rectangle<int> (0, 0, 140, 30), "tip", juce::Image (juce::Image::ARGB, 140, 30, true),
                 juce::Image (juce::Image::ARGB, 20, 30, true), juce::Image());
             slider->setSlotAndThumb (nullptr, {}, nullptr, {}, false);
             slider->setTravel (0, 100);
             return slider;
         },
         sliderShows, sliderSends},
        {"V3SliderComponent",
         [] (TestSkin& skin)
         {
             SliderProps props;
             readSliderProps (&skin.skin, widget (faderXml).get(), props);
             return std::unique_ptr<ORBEffectParam> (createV3SliderComponent (props, "Level"));
         },
         sliderShows, sliderSends},
        {"TriStateSlider",
         [] (TestSkin& skin)
         {
             SliderProps props;
             readSliderProps (&skin.skin, widget (faderXml).get(), props);
             return std::unique_ptr<ORBEffectParam> (createTriStateSlider (props, "Boost", triStatePositions));
         },
         sliderShows, sliderSends},
        {"ORBSliderBar",
         [] (TestSkin& skin)
         {
             SliderBarProps props;
             EXPECT_EQ (readSliderBarProps (&skin.skin, widget (sliderBarXml).get(), props), "");
             return std::unique_ptr<ORBEffectParam> (createSliderBar (props));
         },
         [] (ORBEffectParam& c) { EXPECT_FLOAT_EQ (as<ORBSliderBar> (c).getProportion(), deviceFloat); },
         SendsCase{[] (ORBEffectParam& c) { as<ORBSliderBar> (c).setProportion (0.25f); },
                   SentValue::position (0.25f)}},
        {"ZQ3DropDownCtrl", plain<ZQ3DropDownCtrl>,
         [] (ORBEffectParam& c) { EXPECT_EQ (as<ZQ3DropDownCtrl> (c).getValue(), deviceInt); },
         // The item chosen, before the device confirms it.
         SendsCase{[] (ORBEffectParam& c) { as<ZQ3DropDownCtrl> (c).setPendingValueAndNotify (7); },
                   SentValue::plain (7)}},
        {"V3MeterCtrl",
         [] (TestSkin& skin)
         {
             V3MeterCtrlProps props;
             readMeterCtrlProps (&skin.skin, widget (meterXml).get(), props);
             return std::unique_ptr<ORBEffectParam> (createV3MeterCtrl (props));
         },
         [] (ORBEffectParam& c)
         {
             auto* meter = as<V3MeterCtrl> (c).getMeter();
             ASSERT_NE (meter, nullptr);
             EXPECT_FLOAT_EQ (meter->getLevel(), deviceFloat);
         },
         sendsNothing},
        {"V3ToggleCtrl",
         [] (TestSkin& skin)
         {
             V3ToggleCtrlProps props;
             readV3ToggleCtrlProps (&skin.skin, widget (toggleXml).get(), props);
             return std::unique_ptr<ORBEffectParam> (createV3ToggleCtrl (props));
         },
         [] (ORBEffectParam& c) { EXPECT_TRUE (as<V3ToggleCtrl> (c).getToggleState()); },
         SendsCase{[] (ORBEffectParam& c) { as<V3ToggleCtrl> (c).setToggleState (true); }, SentValue::position (1.0f)}},
        {"ZQ3CabNumReadout", [] (TestSkin& skin) { return cabNumber (skin, true); },
         [] (ORBEffectParam& c)
         {
             // The device counts cabinets from 0, the field from 1.
             auto* readout = as<ZQ3CabNumReadout> (c).getReadout();
             ASSERT_NE (readout, nullptr);
             EXPECT_EQ (readout->getDisplayedText(), "2");
         },
         sendsNothing},
        {"CabNumReadout", [] (TestSkin& skin) { return cabNumber (skin, false); },
         [] (ORBEffectParam& c)
         {
             auto* readout = as<CabNumReadout> (c).getReadout();
             ASSERT_NE (readout, nullptr);
             EXPECT_NE (readout->getDisplayedText(), "2");
         },
         sendsNothing},
        {"ZQ3RectTextBtn", [] (TestSkin&) { return std::make_unique<ZQ3RectTextBtn> ("b"); },
         [] (ORBEffectParam& c) { EXPECT_TRUE (as<ZQ3RectTextBtn> (c).getToggleState()); },
         // Toggling on a click: the device flips the value.
         SendsCase{[] (ORBEffectParam& c) { as<ZQ3RectTextBtn> (c).setClickingTogglesState (true); }, toggleSent}},
        {"RectTextButton", plain<RectTextButton>,
         [] (ORBEffectParam& c) { EXPECT_FALSE (as<RectTextButton> (c).getToggleState()); },
         // A push button sets its value.
         SendsCase{[] (ORBEffectParam& c) { c.setValue (3); }, SentValue::plain (3)}},
        {"ORBDrawableButton",
         [] (TestSkin&) { return std::make_unique<ORBDrawableButton> ("b", juce::DrawableButton::ImageFitted); },
         [] (ORBEffectParam& c) { EXPECT_TRUE (as<ORBDrawableButton> (c).getToggleState()); },
         // Marked toggleable, without toggling on a click.
         SendsCase{toggling, toggleSent}},
        {"FlexiCabControl",
         [] (TestSkin& skin)
         {
             FlexiCabControlProps props;
             readFlexiCabControlProps (&skin.skin, widget (padXml).get(), props);
             std::unique_ptr<ORBEffectParam> pad (createFlexiCabControl (props));
             pad->setParameterId (3);
             pad->setSecondaryParameterId (4);
             return pad;
         },
         [] (ORBEffectParam& c)
         {
             // Half way along the travel bounds (8, 184 wide): the handle's centre at x 100.
             auto* handle = as<FlexiCabControl> (c).getHandle();
             ASSERT_NE (handle, nullptr);
             EXPECT_EQ (handle->getBounds().getCentreX(), 100);
         },
         // Both coordinates: the second goes to the secondary parameter.
         // Dragged a quarter across and three quarters down the travel bounds.
         SendsCase{[] (ORBEffectParam& c)
                   {
                       auto& pad = as<FlexiCabControl> (c);
                       auto& handle = *pad.getHandle();
                       const juce::Point<float> to (8.0f + 184.0f * 0.25f, 59.0f + 56.0f * 0.75f);
                       pad.mouseDrag (mouseAt (handle, to - handle.getPosition().toFloat()));
                   },
                   SentValue{SentValue::setNorm, 0.25f, 0.75f}}},
        // Classes that show the value and unit texts and nothing more.
        {"ORBPaintedButton", [] (TestSkin&) { return std::make_unique<ORBPaintedButton> (0, 0, 20, 20); }, nullptr,
         SendsCase{toggling, toggleSent}},
        {"ORBPaintedDropDown", plain<ORBPaintedDropDown>, nullptr, paintedDropDownSends},
        {"DropDownCtrl", plain<DropDownCtrl>, nullptr, paintedDropDownSends},
        {"ORBToggleButton",
         [] (TestSkin&) {
             return std::make_unique<ORBToggleButton> (juce::Rectangle<int> (0, 0, 20, 20), 0, 0, juce::Image(),
                                                       juce::Image());
         },
         nullptr,
         // Not a button: it sets its own state as its value.
         SendsCase{[] (ORBEffectParam& c) { as<ORBToggleButton> (c).setToggleState (true); }, SentValue::plain (1)}},
        {"V3GraphCtrl", plain<V3GraphCtrl>, nullptr, sendsNothing},
        {"VekFxReadout",
         [] (TestSkin&)
         {
             return std::make_unique<VekFxReadout> (0, 0, 60, 20, "r", juce::Image(), nullptr, 12.0f,
                                                    juce::Colours::white, juce::Justification::centred,
                                                    juce::Rectangle<int> (0, 0, 60, 20));
         },
         nullptr, sendsNothing},
        {"ORBLabelComponent", plain<ORBLabelComponent>, nullptr, sendsNothing},
        {"ZQ3CabNameLabel", plain<ZQ3CabNameLabel>, nullptr, sendsNothing},
    };
}

TEST (DeviceValueTable, EveryControlClassTakesTheValueRecord)
{
    TestSkin skin;

    for (const auto& row : controlCases())
    {
        SCOPED_TRACE (row.className);
        auto control = row.make (skin);
        ASSERT_NE (control, nullptr);
        control->setParameterId (3);
        control->editHold.start();
        const auto repliesBefore = control->editHold.replyCount;

        control->applyDeviceValue (deviceValue());

        EXPECT_EQ (control->editHold.replyCount, repliesBefore + 1);
        EXPECT_EQ (control->editHold.currentValue, deviceInt);
        EXPECT_FALSE (control->editHold.isSet());
        EXPECT_EQ (control->ORBEffectParam::getValueText(), "-6.0 dB");
        EXPECT_EQ (control->getUnitText(), "dB");

        if (row.showsValue)
            row.showsValue (*control);
    }
}

TEST (DeviceValueTable, EveryControlClassSendsWhatItShows)
{
    TestSkin skin;

    for (const auto& row : controlCases())
    {
        SCOPED_TRACE (row.className);
        ASSERT_TRUE (row.sends.has_value()) << row.className << " has no sends case";
        auto control = row.make (skin);
        ASSERT_NE (control, nullptr);
        control->setParameterId (3);
        control->setSecondaryParameterId (4);

        row.sends->show (*control);
        EXPECT_EQ (control->valueForDevice(), row.sends->sends);
        EXPECT_EQ (control->secondaryValueForDevice(), row.sendsSecond);

        // The layout's action override replaces any class's action and keeps the value; a
        // control that sends nothing still sends nothing.
        control->setMessageCode (8);
        auto overridden = row.sends->sends;
        if (overridden.has_value())
            overridden->action = 8;
        EXPECT_EQ (control->valueForDevice(), overridden);
    }
}

/** What the page around a control holds while a job is tried: the shared picker. */
struct PageJobContext
{
    ManualClock clock{50000};
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    PickerWindow picker{1538, 922, "PickerWindow", nullptr, &shippedEditorSkin(), nullptr};
};

/** A job a page asks of its controls: a probe that tries it on a control and tells whether
    the control did it, and the classes that do it (every other class must not). */
struct PageJob
{
    const char* name;
    std::function<bool (ORBEffectParam&, PageJobContext&)> probe;
    std::set<std::string> doneBy;
};

using Asks = std::vector<CurveRequests::Ask>;

/** Curves 0 and 2 drawn, the marker of curve 2 following parameter 9; nothing for other
    classes, whose curve jobs must do nothing whatever they are given. */
void drawCurves (ORBEffectParam& c)
{
    if (auto* graph = dynamic_cast<V3GraphCtrl*> (&c))
    {
        graph->enableIndexes ({0, 2});
        graph->setMarkerParameters (2, 9, GraphIndexState::noParameter);
    }
}

std::vector<PageJob> pageJobs()
{
    return {
        {"keeps its own enabled state",
         [] (ORBEffectParam& c, PageJobContext&) { return !c.followsPageEnabledState(); },
         {"ORBLabelComponent", "ZQ3CabNameLabel"}},
        {"follows the value list",
         [] (ORBEffectParam& c, PageJobContext&) { return c.followsValueList(); },
         {"ZQ3DropDownCtrl"}},
        {"opens long lists in the page's picker and closes them",
         [] (ORBEffectParam& c, PageJobContext& page)
         {
             c.setPicker (&page.picker);
             if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (&c))
             {
                 juce::StringArray labels;
                 juce::Array<juce::int16> values;
                 for (int i = 0; i < ZQ3DropDownCtrl::pickerThreshold; ++i)
                 {
                     labels.add ("Item " + juce::String (i));
                     values.add (static_cast<juce::int16> (i));
                 }
                 c.setValueLabels (labels, values);
                 dropDown->showList();
             }
             const bool opened = page.picker.isVisible();
             c.closePopup();
             return opened && !page.picker.isVisible();
         },
         {"ZQ3DropDownCtrl"}},
        {"shows a stored value",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             auto* button = dynamic_cast<juce::Button*> (&c);
             if (button == nullptr)
                 return false;
             c.showStoredValue (1);
             const bool on = button->getToggleState();
             c.showStoredValue (0);
             return on && !button->getToggleState();
         },
         {"ZQ3RectTextBtn"}},
        {"shows its value in the bubble",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             c.ORBEffectParam::setValueText ("4.2");
             const auto bubble = c.valueBubble();
             if (!bubble.has_value())
                 return false;
             // Without a readout the knob shows its value itself: the bubble stays away.
             EXPECT_FALSE (bubble->showNow);
             EXPECT_EQ (bubble->text, "4.2");

             // A readout that shows only while a value is typed: the bubble shows its text.
             auto* knob = dynamic_cast<ORBRotaryKnob*> (&c);
             if (knob == nullptr)
                 return true;
             knob->createValueFieldFromValues ({0, 0, 40, 16}, {}, juce::Font (12.0f), 12.0f, juce::Colours::white,
                                               juce::Justification::centred, {0, 0, 40, 16}, 1.0f);
             auto* field = knob->getValueField();
             if (field == nullptr)
                 return false;
             field->setValueText ("3.5");
             field->setVisible (false);
             EXPECT_TRUE (field->getDisplayedText().startsWith ("3.5"));
             const auto hidden = c.valueBubble();
             return hidden.has_value() && hidden->showNow && hidden->text == field->getDisplayedText();
         },
         {"ORBRotaryKnob", "V3RotaryKnob"}},
        {"polls its level", [] (ORBEffectParam& c, PageJobContext&) { return c.pollsLevel(); }, {"V3MeterCtrl"}},
        {"shows a level",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             c.applyLevel (0.25f);
             auto* meter = dynamic_cast<V3MeterCtrl*> (&c);
             return meter != nullptr && meter->getMeter() != nullptr && meter->getMeter()->getLevel() == 0.25f;
         },
         {"V3MeterCtrl"}},
        {"polls its curves and markers",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             drawCurves (c);
             CurveRequests first, again;
             c.pollCurves (first);
             c.pollCurves (again); // paced: asked already
             if (first.asks.empty())
                 return false;
             EXPECT_EQ (
                 first.asks,
                 (Asks{{CurveRequests::status, 0}, {CurveRequests::status, 2}, {CurveRequests::markerValue, 9}}));
             EXPECT_TRUE (again.asks.empty());
             return true;
         },
         {"V3GraphCtrl"}},
        {"asks for a curve whose status changed",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             drawCurves (c);
             CurveRequests requests;
             c.applyCurveStatus (2, 7, requests);
             c.applyCurveStatus (2, 7, requests); // unchanged: not asked again
             c.applyCurveStatus (1, 7, requests); // not drawn
             if (requests.asks.empty())
                 return false;
             EXPECT_EQ (requests.asks, (Asks{{CurveRequests::data, 2}}));
             return true;
         },
         {"V3GraphCtrl"}},
        {"draws a curve's points",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             drawCurves (c);
             const float points[] = {0.1f, 0.2f, 0.3f};
             EXPECT_FALSE (c.applyCurveData (1, points, 3)) << "curve 1 is not drawn";
             return c.applyCurveData (2, points, 3);
         },
         {"V3GraphCtrl"}},
        {"moves a marker to the value it follows",
         [] (ORBEffectParam& c, PageJobContext&)
         {
             drawCurves (c);
             auto* graph = dynamic_cast<V3GraphCtrl*> (&c);
             if (graph != nullptr)
                 graph->setRequestTimer (2, 1, true); // the marker's value was asked for
             c.applyMarkerValue ({5, 9, "x", 0.5f, 0});
             // The answer ends the wait, so the next poll asks again.
             return graph != nullptr && !graph->isRequestTimerSet (2, 1);
         },
         {"V3GraphCtrl"}},
    };
}

TEST (DeviceValueTable, EveryControlClassDoesItsPageJobsAndNoOther)
{
    TestSkin skin;

    for (const auto& job : pageJobs())
    {
        for (const auto& row : controlCases())
        {
            SCOPED_TRACE (std::string (job.name) + " / " + row.className);
            PageJobContext page;
            auto control = row.make (skin);
            ASSERT_NE (control, nullptr);
            control->setParameterId (3);
            EXPECT_EQ (job.probe (*control, page), job.doneBy.count (row.className) != 0);
        }
    }
}

TEST (DeviceValueTable, LinkedCurvesAreAskedForOnceAPage)
{
    // Two linked graphs of one page: the first changed status asks for every curve drawn,
    // the second asks for none; an unlinked graph asks for its own curve.
    CurveRequests requests;
    V3GraphCtrl first, second, unlinked;
    for (auto* graph : {&first, &second})
    {
        graph->enableIndexes ({0, 1});
        graph->linkIndexes();
    }
    unlinked.enableIndexes ({1});

    first.applyCurveStatus (1, 3, requests);
    second.applyCurveStatus (1, 3, requests);
    unlinked.applyCurveStatus (1, 3, requests);

    EXPECT_EQ (requests.asks, (Asks{{CurveRequests::data, 0}, {CurveRequests::data, 1}, {CurveRequests::data, 1}}));
    EXPECT_TRUE (requests.linkedDataAsked);
    EXPECT_EQ (second.getIndexValue (0), 3) << "linked curves share the status";

    // A linked graph polls one status for all its curves.
    CurveRequests polls;
    V3GraphCtrl polled;
    polled.enableIndexes ({0, 1, 3});
    polled.linkIndexes();
    polled.pollCurves (polls);
    EXPECT_EQ (polls.asks, (Asks{{CurveRequests::status, 0}}));
}

/** The classes under src/ that derive, at any depth, from the control binding. */
std::set<std::string> controlClassesInSources()
{
    const juce::File src (juce::String (ZQ3_SOURCE_DIR) + "/src");
    const std::regex declaration (R"(class\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{)");
    const std::regex baseName (R"((?:public|protected|private)\s+(?:virtual\s+)?([\w:]+))");
    std::multimap<std::string, std::string> derived; // base -> class

    for (const auto& entry : juce::RangedDirectoryIterator (src, true, "*.h"))
    {
        const auto text = entry.getFile().loadFileAsString().toStdString();
        for (std::sregex_iterator it (text.begin(), text.end(), declaration), end; it != end; ++it)
        {
            const auto bases = (*it)[2].str();
            for (std::sregex_iterator b (bases.begin(), bases.end(), baseName); b != end; ++b)
                derived.emplace ((*b)[1].str(), (*it)[1].str());
        }
    }

    std::set<std::string> found;
    std::vector<std::string> open{"ORBEffectParam"};
    while (!open.empty())
    {
        const auto base = open.back();
        open.pop_back();
        for (auto [it, end] = derived.equal_range (base); it != end; ++it)
            if (found.insert (it->second).second)
                open.push_back (it->second);
    }
    found.erase ("ORBEffectParam_Impl"); // the defaults every control starts from
    return found;
}

TEST (DeviceValueTable, EveryControlClassHasARow)
{
    std::set<std::string> rows;
    for (const auto& row : controlCases())
        rows.insert (row.className);

    const auto classes = controlClassesInSources();
    ASSERT_GT (classes.size(), 10u);
    for (const auto& name : classes)
        EXPECT_TRUE (rows.count (name) != 0) << name << " has no row in the device value table";
    for (const auto& name : rows)
        EXPECT_TRUE (classes.count (name) != 0) << name << " is no control class any more";
}
} // namespace deviceValueTable
