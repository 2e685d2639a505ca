#pragma once

#include "librarian/browser/BrowserWorkerThread.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GlobalConfiguration;
class LocalisedTextStore;
class ORBCheckBox;
class ORBLabelComponent;
class ORBProgressBar;
class SkinManager;

/** The browser's scan dialog: an overlay over the whole main window with a box in the
    middle that asks for a folder (or starts at once on the folders it is given), runs the
    scan worker, shows progress and a running count and keeps the entries found until its
    owner takes them. It announces its closing with a change message; the owner then reads
    `getResult`, `getRecursive`, `getAppend` and takes the entries.

    The scan thread is never killed: Cancel, closing as cancelled and the destructor ask it to
    exit, and the timer finishes the scan once it has ended (a killed thread could leave its
    folder lock held for good). Message thread, except the worker's body. */
class BrowserChooserDlg : public juce::Component,
                          public ORBResizableComponent,
                          public juce::ChangeBroadcaster,
                          public juce::Button::Listener,
                          public juce::Timer
{
public:
    static constexpr const char* skinElementName = "BrowserDialog";
    static constexpr int timerIntervalMs = 50;
    static constexpr float cornerSize = 6.0f;

    enum Result
    {
        resultNone = 0,
        resultDone = 2,
        resultCancelled = 3
    };

    enum TextId
    {
        textPresetTitle = 100,
        textPresetDescription = 101,
        textCabsTitle = 102,
        textCabsDescription = 103,
        textCheckRecursive = 104,
        textCheckBankFiles = 105
    };

    /** None of the three is owned; each may be null. */
    BrowserChooserDlg (const LocalisedTextStore* texts, GlobalConfiguration* settings, const SkinManager* skin);
    ~BrowserChooserDlg() override;

    /** Reads the "BrowserDialog" element: the overlay and box rectangles and colours and the
        widgets, each placed relative to the box. */
    virtual void buildFromSkin();

    /** Opens the dialog: waiting for Browse with no folders, else scanning them at once.
        False while a scan still runs (the texts and choices are replaced all the same). */
    bool showForFolders (const FirmwareVersionInfo& version, int mode, const juce::StringArray& folders, bool recursive,
                         bool append);

    /** Hides the dialog, stores the result and announces it. Closing as cancelled deletes the
        entries kept and asks a running scan to exit; what it still finds is dropped. */
    void closeDialog (bool cancelled);

    /** Cancel and Escape: closes when idle, else asks the scan to exit. */
    void cancel();
    /** Browse: a folder chooser, then a scan of that folder. */
    void browse();

    int getResult() const;
    /** Appends the entries kept (ownership passes) and empties the dialog's list. */
    void takeFoundEntries (juce::OwnedArray<BrowserEntry>& destination);
    bool getRecursive() const noexcept { return recursive; }
    bool getAppend() const noexcept { return append; }
    bool getBankFiles() const noexcept { return bankFiles; }
    bool isScanning() const noexcept { return isTimerRunning() || worker.isThreadRunning(); }
    int getNumFoundEntries() const noexcept { return found.size(); }
    int getMode() const noexcept { return mode; }

    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }
    BrowserWorkerThread& getWorker() noexcept { return worker; }

    // The widgets, for the owner's focus and for tests; null when the skin has none.
    juce::Button* getBrowseButton() const noexcept { return btnBrowse.get(); }
    juce::Button* getCancelButton() const noexcept { return btnCancel.get(); }
    juce::Button* getCloseButton() const noexcept { return btnClose.get(); }
    ORBLabelComponent* getTitleLabel() const noexcept { return labelTitle.get(); }
    ORBLabelComponent* getDescriptionLabel() const noexcept { return labelDescription.get(); }
    ORBLabelComponent* getDirectoryLabel() const noexcept { return labelDirectory.get(); }
    ORBLabelComponent* getProgressLabel() const noexcept { return progressLabel.get(); }
    ORBProgressBar* getProgressBar() const noexcept { return progressBar.get(); }
    ORBCheckBox* getRecursiveCheck() const noexcept { return checkRecursive.get(); }
    ORBCheckBox* getBankFilesCheck() const noexcept { return checkBankFiles.get(); }

    /** The count text of a mode, e.g. "5 Presets Found"; empty for the fourth mode. */
    static juce::String countText (int mode, int count);

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void rescale (bool apply) override;

protected:
    /** Reads the element; with `deviceButtons` the three push buttons are the device's
        rectangular text buttons of their nested "btn" widgets. */
    void readSkin (bool deviceButtons);

    const LocalisedTextStore* texts;
    GlobalConfiguration* settings;
    const SkinManager* skin;

private:
    void startScan (const juce::StringArray& folders);
    void finishScan();
    void setControlsEnabled (bool browseAndChecks, bool close);
    void focusButton (juce::Button* button);
    juce::String text (int id) const;

    juce::Rectangle<int> backgroundBounds{0, 0, 1538, 922};
    juce::Rectangle<int> dialogBounds;
    juce::Colour backgroundColour{0xFF808080};
    juce::Colour dialogColour{0xFFD6D5D4};

    juce::OwnedArray<BrowserEntry> found;
    FirmwareVersionInfo versionInfo;
    int mode = browserModePresets;
    BrowserWorkerThread worker;
    bool cancelled = false;
    bool recursive = true;
    bool bankFiles = true;
    bool append = false;
    /** Set when the dialog closed as cancelled while the worker still ran: its finds go. */
    bool discardRunningScan = false;

    int result = resultNone;
    mutable juce::CriticalSection resultLock;

    std::unique_ptr<juce::Button> btnBrowse, btnCancel, btnClose;
    std::unique_ptr<ORBLabelComponent> labelTitle, labelDescription, labelDirectory, swatchProgress, progressLabel;
    std::unique_ptr<ORBProgressBar> progressBar;
    std::unique_ptr<ORBCheckBox> checkRecursive, checkBankFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserChooserDlg)
};
