#pragma once

#include "skin/ORBResizableComponent.h"
#include "skin/widgets/CircleProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class BlockLibraryManager;
class ORBCheckBox;
class ORBLabelComponent;

/** Asks for the name under which a block goes into the library, and whether the entire
    block or only its current channel is saved; also renames an entry. It covers the main
    content, dims it and draws its panel in the middle. The block editor frame shows it with
    setBlock, hears the user's decision through the Listener, reads the choices back and
    closes it. Message thread only. */
class BlockLibrarySaveDlg : public juce::Component,
                            public juce::Button::Listener,
                            public juce::ChangeListener,
                            public ORBResizableComponent
{
public:
    /** Hears the dialog's Save and Cancel. Held weakly: a listener that goes away is simply
        no longer called. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void saveRequested() = 0;
        virtual void cancelRequested() = 0;

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (Listener)
    };

    enum Mode
    {
        modeNone = 0,
        modeSave = 1,
        modeSaveAs = 2,
        modeRename = 3
    };

    static constexpr const char* sectionName = "BlockLibraryNameDialog";
    static constexpr int radioGroupId = 100;
    static constexpr int maxNameLength = 31;
    static constexpr int titleHeight = 28;
    static constexpr int dialogWidth = 1538;
    static constexpr int dialogHeight = 922;

    /** Neither the skin nor the library is owned; the library may be null (names are then
        never looked up). */
    BlockLibrarySaveDlg (const SkinManager* skin, const BlockLibraryManager* library);
    ~BlockLibrarySaveDlg() override;

    /** Builds the children from the skin section; every position there is relative to the
        panel's corner. A widget named twice replaces the first. */
    virtual void layoutFromSkin();

    /** Sets the dialog up for one use and shows it with the focus in the name editor. With
        a uuid and no name, the name is the library entry's. */
    void setBlock (Listener* newListener, int newMode, const juce::Uuid& entryUuid, const juce::String& name);
    /** For blocks without channels: hides both choices and their images, entire block on. */
    void hideChannelOptions();
    /** Hides the dialog and forgets the listener. */
    void closeDialog();
    /** Selects the whole name again and focuses the editor. */
    void selectNameText();

    int getMode() const noexcept { return mode; }
    juce::String getBlockName() const;
    const juce::Uuid& getUuid() const noexcept { return uuid; }
    bool isCurrentChannelSelected() const;

    void notifySave();
    void notifyCancel();

    /** The text of a mode for the title; empty for a mode that has none. */
    static juce::String modeText (int mode);

    // The panel and its inner area, in the dialog's coordinates.
    static juce::Rectangle<int> getPanelBounds() noexcept { return {531, 342, 477, 238}; }
    static juce::Rectangle<int> getInnerBounds() noexcept { return {532, 369, 475, 210}; }

    // The children, for the frame and for tests; null when the skin has no such widget.
    juce::Button* getCloseButton() const noexcept { return closeButton.get(); }
    ORBLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    ORBLabelComponent* getDescriptionLabel() const noexcept { return descriptionLabel.get(); }
    juce::TextEditor* getNameEditor() const noexcept { return nameEditor.get(); }
    ORBLabelComponent* getChannelImageLabel() const noexcept { return channelImageLabel.get(); }
    ORBLabelComponent* getBlockImageLabel() const noexcept { return blockImageLabel.get(); }
    ORBCheckBox* getEntireBlockToggle() const noexcept { return entireBlockToggle.get(); }
    ORBCheckBox* getCurrentChannelToggle() const noexcept { return currentChannelToggle.get(); }
    juce::Button* getSaveButton() const noexcept { return saveButton.get(); }
    juce::Button* getCancelButton() const noexcept { return cancelButton.get(); }
    const CircleProps& getSaveSlot() const noexcept { return saveSlot; }
    const CircleProps& getCancelSlot() const noexcept { return cancelSlot; }
    bool hasListener() const noexcept { return listener != nullptr; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override;

protected:
    /** Reads the section's widgets. With `deviceButtons` Save and Cancel are the device's
        text buttons and the slot shapes are not read (those already read stay). */
    void readLayout (bool deviceButtons);

    const SkinManager* skin;
    const BlockLibraryManager* library;

private:
    void setChannelOptionsVisible (bool visible);

    juce::WeakReference<Listener> listener;
    int mode = modeNone;
    juce::Uuid uuid;
    CircleProps saveSlot, cancelSlot;

    std::unique_ptr<juce::Button> closeButton;
    std::unique_ptr<ORBLabelComponent> titleLabel;
    std::unique_ptr<ORBLabelComponent> descriptionLabel;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<ORBLabelComponent> channelImageLabel;
    std::unique_ptr<ORBLabelComponent> blockImageLabel;
    std::unique_ptr<ORBCheckBox> entireBlockToggle;
    std::unique_ptr<ORBCheckBox> currentChannelToggle;
    std::unique_ptr<juce::Button> saveButton;
    std::unique_ptr<juce::Button> cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockLibrarySaveDlg)
};
