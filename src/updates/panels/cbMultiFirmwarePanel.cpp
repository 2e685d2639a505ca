/*
 * Shows the files of a firmware package as rows and follows the sending of the current one.
 * buildFromSkin() has to run before setPackage(), because it stores the templates from which the
 * rows are made. Begin leads to beginRow(), which unpacks the file from the zip held in memory and
 * hands its bytes to the listener; setTransferState() then takes the state of the transfer and
 * updates bars and buttons. The two are tied by currentRow, the index of the row being sent, or -1
 * for none.
 */
#include "updates/panels/cbMultiFirmwarePanel.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "model/definitions/ORBEffectParam.h"
#include "platform/Folders.h"
#include "platform/PrivateFolder.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/windows/UpdateDialogSupport.h"

namespace
{
// A deep copy, so that rows can be built later without pointers into the skin's section. A missing
// widget stays null.
std::unique_ptr<juce::XmlElement> copyOf (const juce::XmlElement* e)
{
    return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : nullptr;
}

/** A status text, or the percentage when there is none. */
void showOnBar (ORBProgressBar& bar, double value, const juce::String& status)
{
    bar.progress = value;
    bar.setStatusText (status);
    if (status.isEmpty())
        bar.setPercentageDisplay (true);
}

// Release notes are opened only when they are what they claim to be.
bool looksLikePdf (const juce::MemoryBlock& data)
{
    // The size is tested first, so memcmp() never reads past a block shorter than five bytes.
    return data.getSize() >= 5 && std::memcmp (data.getData(), "%PDF-", 5) == 0;
}
} // namespace

cbMultiFirmwarePanel::FileComponent::FileComponent (const ZipAsset& fileAsset)
    : asset (fileAsset)
{
}

cbMultiFirmwarePanel::FileComponent::~FileComponent() = default;

//==============================================================================
cbMultiFirmwarePanel::cbMultiFirmwarePanel() { deviceVersion.modelId = noModel; }

cbMultiFirmwarePanel::~cbMultiFirmwarePanel()
{
    releaseRows();
    if (closeButton != nullptr)
        closeButton->removeChangeListener (this);
}

// Unregisters the panel from the row buttons while they still exist, then destroys the rows that
// own them. The destructor and every rebuild of the list go through here.
void cbMultiFirmwarePanel::releaseRows()
{
    for (auto& row : rows)
        for (auto* b : {row->beginButton.get(), row->cancelButton.get(), row->releaseNotesButton.get()})
            if (b != nullptr)
                b->removeChangeListener (this);
    rows.clear();
}

void cbMultiFirmwarePanel::buildFromSkin (const SkinManager* toolSkin)
{
    // The member stays set only for a loaded skin that has this panel's section; buildFileRows()
    // takes a null skin to mean that no rows can be made.
    skin = toolSkin != nullptr && toolSkin->isLoaded() ? toolSkin : nullptr;
    const auto* section = skin != nullptr ? skin->getSection (skinSection) : nullptr;
    if (section == nullptr)
    {
        skin = nullptr;
        return;
    }
    const auto widget = [section] (const char* name) { return SkinManager::findWidget (section, name); };
    const auto label = [this, &widget] (const char* name)
    {
        auto made = UpdateDialogSupport::createLabel (skin, widget (name));
        if (made != nullptr)
            addAndMakeVisible (*made);
        return made;
    };
    titleLabel = label ("labelTitle");
    descriptionLabel = label ("labelDescription");
    connectionLabel = label ("labelConnection");

    closeButton = createPaintedButtonFromSkin (skin, widget ("btnClose"), true);
    if (closeButton != nullptr)
    {
        closeButton->addChangeListener (this);
        addAndMakeVisible (*closeButton);
    }

    // These describe parts that are repeated in the rows, so they are kept as templates instead of
    // being built now.
    numberLabelProps = copyOf (widget ("labelNumber"));
    nameLabelProps = copyOf (widget ("labelName"));
    infoButtonProps = copyOf (widget ("btnInfo"));
    beginProps = copyOf (widget ("btnBegin"));
    cancelProps = copyOf (widget ("btnCancel"));
    releaseNotesProps = copyOf (widget ("btnReleaseNotes"));
    if (const auto* e = widget ("FileComponent"))
        rowBounds = readSkinBounds (*e);
    if (const auto* e = widget ("progressBar"))
    {
        barBounds = readSkinBounds (*e);
        barBackground = readSkinColour (*e, "color", barBackground);
    }
}

