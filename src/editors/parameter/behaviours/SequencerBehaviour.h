#pragma once

#include "BlockBehaviour.h"

/** The Control block's sequencer and scene pages: "Set All" of the steps, the editor-side
    values it and the scenes' "Set All" keep, and "Grid Highlight", which colours every g-th
    step. Parameters from 100 on are the pages' own labels. */
class SequencerBehaviour : public BlockBehaviour
{
public:
    static constexpr juce::uint16 firstPageLabel = 100;
    static constexpr juce::uint16 setAllParameter = 0xFFF8;
    static constexpr juce::uint16 valueAllParameter = 0xFFF9;
    static constexpr juce::uint16 firstSceneValueAll = 0xFFF4;
    static constexpr juce::uint16 lastSceneValueAll = 0xFFF7;

    explicit SequencerBehaviour (ParameterEditor& owner);

    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeStep (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeDoubleClick (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeTypedEntry (ORBEffectParam& control, juce::uint16 parameterId, float& typed) override;

    /** "Set All": every step takes the editor-side value, undoably. */
    void setAllSteps();
    /** "Grid Highlight": colours every g-th step slider; reset clears them. */
    void applyGridHighlight (ORBEffectParam& control, bool reset);
};
