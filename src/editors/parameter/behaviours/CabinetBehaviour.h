#pragma once

#include "BlockBehaviour.h"
#include "controls/picker/PickerWindow.h"
#include "model/definitions/PickerUser.h"

#include <vector>

/** The cabinet page: the cabinet pickers (opened from a cabinet's type, number or name, on
    any page that shows a cabinet name), the alignment switch and the "Copy to/from Cab"
    menus. One per editor: the picker it opened is the editor's while it stays open. */
class CabinetBehaviour : public BlockBehaviour, public PickerUser
{
public:
    /** What the picker keeps while it is open for a control. */
    struct PickerState
    {
        juce::int16 requestBlock = 0;
        juce::int16 requestParameter = -1;
        juce::int16 focusBlock = 0;
        juce::int16 focusParameter = -1;
        juce::int16 pickerBlock = 0;
        juce::int16 bankParameter = -1;
        juce::int16 numberParameter = -1;
        bool pinned = false;
        juce::String searchText;
    };

    static constexpr juce::uint16 firstNameLabel = 0xFF04;
    static constexpr juce::uint16 secondNameLabel = 0xFF05;

    explicit CabinetBehaviour (ParameterEditor& owner);
    ~CabinetBehaviour() override;

    bool takeClick (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeValue (ORBEffectParam& control, juce::uint16 parameterId) override;
    bool takeTypedEntry (ORBEffectParam& control, juce::uint16 parameterId, float& typed) override;
    bool takeFocus (ORBEffectParam& control, juce::uint16 parameterId) override;

    /** The cabinet page's pickers, alignment switch and copy menus; true when taken. */
    bool handleControl (ORBEffectParam& control);
    /** Whether a parameter is a cabinet's name label, on any page. */
    static bool isNameLabel (juce::uint16 parameterId) noexcept
    {
        return parameterId == firstNameLabel || parameterId == secondNameLabel;
    }
    /** A cabinet name label of any page opens its picker; true when taken. */
    bool takeLabelFocus (ORBEffectParam& control, juce::uint16 parameterId);

    /** Opens the main window's picker on the user cabinets for a cabinet control. */
    void openPicker (juce::int16 blockId, juce::int16 pseudoParameterId);
    bool isPickerOpen() const noexcept { return state.requestParameter != -1; }
    /** The picked block's cabinet as bank × 256 + number; false without both values. */
    bool readCabNumber (int& number) const;
    void fillPickerList (int current);
    void clearPickerLists();
    /** The picker's rows as it was last filled. */
    const std::vector<ScrollableListItem>& getPickerItems() const noexcept { return items; }
    const PickerState& getPickerState() const noexcept { return state; }
    /** The control that gets the keyboard focus back when the picker closes. */
    void setFocus (juce::int16 blockId, juce::int16 parameterId) noexcept;

    /** The picker's answer while it is open for this editor. */
    void handlePickerResult();
    /** The device's cabinet names changed: an open picker shows them, keeping its pin and
        search text. */
    void reopenPicker();
    /** Closes the picker when this editor opened it. */
    void closePicker();
    /** The screen's picker, lent whenever the behaviour is about to use it. */
    void setPicker (PickerWindow* newPicker) override { picker = newPicker; }
    /** Whether a change message comes from the picker. */
    bool isPickerSource (const juce::ChangeBroadcaster* source) const noexcept
    {
        return source != nullptr && source == static_cast<const juce::ChangeBroadcaster*> (picker.getComponent());
    }

private:
    /** Asks the screen for its picker; null without one. */
    PickerWindow* lentPicker();
    void toggleAlignment (ORBEffectParam& control);
    void showCopyMenu (ORBEffectParam& control, bool firstCabinet);

    juce::Component::SafePointer<PickerWindow> picker;
    PickerState state;
    std::vector<ScrollableListItem> items;
    std::vector<PickerBank> banks;
};
