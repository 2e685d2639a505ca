#pragma once

#include "skin/widgets/ORBLabelComponent.h"

class ZQ3DeviceManager;

/** The name of the user or scratchpad cabinet that a cabinet slot uses, read from the
    device manager. Reports through its binding: 1 on a mouse-down or focus by click or Tab,
    5 to 8 for the arrow keys and the wheel. Highlights itself while one file is dragged
    over it. Message thread only. */
class ZQ3CabNameLabel : public ORBLabelComponent, public juce::FileDragAndDropTarget
{
public:
    static constexpr juce::uint32 highlightColour = 0xFFFFBC00;

    ZQ3CabNameLabel();
    ~ZQ3CabNameLabel() override;

    /** The manager the names come from; it outlives the label. Null shows no names. */
    void setDeviceManager (ZQ3DeviceManager* manager) noexcept { deviceManager = manager; }
    ZQ3DeviceManager* getDeviceManager() const noexcept { return deviceManager; }

    /** Bank 0 is the user bank, 1 the scratchpad; both start at -1. Each setter shows the
        name again. */
    void setBank (int newBank);
    void setSlot (int newSlot);
    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }

    /** Shows the manager's name of the cabinet (trimmed; "<EMPTY>" for a blank one) when the
        manager knows the bank. */
    void updateCabName();

    bool isDropHighlighted() const noexcept { return dropHighlight; }

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::Component
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;

private:
    void setDropHighlight (bool on);

    ZQ3DeviceManager* deviceManager = nullptr;
    bool dropHighlight = false;
    int bank = -1;
    int slot = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3CabNameLabel)
};

/** A new label configured from the record as the skin's labels are; nullptr for a record
    that is not valid. The caller owns it. */
ZQ3CabNameLabel* createZQ3CabNameLabel (const LabelProps& props);