//==============================================================================
void cbMultiFirmwarePanel::setPackage (const juce::MemoryBlock& package, const FirmwareUpdateInfo& newEntry)
{
    JUCE_ASSERT_MESSAGE_THREAD
    packageData = package;
    // The entry has to be replaced before the two calls below, because both read it.
    entry = newEntry;
    // An old index would point at a row of the new package that was never started.
    currentRow = -1;
    updateDescription();
    buildFileRows();
}

void cbMultiFirmwarePanel::setDeviceInfo (const FirmwareVersionInfo& version, const DeviceSystemInfo& systemInfo)
{
    deviceVersion = version;
    deviceSystemInfo = systemInfo;
    // The new version appears in the label only while connected is set; otherwise the label names
    // the package's product.
    updateConnectionLabel();
}

juce::String cbMultiFirmwarePanel::getProductName() const
{
    // A blank name becomes "device", so the sentences that use it still read properly.
    const auto name = entry.name.trim();
    return name.isNotEmpty() ? name : juce::String ("device");
}

void cbMultiFirmwarePanel::updateDescription()
{
    const auto name = getProductName();
    // Major 2 and revision 5 with three files read "2.05 contains 3 file(s)"; the revision is
    // padded to two digits. The count is cast because %d expects an int, not a size_t.
    juce::String text =
        name + juce::String::formatted (" firmware version %u.%02u contains %d file(s).\n\n", entry.major,
                                        entry.revision, static_cast<int> (entry.file.assets.size()));
    text << "Please click the \"info\" icons below to read important information before clicking Begin to install "
            "each file. "
         << "Install the first file by clicking \"Begin\" and then work through the list, keeping this panel open "
            "until all updates are complete.\n\n"
         << "You must reboot your " + name + " after each file completes.";
    if (descriptionLabel != nullptr)
        descriptionLabel->setText (text, juce::dontSendNotification);
}

// Replaces all rows with one for each asset of the entry, in the entry's order, so a row's index
// is also its asset's index. Any child whose template is missing stays null, and the row goes
// without it.
void cbMultiFirmwarePanel::buildFileRows()
{
    releaseRows();
    if (skin == nullptr)
        return;

    const int h = rowBounds.getHeight();
    // The gap is a quarter of the height, rounded down: rows 42 high are 52 apart, so the third
    // starts 104 below the first.
    const int pitch = h + h / 4;
    for (size_t j = 0; j < entry.file.assets.size(); ++j)
    {
        const int index = static_cast<int> (j);
        auto row = std::make_unique<FileComponent> (entry.file.assets[j]);
        row->setBounds (rowBounds.getX(), rowBounds.getY() + index * pitch, rowBounds.getWidth(), h);
        addAndMakeVisible (*row);

        if ((row->numberLabel = UpdateDialogSupport::createLabel (skin, numberLabelProps.get())) != nullptr)
        {
            row->numberLabel->setText (juce::String (index + 1), juce::dontSendNotification);
            row->addAndMakeVisible (*row->numberLabel);
        }
        if ((row->nameLabel = UpdateDialogSupport::createLabel (skin, nameLabelProps.get())) != nullptr)
        {
            row->nameLabel->setText (row->asset.name, juce::dontSendNotification);
            row->addAndMakeVisible (*row->nameLabel);
        }
        // This button reports to buttonClicked(), unlike the painted buttons below, which report
        // through changeListenerCallback().
        if ((row->infoButton = createDrawableButtonFromSkin (skin, infoButtonProps.get(), "btnInfo", this, false)) !=
            nullptr)
        {
            row->infoButton->setWantsKeyboardFocus (false);
            row->addAndMakeVisible (*row->infoButton);
        }
        const auto painted = [this, &row] (const juce::XmlElement* props, bool visible, bool focusable)
        {
            auto made = createPaintedButtonFromSkin (skin, props, focusable);
            if (made != nullptr)
            {
                made->addChangeListener (this);
                // Added without being shown, so that the flag alone decides: Begin starts visible
                // and Cancel hidden.
                row->addChildComponent (*made);
                made->setVisible (visible);
            }
            return made;
        };
        row->beginButton = painted (beginProps.get(), true, true);
        row->cancelButton = painted (cancelProps.get(), false, true);

        row->progressBar = std::make_unique<ORBProgressBar>();
        row->progressBar->setBounds (barBounds);
        row->progressBar->setColour (juce::ProgressBar::backgroundColourId, barBackground);
        row->progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (barForegroundArgb));
        showOnBar (*row->progressBar, 0.0, {});
        row->addAndMakeVisible (*row->progressBar);

        // An asset that names no notes gets no button, so releaseNotesButton can be null even with
        // a complete skin.
        if (row->asset.releaseNotes.isNotEmpty())
            row->releaseNotesButton = painted (releaseNotesProps.get(), true, false);
        // Moved last, because the lambda above refers to this pointer. The component itself stays
        // where it is on the heap, so the panel's child pointer remains valid.
        rows.push_back (std::move (row));
    }
}

