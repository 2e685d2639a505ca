#pragma once

#include "BlockBehaviour.h"

/** "Zero All" of a page with an EQ (the graphic EQ's bands, the amp's EQ): every band back
    to its default. The page's other editor-side controls send nothing. */
class EqZeroingBehaviour : public BlockBehaviour
{
public:
    /** The page's first editor-side control and the bands it zeroes. */
    struct Bands
    {
        juce::uint16 firstPageControl;
        int firstBand;
        int lastBand;
    };
    static constexpr Bands graphicEq{24, 10, 19};
    static constexpr Bands ampEq{153, 62, 69};
    static constexpr juce::uint16 zeroAllParameter = 0xFFF0;

    EqZeroingBehaviour (ParameterEditor& owner, Bands pageBands);

    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;

private:
    Bands bands;
};
