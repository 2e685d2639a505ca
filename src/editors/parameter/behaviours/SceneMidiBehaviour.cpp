/*
 * Maps the page's button ids to sends for four scenes of four MIDI messages. Value changes and
 * focus both end in handleButton, which sorts by id range: test buttons write a code to parameter
 * 112, menu buttons open a scene's menu, and the last button resets 64 to 111. The copied values
 * belong to this object and not to a scene, so what is copied from one scene can be pasted into
 * another.
 */
#include "SceneMidiBehaviour.h"

#include "CabinetBehaviour.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/definitions/ORBEffectParam.h"

#include <array>

namespace
{
constexpr int executeParameter = 112;
constexpr int firstSceneMenu = 138;
constexpr int lastSceneMenu = 141;
constexpr int clearAllButton = 142;
} // namespace

SceneMidiBehaviour::SceneMidiBehaviour (ParameterEditor& owner)
    : BlockBehaviour (owner)
{
}

bool SceneMidiBehaviour::takeValue (ORBEffectParam& control, juce::uint16 parameterId)
{
    if (parameterId < firstPageControl)
        return false;

    handleButton (control);
    return true;
}

bool SceneMidiBehaviour::takeFocus (ORBEffectParam& control, juce::uint16 parameterId)
{
    // A cabinet name label on the page is the cabinet picker's.
    if (parameterId < firstPageControl || CabinetBehaviour::isNameLabel (parameterId))
        return false;

    handleButton (control);
    return true;
}

void SceneMidiBehaviour::handleButton (ORBEffectParam& control)
{
    const auto block = static_cast<juce::int16> (resolveBlock (control.getBlockId()));
    const int p = static_cast<juce::uint16> (control.getParameterId());

    const auto execute = [&] (int value) {
        send ({block, static_cast<juce::uint16> (executeParameter), DeviceAction::set, static_cast<float> (value)},
              false);
    };

    // The value carries the scene in its low byte and the message in its high byte, with 255 in
    // the high byte for all four. Id 127 is 5 past 122, so it is message 1 of scene 1 and sends
    // 256 + 1 = 257.
    if (p >= 118 && p <= 121)
        execute (65280 + (p - 118)); // all four messages of the scene
    else if (p >= 122 && p <= 137)
        execute (256 * ((p - 122) % 4) + (p - 122) / 4);
    else if (p >= firstSceneMenu && p <= lastSceneMenu)
        showSceneMenu (control);
    else if (p == clearAllButton)
        sendDefaults (static_cast<juce::uint16> (block), 64, 111, 0.0f);
}

void SceneMidiBehaviour::showSceneMenu (ORBEffectParam& control)
{
    const int p = static_cast<juce::uint16> (control.getParameterId());
    // The range is checked here as well because this method is public, and an id outside it would
    // compute parameters of other controls.
    if (p < firstSceneMenu || p > lastSceneMenu)
        return;

    const int scene = p - firstSceneMenu;
    const auto block = control.getBlockId();
    const auto sendBlock = static_cast<juce::int16> (resolveBlock (block));

    // Types, channels and values of the scene's four messages.
    std::array<juce::uint16, 12> parameters{};
    // For scene 2 this gives types 72 to 75, channels 88 to 91 and values 104 to 107. Copy and
    // Paste both walk this order, so it must stay the same for the two.
    for (int i = 0; i < 4; ++i)
    {
        parameters[(size_t)i] = static_cast<juce::uint16> (64 + 4 * scene + i);
        parameters[(size_t)(4 + i)] = static_cast<juce::uint16> (80 + 4 * scene + i);
        parameters[(size_t)(8 + i)] = static_cast<juce::uint16> (96 + 4 * scene + i);
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Copy");
    menu.addItem (2, "Paste", !copiedValues.isEmpty());
    menu.addSeparator();
    menu.addItem (3, "Clear");

    switch (showMenuOn (control, menu))
    {
        case 1:
            // Replaces the previous copy. Values come from the controls on the page, not from the
            // device.
            copiedValues.clearQuick();
            for (auto q : parameters)
                if (auto* source = editor.findControl (block, q))
                    copiedValues.add (static_cast<float> (source->getValue()));
            break;

        case 2:
            // Twelve sends go out in any case; positions beyond the copied list get 0.
            for (int i = 0; i < 12; ++i)
                send ({sendBlock, parameters[(size_t)i], DeviceAction::set,
                       i < copiedValues.size() ? copiedValues[i] : 0.0f},
                      false);
            break;

        case 3:
            // Restores defaults in this scene only and leaves the copied values available for
            // Paste.
            for (auto q : parameters)
                send ({sendBlock, q, DeviceAction::setDefault, 0.0f}, false);
            break;

        default:
            break;
    }
}
