#pragma once

#include "controls/readouts/VekFxReadout.h"
#include "model/definitions/ORBEffectParam_Impl.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/CircleProps.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLine.h"
#include "skin/widgets/ORBMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ORBLabelComponent;

/** The skin record of one meter type. */
struct V3MeterCtrlProps
{
    juce::Rectangle<int> bounds;
    VekFxReadoutProps readout;
    CircleProps slotMeter;
    MeterProps meter;
    LabelProps label;
    LineProps lineIndicator;
};

/** Resets the record, then reads "bounds" (when not empty) and the children "readout",
    "slotMeter", "meter", "label" and "lineIndicator"; other children are ignored. Nothing
    more without a skin or an element. */
void readMeterCtrlProps (const SkinManager* skin, const juce::XmlElement* element, V3MeterCtrlProps& props);

/** The level meter of the effect pages: a painted slot, a bar, a value readout, the
    parameter's name and a line over it all. Gain and vu meters turn a linear level into
    decibels over their range and write the text themselves. Reports focus (1) and the
    readout's 1 and 10 through its binding. Message thread only. */
class V3MeterCtrl : public juce::Component,
                    public juce::ChangeListener,
                    public ORBEffectParam_Impl,
                    public ORBResizableComponent
{
public:
    V3MeterCtrl();
    ~V3MeterCtrl() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;
    bool pollsLevel() const override { return true; }
    /** The level as setValueAndText takes it, with no text. */
    void applyLevel (float level) override;

    void setupReadout (const VekFxReadoutProps& props);
    void setupMeter (const MeterProps& props, const CircleProps& slot);
    void setupLabel (const LabelProps& props);
    void setupLine (const LineProps& props);

    /** The decibel range of gain and vu meters; places the bar's marks by showing level 0.
        An empty range (min not below max) shows an empty bar. */
    void setDbRange (float newMinDb, float newMaxDb);
    float getMinDb() const noexcept { return minDb; }
    float getMaxDb() const noexcept { return maxDb; }

    /** Gain and vu meters: the level in decibels moves the bar and becomes the text
        ("%.1f dB"); other meters: the level (0..1) and the text as given. */
    void setValueAndText (float level, const juce::String& text);
    /** The level and text without conversion. */
    void setLevelAndText (float level, const juce::String& text);

    VekFxReadout* getReadout() const noexcept { return readout.get(); }
    ORBMeter* getMeter() const noexcept { return meter.get(); }
    ORBLabelComponent* getLabel() const noexcept { return label.get(); }
    ORBLine* getLine() const noexcept { return line.get(); }
    const MeterProps& getMeterProps() const noexcept { return meterProps; }

    // ORBEffectParam
    void updateFromDevice (int value, int position, const juce::String& text) override;
    void nameChanged() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override {}

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // ORBResizableComponent
    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    bool hasDbRange() const noexcept;
    void showText (const juce::String& text);

    float minDb = 0.0f;
    float maxDb = 0.0f;
    CircleProps slotShape;
    MeterProps meterProps;
    std::unique_ptr<VekFxReadout> readout;
    std::unique_ptr<ORBMeter> meter;
    std::unique_ptr<ORBLabelComponent> label;
    std::unique_ptr<ORBLine> line;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V3MeterCtrl)
};

/** A new meter built from the record; the caller owns it. */
std::unique_ptr<V3MeterCtrl> createV3MeterCtrl (const V3MeterCtrlProps& props);
