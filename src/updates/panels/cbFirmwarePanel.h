#pragma once

#include "updates/FirmwareUpdateInfo.h"
#include "updates/cbPanel.h"
#include "updates/panels/cbFirmwarePanelLnF.h"

#include <memory>

class ORBLabelComponent;
class ORBPaintedButton;
class SkinManager;
struct FirmwareVersionInfo;

/** The tool's notice of newer firmware ("cbFirmwarePanel" of the tool's skin): the new and
    the installed version, the release notes, Download, Cancel and a don't-ask-again box.
    Escape is Cancel. */
class cbFirmwarePanel : public cbPanel, private juce::ChangeListener
{
public:
    static constexpr const char* skinSection = "cbFirmwarePanel";

    /** `skin` is the tool's; without it (or without the section) the panel is empty. */
    explicit cbFirmwarePanel (const SkinManager* skin);
    ~cbFirmwarePanel() override;

    /** Fills the version line and the notes, and unticks the toggle. */
    void setInfo (const FirmwareVersionInfo& device, const FirmwareUpdateInfo& entry);

    /** The don't-ask-again toggle, read by the host when the panel is dismissed. */
    bool isSkipTicked() const;

    bool onAccept() override { return true; }
    bool onDismiss() override { return true; }

    bool keyPressed (const juce::KeyPress& key) override;

    juce::String getVersionText() const;
    juce::String getNotesText() const;
    juce::Button* getDownloadButton() const noexcept;
    juce::Button* getCancelButton() const noexcept;
    juce::ToggleButton* getSkipToggle() const noexcept { return skipToggle.get(); }
    cbFirmwarePanelLnF& getToggleLookAndFeel() noexcept { return toggleLook; }

private:
    void buildFromSkin (const SkinManager& skin);
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Declared first: destroyed after the toggle that uses it.
    cbFirmwarePanelLnF toggleLook;
    std::unique_ptr<ORBLabelComponent> titleLabel, versionLabel, importantLabel, description1Label, description2Label;
    std::unique_ptr<juce::TextEditor> notesBox;
    std::unique_ptr<ORBPaintedButton> downloadButton, cancelButton;
    std::unique_ptr<juce::ToggleButton> skipToggle;

    JUCE_DECLARE_NON_COPYABLE (cbFirmwarePanel)
};
