#pragma once

#include "BlockBehaviour.h"
#include "editors/ScreenHost.h"

/** The output page's editor-side buttons: the levels help over the screen and the EQ's
    zeroing. */
class OutputLevelsBehaviour : public BlockBehaviour
{
public:
    static constexpr juce::uint16 firstPageControl = 39;
    static constexpr juce::uint16 helpParameter = 0xFFF0;
    static constexpr juce::uint16 zeroEqParameter = 0xFFF1;

    explicit OutputLevelsBehaviour (ParameterEditor& owner);

    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;

    /** The help of the levels button: its box and its two texts. */
    static void makeLevelsHelp (const SkinManager* skinManager, FieldBoxProps& box,
                                juce::Array<ScreenHost::HelpText>& texts);
};
