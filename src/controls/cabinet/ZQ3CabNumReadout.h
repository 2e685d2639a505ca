#pragma once

#include "CabNumReadout.h"

class ZQ3DeviceManager;

/** The cabinet number field of the cabinet page, with the high-resolution ("Lumora")
    indicator on its label. Reports 2 for Shift+Return and for a mouse-down anywhere but on
    the number field itself; the rest as the plain number field. Message thread only. */
class ZQ3CabNumReadout : public CabNumReadout
{
public:
    ZQ3CabNumReadout();
    ~ZQ3CabNumReadout() override;
    void applyDeviceValue (const ParameterValueInfo& info) override;

    /** The manager the cabinet kinds come from; it outlives the field. */
    void setDeviceManager (ZQ3DeviceManager* manager) noexcept { deviceManager = manager; }
    ZQ3DeviceManager* getDeviceManager() const noexcept { return deviceManager; }

    /** Both start at -1; each setter updates the indicator. */
    void setBank (int newBank);
    void setSlot (int newSlot);
    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }

    /** Shows the indicator (the label's background image and its tooltip) for a Lumora
        cabinet and hides it for any other, when the manager knows the bank. */
    void updateText();

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    ZQ3DeviceManager* deviceManager = nullptr;
    int bank = -1;
    int slot = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3CabNumReadout)
};

/** A new field built from the record as the plain one is (number offset 0); the caller owns
    it. */
std::unique_ptr<ZQ3CabNumReadout> createZQ3CabNumReadout (const CabNumReadoutProps& props);
