#pragma once

#include "PreferencesCategory.h"

#include <memory>

class ORBLabelComponent;
class ORBPaintedButton;

/** The "Workspace" preferences page: the folders for snapshots, the block library and
    preset templates, each chosen through a folder chooser, and the settings folder, shown
    and revealed only. A folder is taken only when it exists and, for snapshots and the
    library, can be written; a new library folder reloads the library, after the load that
    runs when it was chosen. */
class PrefsWorkspaceContent : public PreferencesCategory, public juce::ChangeListener
{
public:
    static constexpr const char* sectionName = "PreferencesWorkspace";

    PrefsWorkspaceContent (const juce::String& categoryName, PreferencesDialog& owner);
    ~PrefsWorkspaceContent() override;

    void refreshFromSettings() override;
    /** The three Browse buttons and Show. */
    void setControlsEnabled (bool enabled) override;
    void rescale (bool apply) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Asks for a folder; false, leaving `chosenPath` alone, when cancelled. */
    bool chooseDirectory (const juce::String& title, const juce::String& startPath, juce::String& chosenPath);

    void browseSnapshots();
    void browseBlockLibrary();
    void browseTemplates();
    /** Reveals the settings folder when it exists. */
    void showSettingsFolder();

    /** True while a library folder waits for the running load to end. */
    bool isLibraryReloadPending() const noexcept { return libraryReloadPending; }

    ORBPaintedButton* getSnapshotsBrowse() const noexcept { return snapshotsBrowse.get(); }
    ORBPaintedButton* getBlockLibBrowse() const noexcept { return blockLibBrowse.get(); }
    ORBPaintedButton* getTemplatesBrowse() const noexcept { return templatesBrowse.get(); }
    ORBPaintedButton* getSettingsShow() const noexcept { return settingsShow.get(); }
    juce::TextEditor* getSnapshotEditBox() const noexcept { return snapshotEditBox.get(); }
    juce::TextEditor* getBlockLibEditBox() const noexcept { return blockLibEditBox.get(); }
    juce::TextEditor* getTemplatesEditBox() const noexcept { return templatesEditBox.get(); }
    juce::TextEditor* getSettingsEditBox() const noexcept { return settingsEditBox.get(); }
    ORBLabelComponent* getBlockLibNotes() const noexcept { return blockLibNotes.get(); }

    /** A read-only, caret-less text box from a skin widget. */
    static std::unique_ptr<juce::TextEditor> createPathEditBox (const SkinManager* skin,
                                                                const juce::XmlElement* widget);

private:
    void buildFromSkin();
    /** Asks for a folder and stores it in `setting`; false when nothing was stored. */
    bool browse (int titleId, juce::String& setting, bool mustBeWritable);
    void startLibraryLoad();

    std::unique_ptr<ORBLabelComponent> snapshotsLabel, blockLibLabel, blockLibNotes, templatesLabel, templatesNotes,
        settingsLabel, settingsNotes;
    std::unique_ptr<ORBPaintedButton> snapshotsBrowse, blockLibBrowse, templatesBrowse, settingsShow;
    std::unique_ptr<juce::TextEditor> snapshotEditBox, blockLibEditBox, templatesEditBox, settingsEditBox;
    bool libraryReloadPending = false;

    JUCE_DECLARE_NON_COPYABLE (PrefsWorkspaceContent)
};