//==============================================================================
void cbMultiFirmwarePanel::setTransferState (bool isConnected, bool isTransferring, bool isRebootWait)
{
    JUCE_ASSERT_MESSAGE_THREAD
    connected = isConnected;
    // The flag is stored even for a hidden panel, since onAccept() relies on it.
    transferring = isTransferring;
    rebootWait = isRebootWait;

    // A hidden panel skips just the drawing; currentRow is still released at the end.
    if (isVisible())
    {
        if (auto* row = getRow (currentRow); row != nullptr && row->progressBar != nullptr)
        {
            // Sending takes precedence if both flags are set. Without a transferSource the bar
            // stays at 0; once the source reports 1.0, the waiting text takes the place of the
            // percentage.
            if (transferring)
            {
                const double progress = transferSource ? transferSource() : 0.0;
                showOnBar (*row->progressBar, progress, progress >= 1.0 ? pleaseWaitText : "");
            }
            else if (rebootWait)
            {
                showOnBar (*row->progressBar, 1.0, pleaseWaitText);
            }
            else
            {
                showOnBar (*row->progressBar, 0.0, {});
            }
        }

        for (int j = 0; j < getNumRows(); ++j)
        {
            auto& row = *rows[static_cast<size_t> (j)];
            const bool current = j == currentRow;
            if (row.beginButton != nullptr)
            {
                // While row 1 of three is being sent, no row offers Begin and only row 1 offers
                // Cancel. In the reboot wait the other rows show Begin again, enabled only when
                // connected, while the current row still hides it.
                row.beginButton->setVisible (!transferring && !current);
                row.beginButton->setEnabled (connected);
            }
            if (row.cancelButton != nullptr)
            {
                row.cancelButton->setVisible (current && transferring);
                row.cancelButton->setEnabled (current && transferring);
            }
            // Other rows go back to zero, so a file sent earlier does not keep a full bar.
            if (!current && row.progressBar != nullptr)
                showOnBar (*row.progressBar, 0.0, {});
        }
        updateConnectionLabel();
    }

    // The row stays current while the device reboots, so its "Please wait..." stays too.
    if (!transferring && !rebootWait)
        currentRow = -1;
}

