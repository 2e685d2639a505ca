#pragma once

#include "updates/ORBFirmwareUpdate.h"

#include "UpdateViewWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ORBDrawableButton;
class ORBLabelComponent;
class ORBProgressBar;
class SkinManager;

/** The firmware check with its windows from "FirmwareUpdateSkin": the end-of-life notice
    (its info component; OK waits for the release-notes toggle) and the download's progress
    view (this component). The link label opens SUPPORT_URL and is hidden when that is not
    set. Without a loaded skin nothing is built and the notice is not shown. */
class ORBFirmwareUpdateView : public ORBFirmwareUpdate,
                              public juce::Component,
                              public UpdateViewWidgets,
                              public juce::Button::Listener,
                              private juce::ChangeListener
{
public:
    static constexpr const char* skinSection = "FirmwareUpdateSkin";
    static constexpr const char* dialogTitle = "Firmware Update";
    static constexpr const char* additionalInfoText =
        "To view release note history and special firmware attachments\ndownload firmware from";
    static constexpr int refreshIntervalMs = 100;

    ORBFirmwareUpdateView (const SkinManager* skin, juce::uint8 deviceModel, juce::uint32 firmwareMajor,
                           juce::uint32 firmwareMinor, const juce::String& deviceVersionText,
                           juce::PropertySet* settingsFile, const WebRequest::Options& options = {});
    ~ORBFirmwareUpdateView() override;

    /** Runs the filled notice modally; true when it ended with OK. Headless tests answer
        it instead. */
    virtual bool runInfoDialog();

    bool isWindowShowing() const;

    /** The watch of a running download: cancels it when the progress view no longer
        shows, and shows "Processing..." with Cancel dimmed once the progress is full. */
    void watchDownload();

    juce::ToggleButton* getReleaseNotesToggle() const noexcept { return releaseNotesToggle.get(); }
    juce::Label* getLinkLabel() const noexcept;

    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent& event) override;

protected:
    bool showUpdateInfo (const EndOfLifeNotice& notice) override;

private:
    struct Refresh : juce::Timer
    {
        explicit Refresh (ORBFirmwareUpdateView& v)
            : view (v)
        {
        }
        void timerCallback() override { view.watchDownload(); }
        ORBFirmwareUpdateView& view;
    };

    void buildFromSkin (const SkinManager& skin);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int okCentrePositionX = 0;
    std::unique_ptr<ORBLabelComponent> linkLabel;
    std::unique_ptr<juce::Label> additionalInfoLabel;
    std::unique_ptr<juce::ToggleButton> releaseNotesToggle;
    Refresh refresh{*this};

    JUCE_DECLARE_NON_COPYABLE (ORBFirmwareUpdateView)
};
