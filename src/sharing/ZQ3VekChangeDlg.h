#pragma once

#include "sharing/VekChange.h"

#include <memory>

class PickerWindow;
class ZQ3DeviceManager;

/** The sharing browser for the ZQ3: an auditioned preset goes into the device's edit
    buffer; a preset saved to the device goes into the slot the user picks in its own
    picker ("PickerWindowVekChange"), then the device changes to it and the names are read
    again. A download reaches the device only when it is one preset the connected model
    accepts. Cabinets are not sent. It listens to the device manager while shown and enables
    the controls again at the end of a paste it started. Message thread only. */
class ZQ3VekChangeDlg : public VekChange
{
public:
    /** The picker's save-mode list: a fixed number of rows per column. */
    static constexpr int pickerRowsPerColumn = 16;
    static constexpr juce::uint32 pickerBandColour = 0xFF292929;
    /** Bank 127, number 127: the device's edit buffer. */
    static constexpr int editBufferBank = 127;
    static constexpr int editBufferNumber = 127;

    ZQ3VekChangeDlg (const PanelContext& context, ScreenHost& screen);
    ~ZQ3VekChangeDlg() override;

    void close() override;
    void resetSearch (bool reset) override;
    void setShown (bool shown) override;
    bool sendPresetToDevice (const juce::MemoryBlock& data, bool audition) override;
    bool sendCabToDevice (const juce::MemoryBlock&, bool, int) override { return false; }
    /** A preset saved to the device becomes the current one, so unsaved edits would be lost:
        the question comes before the download, and the change to the slot asks no more. */
    bool confirmSaveToDevice() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The paste destination of a picked slot: bank n / 128 and number n mod 128 (0/0 for
        a negative index). */
    static void slotToBankAndNumber (int index, int& bank, int& number) noexcept;

    PickerWindow* getPicker() const noexcept { return picker.get(); }
    bool isWaiting() const noexcept { return waiting; }
    const juce::MemoryBlock& getPendingPreset() const noexcept { return pendingPreset; }

private:
    void showPresetSlotPicker();
    void pickerResult();

    ZQ3DeviceManager& deviceManager;
    std::unique_ptr<PickerWindow> picker;
    bool waiting = false;
    bool listening = false;
    juce::MemoryBlock pendingPreset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3VekChangeDlg)
};