void cbMultiFirmwarePanel::updateConnectionLabel()
{
    juce::String text;
    if (connected)
    {
        juce::String model, version;
        deviceVersion.getModelAndVersionText (model, version);
        text = "Connected: " + model + " firmware " + version;
    }
    else
    {
        // The raw name is used instead of getProductName(), so a blank one gives "[Not connected]"
        // and not "[Not connected: device]".
        const auto name = entry.name.trim();
        text = name.isNotEmpty() ? "Not connected: " + name : juce::String ("Not connected");
    }
    if (connectionLabel != nullptr)
        connectionLabel->setText ("[" + text + "]", juce::dontSendNotification);
}

bool cbMultiFirmwarePanel::onAccept()
{
    // Only sending holds the panel open; waiting for a reboot does not.
    if (!transferring)
        return true;
    UiServices::get().showMessage (UiServices::Icon::info, alertTitle,
                                   "A file is currently being sent to the " + getProductName() + ".\n" +
                                       "Please cancel the transmission before closing the panel.",
                                   this);
    return false;
}

//==============================================================================
bool cbMultiFirmwarePanel::extractFile (const juce::String& name, juce::MemoryBlock& out) const
{
    return extractFile (packageData, name, out);
}

// Looks for an exact match of the name and appends that entry's bytes to `out`. The first match
// decides: if it fails a check, no later entry of the same name is tried. On false, `out` is left
// as it was.
bool cbMultiFirmwarePanel::extractFile (const juce::MemoryBlock& package, const juce::String& name,
                                        juce::MemoryBlock& out)
{
    if (package.isEmpty() || name.isEmpty())
        return false;
    // The false makes the stream read the package in place instead of copying it, so the block
    // must outlive both the stream and the zip.
    juce::MemoryInputStream source (package, false);
    juce::ZipFile zip (source);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* zipEntry = zip.getEntry (i);
        if (zipEntry == nullptr || zipEntry->filename != name)
            continue;
        const auto claimed = zipEntry->uncompressedSize;
        // The sign is tested before the cast, since a negative size would turn into a huge
        // unsigned one. Passing here also bounds the preallocation below.
        if (claimed < 0 || static_cast<juce::uint64> (claimed) > maxEntryBytes)
            return false;
        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));
        if (stream == nullptr)
            return false;

        // Read to the cap and one byte past it, whatever the entry claims. Room for the claimed
        // size (already capped) is made once, and the stream grows ahead of the data past it:
        // growing a block by each piece would copy all that was read so far at every piece,
        // thousands of times for an entry near the cap.
        juce::MemoryOutputStream data;
        data.preallocate (static_cast<size_t> (claimed));
        juce::HeapBlock<char> buffer (16384);
        for (;;)
        {
            // With 10 bytes left to the cap this is 11, so one byte too many can still arrive and
            // be noticed. It never falls to 0, because the loop returns as soon as the cap is
            // passed.
            const auto room = maxEntryBytes + 1 - data.getDataSize();
            const int got = stream->read (buffer, static_cast<int> (std::min<size_t> (16384, room)));
            if (got <= 0)
                break;
            data.write (buffer, static_cast<size_t> (got));
            if (data.getDataSize() > maxEntryBytes)
                return false;
        }
        // A read error ends the loop just as the end of the data does, so this comparison catches
        // a cut-off entry: 900 bytes for a claimed 1000 are refused.
        if (static_cast<juce::int64> (data.getDataSize()) != claimed)
            return false;
        out.append (data.getData(), data.getDataSize());
        return true;
    }
    return false;
}

//==============================================================================
void cbMultiFirmwarePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundArgb));
    g.setColour (juce::Colour (stripArgb));
    // 430 + 35 = 465, the panel's height, so the strip lies along the bottom edge over the full
    // width of 550.
    g.fillRect (0, 430, 550, 35);
}

cbMultiFirmwarePanel::FileComponent* cbMultiFirmwarePanel::getRow (int row) const noexcept
{
    // An index out of range gives null, so currentRow can be passed even when it is -1.
    return row >= 0 && row < getNumRows() ? rows[static_cast<size_t> (row)].get() : nullptr;
}

