// The display controls' readers and factories on arbitrary skin widgets: graph, meter and
// value bubble are built from the element (and from each child), fed curves, levels, ranges
// and texts taken from the element, and painted small. Nothing may crash or hang.

#include "FuzzSkin.h"
#include "FuzzSupport.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/readouts/ParamValueBubble.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace
{
using fuzzskin::fuzzSkin;

void paintSmall (juce::Component& c)
{
    c.setBounds (0, 0, juce::jlimit (0, 64, c.getWidth()), juce::jlimit (0, 64, c.getHeight()));
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
}

float attributeFloat (const juce::XmlElement& e, juce::StringRef name, double fallback = 0.0)
{
    return static_cast<float> (e.getDoubleAttribute (name, fallback));
}

void buildAll (const SkinManager& skin, const juce::XmlElement& e)
{
    GraphProps graphProps;
    readGraphProps (&skin, &e, graphProps);
    if (std::unique_ptr<V3GraphCtrl> graph (createV3GraphCtrl (graphProps)); graph != nullptr)
    {
        // Point values and counts from the element: the count is kept small, the values are not.
        const int count = juce::jlimit (0, 512, e.getIntAttribute ("points", 16));
        std::vector<float> points (static_cast<size_t> (count), attributeFloat (e, "point", 0.5));
        graph->setOscilloscope (e.getBoolAttribute ("scope"));
        if (e.getBoolAttribute ("linked"))
            graph->linkIndexes();
        const int index = e.getIntAttribute ("index");
        graph->setIndexValue (index, e.getIntAttribute ("status", -1));
        graph->setCurveMarkerVisible (index, true);
        graph->setCurveData (index, points.data(), count);
        graph->setCurveMarkerPosition (index, attributeFloat (e, "marker"));
        graph->setRequestTimer (index, e.getIntAttribute ("kind"), true);
        (void)graph->isRequestTimerSet (index, e.getIntAttribute ("kind"));
        graph->setScale (e.getDoubleAttribute ("zoom", 1.0), true);
        paintSmall (*graph);
    }

    V3MeterCtrlProps meterProps;
    readMeterCtrlProps (&skin, &e, meterProps);
    if (std::unique_ptr<V3MeterCtrl> meter (createV3MeterCtrl (meterProps)); meter != nullptr)
    {
        meter->setDbRange (attributeFloat (e, "min_dB"), attributeFloat (e, "max_dB"));
        meter->setValueAndText (attributeFloat (e, "level"), e.getStringAttribute ("text"));
        paintSmall (*meter);
    }

    ParamValueBubbleProps bubbleProps;
    readParamValueBubbleProps (&skin, &e, bubbleProps);
    if (std::unique_ptr<ParamValueBubble> bubble (createParamValueBubble (bubbleProps)); bubble != nullptr)
    {
        bubble->setParameterText (e.getStringAttribute ("text", "Parameter"));
        bubble->setValueText (e.getStringAttribute ("value", "99999999999999999999 dB"));
        bubble->setVisible (true);
        paintSmall (*bubble);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzzskin::buildFromFuzzedWidget (data, size, buildAll);
}
