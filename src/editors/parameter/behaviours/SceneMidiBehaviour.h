#pragma once

#include "BlockBehaviour.h"

/** The Patch Control block's scene MIDI page: the test buttons that send a scene's
    messages, each scene's Copy/Paste/Clear menu and the button that clears every scene. */
class SceneMidiBehaviour : public BlockBehaviour
{
public:
    static constexpr juce::uint16 firstPageControl = 118;

    explicit SceneMidiBehaviour (ParameterEditor& owner);

    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeFocus (ORBEffectParam& control, juce::uint16 parameterId) override;

    void handleButton (ORBEffectParam& control);
    /** A scene's Copy/Paste/Clear menu. */
    void showSceneMenu (ORBEffectParam& control);
    /** The types, channels and values "Copy" took. */
    const juce::Array<float>& getCopiedValues() const noexcept { return copiedValues; }

private:
    juce::Array<float> copiedValues;
};
