#pragma once

#include "controls/readouts/VekFxReadout.h"
#include "skin/widgets/LabelProps.h"

#include <memory>

class ORBLabelComponent;

/** The skin record of a cabinet number field. */
struct CabNumReadoutProps
{
    juce::Rectangle<int> bounds;
    LabelProps label;
    VekFxReadoutProps readout;
};

/** A cabinet number field: a name label and a value readout in which the user types a
    number of up to four digits. The value is the shown number minus the number offset
    (with 1 the field shows 1 for value 0). Reports typing, steps and clicks as events. */
class CabNumReadout : public juce::Component,
                      public juce::ChangeListener,
                      public ORBEffectParam_Impl,
                      public ORBResizableComponent
{
public:
    CabNumReadout();
    ~CabNumReadout() override;

    void setupLabel (const LabelProps& labelProps);
    void setupReadout (const VekFxReadoutProps& readoutProps);
    void setValueText (const juce::String& text);
    void clearNumberOffset() noexcept { numberOffset = 0; }
    int getNumberOffset() const noexcept { return numberOffset; }

    VekFxReadout* getReadout() const noexcept { return readout.get(); }
    ORBLabelComponent* getLabel() const noexcept { return nameLabel.get(); }

    // ORBEffectParam
    bool isTextEditorOpen() override;
    juce::int16 getValue() override;
    double getFloatValue() override;
    juce::Component* getNameLabel() override { return nullptr; }
    void nameChanged() override {}

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    // juce::ChangeListener
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // ORBResizableComponent
    void rescale (bool apply) override;

protected:
    std::optional<SentValue> shownValueForDevice() override;

private:
    int numberOffset = 1;
    std::unique_ptr<ORBLabelComponent> nameLabel;
    std::unique_ptr<VekFxReadout> readout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNumReadout)
};

/** Resets the record, then reads a cabinet number widget; nothing more without a skin or an
    element. */
void readCabNumReadoutProps (const SkinManager* skin, const juce::XmlElement* element, CabNumReadoutProps& props);

/** A new field built from the record, with number offset 0; the caller owns it. */
std::unique_ptr<CabNumReadout> createCabNumReadout (const CabNumReadoutProps& props);
