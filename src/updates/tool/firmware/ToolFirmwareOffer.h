#pragma once

#include "link/messages/DeviceInfoMessages.h"
#include "platform/web/WebRequest.h"
#include "updates/FirmwareUpdateInfo.h"
#include "updates/tool/device/cbDeviceRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MidiProcessing;
class ORBFirmwareUpdate;
class SkinManager;
class cbDevice;
class cbFirmwarePanel;
class cbMultiFirmwarePanel;
class cbPanel;

/** One version the user chose not to be offered again: that version and older ones stay
    unoffered for the model. */
struct SkippedFirmwareEntry
{
    juce::uint8 modelId = 0;
    juce::int32 major = 0;
    juce::int32 minor = 0;
};

/** The backup tool's offer of newer firmware: once per identification it reads the firmware
    feed for the connected device, says on the offer button what it found, shows the offer
    panel, downloads the firmware through the "Firmware Update" window, and hands a download
    that is firmware of the connected model to the tool for sending; a package goes to the
    device's multi-file panel. Versions declined for good are kept in SKIP_FW.

    Firmware the feed does not mark as installable by the tool is information only: it is
    never downloaded, loaded or sent. Nothing is checked, offered or said while no update
    service is set up. Message thread only. */
class ToolFirmwareOffer : private juce::ChangeListener
{
public:
    /** What the offer asks of the tool window. */
    class Host
    {
    public:
        virtual ~Host() = default;
        /** Firmware checked for the connected model, to load for sending as firmware (an
            empty path; Begin sends it). */
        virtual void loadFirmwareForSending (const juce::MemoryBlock& firmware) = 0;
        /** Shows a panel in the panel area: the window is its listener, the step controls
            hide. */
        virtual void showPanel (cbPanel& panel) = 0;
        /** Closes the firmware and backup panels (the firmware panel through
            closeFirmwarePanel) and shows the step controls. */
        virtual void closePanels() = 0;
        virtual void closeMultiFirmwarePanel() = 0;
        /** RCV_DIR as the window keeps it. */
        virtual juce::File getReceiveFolder() = 0;
        virtual void setReceiveFolder (const juce::File& folder) = 0;
    };

    static constexpr const char* skipListKey = "SKIP_FW";
    static constexpr const char* alertTitle = "ZQ3-Edit";
    static constexpr const char* canceledText = "Update canceled.";
    static constexpr const char* downloadErrorText = "Download error.";
    static constexpr const char* saveTitle = "Save Firmware";
    static constexpr const char* firmwarePattern = "*.syx";

    /** `toolSettings` holds SKIP_FW; `feedSettings` the update service's address (the
        editor's settings). Both, the skin, the link and `owner` outlive the offer. */
    ToolFirmwareOffer (Host& host, const SkinManager* toolSkin, juce::PropertySet* toolSettings,
                       juce::PropertySet* feedSettings, MidiProcessing* link, juce::Component* owner,
                       const WebRequest::Options& requestOptions = {});
    ~ToolFirmwareOffer() override;

    //==============================================================================
    // The connected device, as the window learns it.

    /** The selected description and model, and the entry name the loaded firmware is
        shown under; a null device means none selected. */
    void setDevice (cbDevice* device, juce::uint8 modelId, const juce::String& entryName);
    /** The parsed replies; call again whenever they change. */
    void setDeviceInfo (bool identified, const FirmwareVersionInfo& version, const juce::String& versionText,
                        const DeviceSystemInfo& systemInfo);

    /** Ctrl held as the device was selected: forgets the model's skip entry and offers the
        feed's firmware even when it is not newer. */
    void forceFirmwareOffer (int modelId);

    /** A port change or a lost connection: the next identification checks again. Clears
        the offer, the loaded firmware and the forced offer, and cancels a download. */
    void resetDeviceState();

    /** The window's tick while connected: checks the feed once per identification, when
        the device is identified and its description checks for firmware. With a multi-file
        panel shown the check is only marked done. */
    void tick (bool multiFirmwarePanelShown);

    /** Starts reading the feed on a worker; the offer is decided when the read ends (on the
        message thread). Nothing waits for it. */
    void checkFirmwareUpdate();
    /** A check's read is still waiting on the service. */
    bool isCheckWaiting() const noexcept;

    //==============================================================================
    // What the window shows.

    bool isCheckDone() const noexcept { return checkDone; }
    bool isFirmwareOffered() const noexcept { return firmwareOffered; }
    /** The offer may be downloaded: newer firmware the tool may install. */
    bool isDownloadable() const noexcept { return firmwareOffered && downloadable; }
    bool isFirmwareReady() const noexcept { return firmwareReady; }
    bool isDownloadWindowOpen() const noexcept { return downloadWindowOpen; }
    /** btnFirmwareAvailable's label, empty while nothing is offered. */
    const juce::String& getAvailableText() const noexcept { return availableText; }
    /** btnFirmwareReady's label, empty for an offer that is information only. */
    const juce::String& getReadyText() const noexcept { return readyText; }
    const juce::String& getOfferedVersionText() const noexcept { return offeredVersionText; }
    int getOfferedMajor() const noexcept { return offeredMajor; }
    int getOfferedMinor() const noexcept { return offeredMinor; }
    const FirmwareUpdateInfo& getOfferedFirmware() const noexcept { return offeredFirmware; }
    /** How the window names loaded firmware: the entry name, " firmware " and the version. */
    juce::String getLoadedName() const;