void cbMultiFirmwarePanel::beginRow (int row)
{
    auto* fileRow = getRow (row);
    auto* target = getListener();
    if (fileRow == nullptr || target == nullptr)
        return;
    juce::MemoryBlock file;
    // Nothing is sent without its bytes: an empty block would reach the device as a transfer.
    if (!extractFile (fileRow->asset.filename, file) || file.isEmpty())
    {
        UiServices::get().showMessage (UiServices::Icon::warning, alertTitle,
                                       "The file \"" + fileRow->asset.filename +
                                           "\" is missing from the firmware package or empty: nothing was sent.",
                                       this);
        return;
    }
    // Set before the listener is called, so that a setTransferState() made from within that call
    // already finds the row. A file that could not be unpacked leaves the index alone.
    currentRow = row;
    // The block is a local passed by reference: a listener that needs the bytes after this call
    // has to copy or move them out.
    target->sendFirmwareData (file);
}

void cbMultiFirmwarePanel::cancelRow (int row)
{
    // This only passes the request on. The row keeps its bar and buttons until setTransferState()
    // reports the change.
    if (getRow (row) != nullptr)
        if (auto* target = getListener())
            target->cancelTransfer (row);
}

void cbMultiFirmwarePanel::openReleaseNotes (int row)
{
    auto* fileRow = getRow (row);
    if (fileRow == nullptr || getListener() == nullptr || fileRow->asset.releaseNotes.isEmpty())
        return;
    juce::MemoryBlock notes;
    // Notes that are missing or of another kind are dropped without a message.
    if (!extractFile (fileRow->asset.releaseNotes, notes) || !looksLikePdf (notes))
        return;
    // A name of our own (the entry's name never becomes a path), made new in a folder only
    // this user can enter: no other user can plant a link there or swap the file.
    juce::String reason;
    const auto folder = PrivateFolder::forRunTime (Folders::applicationName, reason);
    if (folder == juce::File())
        return;
    const auto file = PrivateFolder::writeNewFile (folder, "ZQ3-Edit-Release-Notes", ".pdf", notes);
    // An empty File means that nothing was written, so there is nothing to open.
    if (file != juce::File())
        Shell::get().openDocument (file);
}

void cbMultiFirmwarePanel::showRowInfo (int row)
{
    if (auto* fileRow = getRow (row))
        UiServices::get().showMessage (UiServices::Icon::info, alertTitle, fileRow->asset.description, this);
}

void cbMultiFirmwarePanel::buttonClicked (juce::Button* button)
{
    for (int j = 0; j < getNumRows(); ++j)
        if (button != nullptr && button == rows[static_cast<size_t> (j)]->infoButton.get())
        {
            showRowInfo (j);
            return;
        }
}

void cbMultiFirmwarePanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto clicked = [source] (const std::unique_ptr<ORBPaintedButton>& b)
    {
        return b != nullptr && source == static_cast<juce::ChangeBroadcaster*> (b.get()) &&
               b->getEventCode() == ORBEvent::clickOrToggle;
    };
    if (clicked (closeButton))
    {
        // The host may delete the panel in this call, so the rows must not be looked at
        // afterwards.
        accept();
        return;
    }
    for (int j = 0; j < getNumRows(); ++j)
    {
        const auto& row = *rows[static_cast<size_t> (j)];
        // Each match returns at once: the listener may replace the rows during the call, which
        // would leave `row` dangling.
        if (clicked (row.beginButton))
            return beginRow (j);
        if (clicked (row.cancelButton))
            return cancelRow (j);
        if (clicked (row.releaseNotesButton))
            return openReleaseNotes (j);
    }
}

juce::String cbMultiFirmwarePanel::getDescriptionText() const
{
    return descriptionLabel != nullptr ? descriptionLabel->getText() : juce::String();
}
juce::String cbMultiFirmwarePanel::getConnectionText() const
{
    return connectionLabel != nullptr ? connectionLabel->getText() : juce::String();
}
juce::Button* cbMultiFirmwarePanel::getCloseButton() const noexcept { return closeButton.get(); }
