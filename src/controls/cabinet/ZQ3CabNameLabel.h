#pragma once

#include "skin/widgets/ORBLabelComponent.h"

#include <memory>

class GlobalConfiguration;
class IrConverter;
class LocalisedTextStore;
class ZQ3DeviceManager;

/** The name of the user or scratchpad cabinet that a cabinet slot uses, read from the
    device manager, and the place where single cabinets enter and leave the device: a file
    dropped on it or chosen with "Import Cab..." is converted and imported into the shown
    slot; "Export Cab..." reads the cabinet and saves it as a ".syx" file. Reports through
    its binding: 1 on a mouse-down or focus by click or Tab, 5 to 8 for the arrow keys and
    the wheel. Highlights itself while one file is dragged over it. Message thread only. */
class ZQ3CabNameLabel : public ORBLabelComponent, public juce::FileDragAndDropTarget, private juce::ChangeListener
{
public:
    static constexpr juce::uint32 highlightColour = 0xFFFFBC00;

    /** The context menu's items. */
    enum MenuItem
    {
        importItemId = 1,
        exportItemId = 2
    };

    static constexpr const char* messageTitle = "ZQ3-Edit";
    static constexpr const char* selectBankText = "To import a Cab IR, please select a User or Scratchpad bank.";
    static constexpr const char* omniraText = "Unable to import.\nThe ZQ3 does not support the Omnira IR format.";
    static constexpr const char* invalidFileText = "Unable to import.\nNot a valid Cab IR file.";
    static constexpr const char* importBusyText =
        "Unable to import.\nThe previous cabinet import has not finished yet. Please try again in a moment.";
    static constexpr const char* invalidExportText =
        "Unable to export.\nThe cabinet data received from the ZQ3 is empty or damaged; nothing was written.";
    static constexpr const char* exportChooserTitle = "Export Cab";
    /** Text 24 of the text store, used when the store has none. */
    static constexpr const char* defaultImportTitle = "Import User Cab";

    ZQ3CabNameLabel();
    ~ZQ3CabNameLabel() override;

    /** The manager the names come from and the cabinets go to; it outlives the label.
        Null shows no names and refuses imports and exports. */
    void setDeviceManager (ZQ3DeviceManager* manager);
    ZQ3DeviceManager* getDeviceManager() const noexcept { return deviceManager; }

    /** The remembered folders (MRU_DIR_IMPORT, MRU_DIRECTORY) and the conversion options
        (IR_PROCESSING_MODE, IR_OUTPUT_FORMAT, the cipher key); may be null. Not owned. */
    void setSettings (GlobalConfiguration* newSettings) noexcept { settings = newSettings; }
    GlobalConfiguration* getSettings() const noexcept { return settings; }
    /** Where the import chooser's title comes from; may be null. The caller keeps it (the
        application context's text store), alive as long as the label. */
    void setTextStore (const LocalisedTextStore* store) noexcept { textStore = store; }
    const LocalisedTextStore* getTextStore() const noexcept { return textStore; }

    /** Bank 0 is the user bank, 1 the scratchpad; both start at -1. Each setter shows the
        name again. */
    void setBank (int newBank);
    void setSlot (int newSlot);
    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }

    /** Shows the manager's name of the cabinet (trimmed; "<EMPTY>" for a blank one) when the
        manager knows the bank. */
    void updateCabName();

    /** Converts the file and starts the manager's "Import User Cab" job with it for the
        shown bank and slot. False, with a message saying why, when nothing was started. */
    bool importCabFromFile (const juce::String& path);

    /** The context menu: "Import Cab..." and "Export Cab...", enabled for the user bank. */
    void showCabMenu();

    /** The import chooser (text 24, in MRU_DIR_IMPORT, "*.syx"); a choice is remembered
        and imported. */
    void chooseAndImportCab();

    /** Starts "Export User Cab" for the shown cabinet and waits for its end. False when it
        was not started (no manager, another bank, or an export already running). */
    bool startExport();
    /** True between a started export and its end. */
    bool isAwaitingExport() const noexcept { return awaitingExport; }

    /** The end of the export this label started: saves the received dump where the user
        chooses. */
    void exportCab();

    /** Where the export chooser starts: the cabinet's name made a legal file name inside
        `folder`; the bare folder for an empty name or one that would lead out of it. */
    static juce::File makeExportTarget (const juce::File& folder, const juce::String& cabName);

    bool isDropHighlighted() const noexcept { return dropHighlight; }

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void setDropHighlight (bool on);
    void stopListening();
    /** Shows the warning and answers false. */
    bool refuseImport (const juce::String& text);
    void showWarning (const juce::String& text);
    IrConverter& getConverter();

    ZQ3DeviceManager* deviceManager = nullptr;
    GlobalConfiguration* settings = nullptr;
    const LocalisedTextStore* textStore = nullptr;
    // Made on the first import: its tables take a few megabytes.
    std::unique_ptr<IrConverter> converter;
    bool dropHighlight = false;
    bool awaitingExport = false;
    int bank = -1;
    int slot = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3CabNameLabel)
};

/** A new label configured from the record as the skin's labels are; nullptr for a record
    that is not valid. The caller owns it. */
std::unique_ptr<ZQ3CabNameLabel> createZQ3CabNameLabel (const LabelProps& props);
