#pragma once

#include "device/manager/ZQ3DeviceManager.h"
#include "model/definitions/PickerUser.h"
#include "skin/celllist/ScrollableListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PickerWindow;
class ZQ3GlobalConfiguration;

/** Gives one block parameter the same value in several presets at once. The editor hands
    over the parameter, its value and the channel with start(); the setter shows the device's
    presets in the shared picker as a check list with SAVE, and SAVE starts the device
    manager's "Batch set a block's parameter" job with the chosen presets.

    Not a component: it listens to the device manager (from construction to destruction) and,
    while its list is open, to the picker. The picker is not owned and may go first; the
    device manager outlives the setter. A SAVE that cannot start the job (one still runs, or
    the manager refuses) keeps the picker open with the selection and tells the user why.
    Message thread only. */
class ZQ3ParamBatchSetter : public juce::ChangeListener, public PickerUser
{
public:
    /** What the value means to the device. */
    enum ValueKind
    {
        valueKindInteger = 1, // a list or integer value
        valueKindFloat = 2
    };

    /** The parameter to set, filled by the editor. */
    struct Target
    {
        juce::uint16 effectId = 0;
        juce::uint16 parameterId = 0;
        juce::int32 valueKind = valueKindInteger;
    };

    static constexpr juce::uint32 bandColour = 0xFF292929;
    static constexpr juce::uint32 emptyNameColour = 0xFF666666;
    static constexpr int rowsPerColumn = 24;
    static constexpr const char* titleText =
        "Set in Mulitiple Presets: Select one or more presets below and then click SAVE";
    static constexpr const char* jobRunningText = "The parameter is still being set in the presets chosen before.\n"
                                                  "Please wait until that has finished, then click SAVE again.";
    static constexpr const char* refusedText = "The parameter was not set in the selected presets.\n"
                                               "Your selection is kept: click SAVE to try again, or Cancel.";

    /** Registers with the device manager. Any of the three may be null: without a manager
        start() only stores its arguments. */
    ZQ3ParamBatchSetter (PickerWindow* picker, ZQ3DeviceManager* deviceManager, ZQ3GlobalConfiguration* settings);
    ~ZQ3ParamBatchSetter() override;

    /** Stores the parameter, the value (a float's bits for valueKindFloat) and the channel
        (-1 for every channel), then shows the list, or first has the preset names read when
        the manager does not hold one for every preset of the device. */
    void start (const Target& target, juce::uint32 value, juce::int32 channel);

    /** Builds the list from the preset names (read again with `reRead`) and shows it. */
    void refreshPresetList (bool reRead);

    /** Closes the picker when it shows this setter's list; true when it did. */
    bool closeList();
    /** Another picker (or none): a list open in the old one is closed first. */
    void setPicker (PickerWindow* newPicker) override;

    /** The device manager's notifications and the picker's results. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    /** The list's items: ids by preset index, labels " A1 " to " Z4 ", every other group of
        four presets banded, "<EMPTY>" names greyed. */
    static std::vector<ScrollableListItem> makeListItems (const juce::StringArray& names);

    /** The job's description of the target and the value. */
    static ZQ3DeviceManager::BatchDescription describe (const Target& target, juce::uint32 value);

    /** A float value as start() takes it. */
    static juce::uint32 floatBits (float value) noexcept;

    /** The presets the connected device holds; -1 when the manager does not know. */
    int getDevicePresetCount() const;

    bool isPickerOpen() const;
    bool isRefreshPending() const noexcept { return refreshPending; }
    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }
    const Target& getTarget() const noexcept { return target; }
    juce::uint32 getValue() const noexcept { return value; }
    juce::int32 getChannel() const noexcept { return channel; }
    ZQ3GlobalConfiguration* getSettings() const noexcept { return settings; }

private:
    void readPresetNames();
    void handlePickerResult (PickerWindow& p);
    void detachFromPicker();

    /** Clears pickerOpen when anyone hides or deletes the picker, so that a later list of
        another caller is never taken for this one. */
    struct PickerWatch : juce::ComponentListener
    {
        explicit PickerWatch (ZQ3ParamBatchSetter& s)
            : owner (s)
        {
        }
        void componentVisibilityChanged (juce::Component& component) override;
        void componentBeingDeleted (juce::Component& component) override;
        ZQ3ParamBatchSetter& owner;
    };

    ZQ3DeviceManager* deviceManager;
    ZQ3GlobalConfiguration* settings; // kept, not read here
    juce::Component::SafePointer<PickerWindow> picker;
    PickerWatch pickerWatch{*this};
    bool pickerOpen = false;
    bool refreshPending = false;
    juce::StringArray presetNames;
    Target target;
    juce::uint32 value = 0;
    juce::int32 channel = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3ParamBatchSetter)
};
