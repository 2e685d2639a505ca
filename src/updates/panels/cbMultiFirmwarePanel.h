#pragma once

#include "link/messages/DeviceInfoMessages.h"
#include "updates/FirmwareUpdateInfo.h"
#include "updates/cbPanel.h"

#include <functional>
#include <memory>
#include <vector>

class ORBDrawableButton;
class ORBLabelComponent;
class ORBPaintedButton;
class ORBProgressBar;
class SkinManager;

/** Guides the installation of a firmware package of several files ("cbMultiFirmwarePanel"
    of the tool's skin): one row per file with its number, name, an info button, Begin and
    Cancel, a progress bar and, when the package has them, its release notes. Begin hands
    the file's bytes to the listener; the tool's 100 ms tick reports the transfer through
    setTransferState. Message thread only. */
class cbMultiFirmwarePanel : public cbPanel, public juce::Button::Listener, private juce::ChangeListener
{
public:
    /** The progress of the transfer the current row shows, 0 to 1. */
    using TransferProgress = std::function<double()>;

    /** An entry is never inflated past this, whatever it claims. */
    static constexpr size_t maxEntryBytes = 64u * 1024u * 1024u;
    static constexpr juce::uint8 noModel = 254;
    static constexpr juce::uint32 stripArgb = 0xFFB0B0B0;
    static constexpr juce::uint32 barForegroundArgb = 0xFF29AA29;
    static constexpr const char* skinSection = "cbMultiFirmwarePanel";
    static constexpr const char* pleaseWaitText = "Please wait...";
    static constexpr const char* alertTitle = "ZQ3-Edit";

    /** One file of the package. */
    class FileComponent : public juce::Component
    {
    public:
        explicit FileComponent (const ZipAsset& fileAsset);
        ~FileComponent() override;

        const ZipAsset asset;
        std::unique_ptr<ORBLabelComponent> numberLabel, nameLabel;
        std::unique_ptr<ORBDrawableButton> infoButton;
        std::unique_ptr<ORBPaintedButton> beginButton, cancelButton, releaseNotesButton;
        std::unique_ptr<ORBProgressBar> progressBar;
    };

    cbMultiFirmwarePanel();
    ~cbMultiFirmwarePanel() override;

    /** Reads the panel and the row prototypes from the tool's skin, which must outlive the
        panel. Without it the panel has no widgets and builds no rows. */
    void buildFromSkin (const SkinManager* skin);

    /** Copies both, then rewrites the description and rebuilds the rows. */
    void setPackage (const juce::MemoryBlock& package, const FirmwareUpdateInfo& entry);
    void setDeviceInfo (const FirmwareVersionInfo& version, const DeviceSystemInfo& systemInfo);
    void setTransferSource (TransferProgress source) { transferSource = std::move (source); }
    /** The tool's tick: shows the current row's progress and which buttons apply. */
    void setTransferState (bool connected, bool transferring, bool rebootWait);

    /** Refused, with a message, while a file is being sent. */
    bool onAccept() override;
    bool onDismiss() override { return true; }

    /** Appends the package entry named exactly `name` to `out`; false (nothing appended)
        when there is none, it claims or inflates past maxEntryBytes, or it does not inflate
        to the size it claims. */
    bool extractFile (const juce::String& name, juce::MemoryBlock& out) const;
    static bool extractFile (const juce::MemoryBlock& package, const juce::String& name, juce::MemoryBlock& out);

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    /** What the row buttons do. Each counts only for a row that exists, and the row
        buttons only with a listener. */
    void beginRow (int row);
    void cancelRow (int row);
    void openReleaseNotes (int row);
    void showRowInfo (int row);

    int getNumRows() const noexcept { return static_cast<int> (rows.size()); }
    FileComponent* getRow (int row) const noexcept;
    int getCurrentRow() const noexcept { return currentRow; }
    juce::String getDescriptionText() const;
    juce::String getConnectionText() const;
    juce::Button* getCloseButton() const noexcept;
    juce::String getProductName() const;

private:
    void updateDescription();
    void buildFileRows();
    void updateConnectionLabel();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void releaseRows();

    const SkinManager* skin = nullptr;
    TransferProgress transferSource;
    juce::MemoryBlock packageData;
    FirmwareUpdateInfo entry;
    FirmwareVersionInfo deviceVersion;
    DeviceSystemInfo deviceSystemInfo;
    int currentRow = -1;
    bool transferring = false, rebootWait = false, connected = false;

    juce::Rectangle<int> rowBounds;
    std::unique_ptr<juce::XmlElement> infoButtonProps, numberLabelProps, nameLabelProps, beginProps, cancelProps,
        releaseNotesProps, progressProps;
    juce::Colour barBackground{0xFFFFFFFF};
    juce::Rectangle<int> barBounds;

    std::vector<std::unique_ptr<FileComponent>> rows;
    std::unique_ptr<ORBLabelComponent> titleLabel, descriptionLabel, connectionLabel;
    std::unique_ptr<ORBPaintedButton> closeButton;

    JUCE_DECLARE_NON_COPYABLE (cbMultiFirmwarePanel)
};
