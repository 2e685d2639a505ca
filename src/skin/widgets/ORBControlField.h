#pragma once

#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/ORBLabelComponent.h"

class SkinManager;

/** A titled field: a field box (child "field_control") with up to two labels (children
    "label" and "label2"). */
struct ControlFieldProps
{
    juce::Rectangle<int> bounds;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;
    FieldBoxProps fieldBox;
    LabelProps label;
    LabelProps label2;
};

/** Resets `out`; with both a skin manager and an element reads "bounds", "useAlpha",
    "alphaDisabled" and the named Widget children (a later child of a name wins). */
void readControlFieldProps (const SkinManager* skin, const juce::XmlElement* element, ControlFieldProps& out);

/** Paints a field box behind its labels; while disabled with useAlpha, the box's fill,
    outline and dividers are painted at alphaDisabled. Message thread only. */
class ORBControlField : public juce::Component
{
public:
    ORBControlField();
    ~ORBControlField() override;

    /** Copies the record, sizes an unsized field box to the bounds, replaces both labels
        (a label record that was not read still gives an empty label) and places the field. */
    void applyProps (const ControlFieldProps& props);

    /** Stores both; no repaint. */
    void setDisabledAlpha (bool useAlpha, float alpha);

    const ControlFieldProps& getProps() const noexcept { return props; }
    ORBLabelComponent* getLabel() const noexcept { return label.get(); }
    ORBLabelComponent* getLabel2() const noexcept { return label2.get(); }

    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

private:
    ControlFieldProps props;
    std::unique_ptr<ORBLabelComponent> label;
    std::unique_ptr<ORBLabelComponent> label2;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBControlField)
};

/** A new control field configured from `props`; the caller owns it. */
std::unique_ptr<ORBControlField> createControlField (const ControlFieldProps& props);
