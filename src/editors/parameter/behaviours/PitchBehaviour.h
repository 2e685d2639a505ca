#pragma once

#include "BlockBehaviour.h"

/** The pitch shifter's page: "Set All" of a custom scale and the harmony readouts, whose
    typed number selects the value label it starts. */
class PitchBehaviour : public BlockBehaviour
{
public:
    static constexpr juce::uint16 firstPageControl = 141;

    explicit PitchBehaviour (ParameterEditor& owner);

    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeTypedEntry (ORBEffectParam& control, juce::uint16 parameterId, float& typed) override;
    bool takeFocus (ORBEffectParam& control, juce::uint16 parameterId) override;

    /** Every custom shift shown on the page takes the scale's "Set All" value. */
    void setAllPitchScale (ORBEffectParam& control);
    /** A number typed into a harmony readout selects the value label it starts. */
    void sendMatchingLabelIndex (ORBEffectParam& control);

    /** The leading integer of a value label (an optional sign and digits); 0 for none.
        Long digit runs saturate at the int range. */
    static int leadingInteger (const juce::String& label) noexcept;
};
