// The value controls' readers and factories on arbitrary skin widgets: readout, knob, fader
// and switch are built from the element (and from each child, as templates carry children),
// fed device values and painted small. Nothing may crash or hang.

#include "FuzzSkin.h"
#include "FuzzSupport.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/knobs/KnobProps.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/readouts/SkinReadoutFactory.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/SliderProps.h"
#include "controls/sliders/V3SliderComponent.h"
#include "platform/parsing/SafeXml.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using fuzzskin::fuzzSkin;

void paintSmall (juce::Component& c)
{
    // Kept small: only what a control does with its values is under test.
    c.setBounds (0, 0, juce::jlimit (0, 64, c.getWidth()), juce::jlimit (0, 64, c.getHeight()));
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

// The values a device or a user may hand the controls, from the element's own texts.
void feed (ORBEffectParam& param, const juce::XmlElement& e)
{
    const auto text = e.getStringAttribute ("text", "1.0 dB");
    param.setDisplayType (e.getIntAttribute ("kind", 1));
    param.setRange (static_cast<float> (e.getDoubleAttribute ("min")),
                    static_cast<float> (e.getDoubleAttribute ("max")));
    param.setUnits (e.getIntAttribute ("units"));
    param.setHasModifier (true);
    param.setModifierEnabled (e.getBoolAttribute ("modifierEnabled"));
    param.updateFromDevice (e.getIntAttribute ("value"), e.getIntAttribute ("position"), text);
    (void)param.getValue();
    (void)param.getFloatValue();
}

void buildAll (const SkinManager& skin, const juce::XmlElement& e)
{
    VekFxReadoutProps readoutProps;
    readVekFxReadoutProps (&skin, &e, readoutProps);
    if (std::unique_ptr<VekFxReadout> r (createVekFxReadout (readoutProps)); r != nullptr)
    {
        feed (*r, e);
        paintSmall (*r);
        r->beginTextEntry();
        if (auto* editor = r->getLabel()->getCurrentTextEditor())
            editor->setText (e.getStringAttribute ("typed", "99999999999999999999999999999999999999999"), false);
        r->labelTextChanged (r->getLabel());
        (void)r->getFloatValue();
        r->cancelTextEntry();
    }
    if (std::unique_ptr<VekFxReadout> r (createImageReadoutFromSkin (&skin, &e, "fuzz", nullptr)); r != nullptr)
        paintSmall (*r);

    KnobProps knobProps;
    readKnobProps (&skin, &e, knobProps);
    if (std::unique_ptr<V3RotaryKnob> k (createV3RotaryKnob (knobProps, "fuzz", true, 1)); k != nullptr)
    {
        k->setRotationRange (static_cast<float> (e.getDoubleAttribute ("degrees", 300.0)));
        feed (*k, e);
        k->setArcDirection (e.getIntAttribute ("direction"));
        k->setScale (e.getDoubleAttribute ("zoom", 1.0), true);
        paintSmall (*k);
    }

    SliderProps sliderProps;
    readSliderProps (&skin, &e, sliderProps);
    if (std::unique_ptr<V3SliderComponent> s (createV3SliderComponent (sliderProps, "fuzz")); s != nullptr)
    {
        feed (*s, e);
        (void)s->moveThumbTo (e.getIntAttribute ("mouse"));
        paintSmall (*s);
    }

    V3ToggleCtrlProps toggleProps;
    readV3ToggleCtrlProps (&skin, &e, toggleProps);
    if (std::unique_ptr<V3ToggleCtrl> t (createV3ToggleCtrl (toggleProps)); t != nullptr)
    {
        feed (*t, e);
        paintSmall (*t);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzzskin::buildFromFuzzedWidget (data, size, buildAll);
}