    /** The firmware loaded for sending (empty unless ready). */
    const juce::MemoryBlock& getFirmwareData() const noexcept { return firmwareData; }
    /** The window loaded something else: the firmware is no longer what it holds. */
    void clearFirmware();

    //==============================================================================
    // The buttons and panels.

    /** btnFirmwareAvailable clicked: the offer panel, when something is offered and no
        download runs. Returns the panel shown, or null. */
    cbFirmwarePanel* showFirmwarePanel();
    cbFirmwarePanel* getFirmwarePanel() const noexcept { return firmwarePanel.get(); }
    /** Deletes the offer panel (the window's closePanels calls it). */
    void closeFirmwarePanel();

    /** The window's panel answers: true when `panel` is the offer panel or the device's
        multi-file panel, and the offer handled it. */
    bool panelAccepted (cbPanel* panel);
    bool panelDismissed (cbPanel* panel);

    /** A downloaded file or a package entry to load for sending: accepted (true, and ready)
        only as firmware of the connected model whole enough to send; otherwise
        "Download error." is shown and nothing is loaded. */
    bool acceptFirmwareData (const juce::MemoryBlock& bytes);

    /** btnFirmwareReady clicked: with Ctrl held and firmware ready, asks where to save it
        (a legal name from the firmware's address, in RCV_DIR) and writes it. */
    void saveFirmwareToFile (bool ctrlHeld);

    /** The updater's change message: the download has ended. */
    void onFirmwareDownloadFinished();

    //==============================================================================
    // SKIP_FW.

    /** Reads a SKIP_FW text: "[model,major,minor];" pieces; a piece counts only with
        exactly three decimal numbers and a model id that is not 0 as a byte. */
    static juce::Array<SkippedFirmwareEntry> loadSkipList (const juce::String& text);
    static juce::String formatSkipList (const juce::Array<SkippedFirmwareEntry>& entries);

    /** Reads SKIP_FW from the tool's settings; writes it back. */
    void loadSkipList();
    void saveSkipList();
    const juce::Array<SkippedFirmwareEntry>& getSkipList() const noexcept { return skipped; }

    int findSkipEntry (int modelId) const;
    bool isVersionSkipped (int modelId, int major, int minor) const;
    void setSkipEntry (int modelId, int major, int minor);
    void removeSkipEntry (int modelId);

    /** The name the firmware at `url` is saved under: the part after the last "/", made a
        legal file name that stays in its folder. */
    static juce::String makeFirmwareFileName (const juce::String& url);

protected:
    /** The updater of one check; tests make one without windows. */
    virtual std::unique_ptr<ORBFirmwareUpdate> createUpdater (juce::uint8 modelId, juce::uint32 major,
                                                              juce::uint32 minor, const juce::String& versionText);
    /** Shows the updater's progress while it downloads, without blocking. */
    virtual void launchDownloadWindow();

    ORBFirmwareUpdate* getUpdater() const noexcept { return updater.get(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dropUpdater();
    void decideOffer (int result);
    void setOffer (const juce::String& available, const juce::String& ready, bool offered, bool canDownload);
    void showMultiFirmwarePanel (const juce::MemoryBlock& package);
    void showAlert (bool warning, const juce::String& text);

    Host& host;
    const SkinManager* toolSkin;
    juce::PropertySet* toolSettings;
    juce::PropertySet* feedSettings;
    MidiProcessing* link;
    juce::Component* owner;
    const WebRequest::Options requestOptions;

    cbDevice* device = nullptr;
    juce::uint8 selectedModelId = DeviceModelInfo::noModel;
    juce::String entryName;
    bool identified = false;
    FirmwareVersionInfo versionInfo;
    juce::String versionText;
    DeviceSystemInfo systemInfo;

    bool forceOffer = false;
    bool checkDone = false;
    bool firmwareOffered = false;
    bool downloadable = false;
    bool firmwareReady = false;
    bool downloadWindowOpen = false;
    juce::String availableText, readyText;
    juce::String offeredVersionText;
    int offeredMajor = 0, offeredMinor = 0;
    FirmwareUpdateInfo offeredFirmware;
    juce::MemoryBlock firmwareData;
    juce::Array<SkippedFirmwareEntry> skipped;

    std::unique_ptr<ORBFirmwareUpdate> updater;
    juce::Component* progressView = nullptr; // the updater's own view, when it has one
    std::unique_ptr<cbFirmwarePanel> firmwarePanel;

    JUCE_DECLARE_NON_COPYABLE (ToolFirmwareOffer)
};
