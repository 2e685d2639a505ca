#pragma once

#include "editors/parameter/ParameterEditor.h"

/** The tuner's settings page: the parameter page of the Tuner block in the tuner dialog.
    It has neither a type nor a variant selector, and its ten page buttons stay hidden:
    the block has one page. Message thread only. */
class TunerEditor : public ParameterEditor
{
public:
    static constexpr juce::uint32 backgroundColour = 0xFF2D2D2D;

    TunerEditor (const PanelContext& context, ScreenHost& host);
    ~TunerEditor() override;

    void paint (juce::Graphics& g) override;
    void createPageButtons() override;
    void getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                 juce::int16& variantParameter) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerEditor)
};
