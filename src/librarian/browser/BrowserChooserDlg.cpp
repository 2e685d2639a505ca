/*
 * Lets the user pick a folder, scans it on a worker thread and holds the finds until the owner
 * collects them. A scan begins in `showForFolders` or `browse`, goes through `startScan`, is
 * polled by `timerCallback` and ends in `finishScan`, which moves the worker's entries into
 * `found`. The flags `cancelled` and `discardRunningScan` decide what an ended scan leads to: a
 * "Canceled" report with its finds kept, or no report and no finds. Widgets come from the skin and
 * may be missing, so they are tested for null before use.
 */
#include "librarian/browser/BrowserChooserDlg.h"

#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "librarian/LibrarianTexts.h"
#include "model/settings/GlobalConfiguration.h"
#include "platform/UiServices.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/SkinWidgetFactories.h"

#include <cmath>

namespace
{
/** Puts a newly made child in place of the one built before, moved into the box. */
template <typename ChildType, typename MadeType>
void placeChooserChild (juce::Component& parent, std::unique_ptr<ChildType>& slot, std::unique_ptr<MadeType> made,
                        juce::Point<int> corner)
{
    // Taken out of the parent while the slot still owns it, because the move below destroys the
    // old child.
    if (slot != nullptr)
        parent.removeChildComponent (slot.get());
    slot = std::move (made);
    // A widget that could not be made leaves the slot empty and the old child gone, so callers
    // test the slot again before they use it.
    if (slot == nullptr)
        return;
    // The skin counts widget positions from the box, the parent from the overlay: a widget at (10,
    // 20) in a box at (500, 300) ends up at (510, 320).
    slot->setBounds (slot->getBounds() + corner);
    parent.addAndMakeVisible (*slot);
}

std::unique_ptr<ORBLabelComponent> makeChooserLabel (const SkinManager* skin, const juce::XmlElement* widget)
{
    LabelProps props;
    readLabelProps (skin, widget, props);
    return std::unique_ptr<ORBLabelComponent> (createLabel (props));
}

std::unique_ptr<juce::Button> makeChooserDeviceButton (const SkinManager* skin, const juce::XmlElement* widget)
{
    // Without the nested widget there is nothing to build; the null result then empties the
    // button's slot.
    if (widget->getChildByAttribute ("name", "btn") == nullptr)
        return nullptr;
    // The reader takes the outer widget and finds its "btn" itself.
    ZQ3RectTextBtnProps props;
    readZQ3RectTextBtnProps (skin, widget, props);
    return std::unique_ptr<juce::Button> (createZQ3RectTextBtn (props, true));
}

/** Half of an odd difference goes to the even neighbour, as the box's centring wants. */
int centredOffset (int outer, int inner) { return (int)std::nearbyint (outer / 2.0 - inner / 2.0); }
} // namespace

BrowserChooserDlg::BrowserChooserDlg (const LocalisedTextStore* textStore, GlobalConfiguration* config,
                                      const SkinManager* skinToUse)
    : texts (textStore)
    , settings (config)
    , skin (skinToUse)
{
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // A virtual call made here would not reach an override of a derived class, as that part of the
    // object does not exist yet. The qualified name says so; a derived class that wants its own
    // widgets has to build them in its own constructor.
    BrowserChooserDlg::buildFromSkin();
}

BrowserChooserDlg::~BrowserChooserDlg()
{
    stopTimer();
    // The worker's own destructor waits for the thread to end; it is asked here already so
    // that a long file ends while the widgets go.
    worker.signalThreadShouldExit();
}

juce::String BrowserChooserDlg::text (int id) const { return librarianText (texts, id); }

//==============================================================================
void BrowserChooserDlg::buildFromSkin() { readSkin (false); }

// May run more than once: each widget found replaces the one in its slot, and the check boxes take
// their state back from `recursive` and `bankFiles`, so a rebuild does not lose the user's choice.
void BrowserChooserDlg::readSkin (bool deviceButtons)
{
    const auto* element = skin != nullptr ? skin->getSection (skinElementName) : nullptr;
    if (element == nullptr)
    {
        // With no skin element the overlay still gets its rectangle but no widgets, and the dialog
        // has to work with every slot null.
        setBounds (backgroundBounds);
        setUnscaledBounds (backgroundBounds.getX(), backgroundBounds.getY(), backgroundBounds.getWidth(),
                           backgroundBounds.getHeight());
        return;
    }

    backgroundBounds = readSkinRectangle (*element, "backgroudBounds", backgroundBounds);
    dialogBounds = readSkinRectangle (*element, "dlgBounds", dialogBounds);
    backgroundColour = readSkinColour (*element, "backgroundColor", backgroundColour);
    dialogColour = readSkinColour (*element, "dlgColor", dialogColour);
    // A corner of (0, 0) means the skin gave no place, so the box is centred. In an overlay 1538
    // wide, a box 400 wide starts at 769 - 200 = 569; one 401 wide gives 568.5, which rounds to
    // the even 568.
    if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
        dialogBounds.setPosition (centredOffset (backgroundBounds.getWidth(), dialogBounds.getWidth()),
                                  centredOffset (backgroundBounds.getHeight(), dialogBounds.getHeight()));

    setBounds (backgroundBounds);
    setUnscaledBounds (backgroundBounds.getX(), backgroundBounds.getY(), backgroundBounds.getWidth(),
                       backgroundBounds.getHeight());

    // Read only after the centring above, or the widgets would be shifted by the old corner and
    // miss the box.
    const auto corner = dialogBounds.getPosition();
    for (auto* widget : element->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");
        if (name == "labelTitle")
            placeChooserChild (*this, labelTitle, makeChooserLabel (skin, widget), corner);
        else if (name == "labelDescription")
            placeChooserChild (*this, labelDescription, makeChooserLabel (skin, widget), corner);
        else if (name == "labelDirectory")
            placeChooserChild (*this, labelDirectory, makeChooserLabel (skin, widget), corner);
        else if (name == "swatchProgress")
            placeChooserChild (*this, swatchProgress, makeChooserLabel (skin, widget), corner);
        else if (name == "progressLabel")
            placeChooserChild (*this, progressLabel, makeChooserLabel (skin, widget), corner);
        else if (name == "btnBrowse" || name == "btnCancel" || name == "btnClose")
        {
            std::unique_ptr<juce::Button> made;
            if (deviceButtons)
                made = makeChooserDeviceButton (skin, widget);
            else
                made = createPaintedButtonFromSkin (skin, widget, true);
            // A reference to the member itself, so that the placing below replaces the button the
            // dialog owns.
            auto& slot = name == "btnBrowse" ? btnBrowse : name == "btnCancel" ? btnCancel : btnClose;
            placeChooserChild (*this, slot, std::move (made), corner);
            // The listener list belongs to the button, so each newly made one has to be registered
            // again.
            if (slot != nullptr)
                slot->addListener (this);
        }
        else if (name == "checkRecursive" || name == "checkBankFiles")
        {
            auto& slot = name == "checkRecursive" ? checkRecursive : checkBankFiles;
            placeChooserChild (*this, slot, createCheckBoxFromSkin (skin, widget), corner);
            if (slot != nullptr)
            {
                slot->setWantsKeyboardFocus (true);
                // Set before the dialog listens and without a notification, so restoring the
                // choice does not look like a click.
                slot->setToggleState (name == "checkRecursive" ? recursive : bankFiles, juce::dontSendNotification);
                slot->addListener (this);
            }
        }
        else if (name == "progressBar")
        {
            auto bar = std::make_unique<ORBProgressBar>();
            bar->applySkinWidget (*widget);
            placeChooserChild (*this, progressBar, std::move (bar), corner);
        }
    }
}

//==============================================================================
juce::String BrowserChooserDlg::countText (int mode, int count)
{
    // Only exactly one takes the singular: 0 gives "0 Presets Found", 1 gives "1 Preset Found".
    const bool one = count == 1;
    switch (mode)
    {
        case browserModePresets:
            return juce::String (count) + (one ? " Preset Found" : " Presets Found");
        case browserModeUserCabs:
            return juce::String (count) + (one ? " User Cab Found" : " User Cabs Found");
        case browserModeOmniraCabs:
            return juce::String (count) + (one ? " Omnira(tm) IR Found" : " Omnira(tm) IRs Found");
        default:
            return {};
    }
}

bool BrowserChooserDlg::showForFolders (const FirmwareVersionInfo& version, int newMode,
                                        const juce::StringArray& folders, bool shouldRecurse, bool shouldAppend)
{
    JUCE_ASSERT_MESSAGE_THREAD
    mode = newMode;
    versionInfo = version;
    recursive = shouldRecurse;
    append = shouldAppend;

    const bool presets = mode == browserModePresets;
    const bool cabs = mode == browserModeUserCabs || mode == browserModeOmniraCabs;
    if (labelTitle != nullptr)
        labelTitle->setText (presets ? text (textPresetTitle)
                             : cabs  ? text (textCabsTitle)
                                     : juce::String(),
                             juce::dontSendNotification);
    if (labelDescription != nullptr)
        labelDescription->setText (presets ? text (textPresetDescription)
                                   : cabs  ? text (textCabsDescription)
                                           : juce::String(),
                                   juce::dontSendNotification);
    for (auto* check : {checkRecursive.get(), checkBankFiles.get()})
    {
        if (check == nullptr)
            continue;
        // One loop serves both boxes; this tells which text and which stored choice belong to the
        // current one. The text is set before the resize because the new size follows from it.
        const bool isRecursive = check == checkRecursive.get();
        check->setButtonText (text (isRecursive ? textCheckRecursive : textCheckBankFiles));
        check->resizeToFitText();
        check->setToggleState (isRecursive ? recursive : bankFiles, juce::dontSendNotification);
    }

    // Below this point the worker is given new settings, which must not happen while its thread is
    // using them.
    if (worker.isThreadRunning())
        return false;

    worker.setScanMode (mode);
    worker.setVersionInfo (versionInfo);
    if (progressLabel != nullptr)
        progressLabel->setText ({}, juce::dontSendNotification);
    if (progressBar != nullptr)
    {
        // Nothing to show until a scan starts; after one it keeps the scan's last status.
        progressBar->progress = 0.0;
        progressBar->setStatusText ({});
        progressBar->setVisible (false);
    }

    juce::Button* focus = nullptr;
    if (!folders.isEmpty())
    {
        // `startScan` sets the button states itself. Cancel gets the focus because it is the only
        // one of the three push buttons enabled during a scan.
        startScan (folders);
        focus = btnCancel.get();
    }
    else
    {
        if (labelDirectory != nullptr)
        {
            labelDirectory->setText ({}, juce::dontSendNotification);
            labelDirectory->setTooltip ({});
        }
        // Close stays disabled until a scan has finished; before that the dialog is left through
        // Cancel or Escape, which report `resultCancelled`.
        setControlsEnabled (true, false);
        if (btnCancel != nullptr)
            btnCancel->setEnabled (true);
        focus = btnBrowse.get();
    }

    setVisible (true);
    setWantsKeyboardFocus (true);
    toFront (false);
    // Has to follow `setVisible`, since `focusButton` does nothing while the dialog is not
    // showing.
    focusButton (focus);
    return true;
}

// Leaves Cancel out on purpose: it stays usable in every state, and each caller enables it
// separately.
void BrowserChooserDlg::setControlsEnabled (bool browseAndChecks, bool close)
{
    // The casts give the list a single element type, as the slots hold different component
    // classes.
    for (auto* c : {(juce::Component*)btnBrowse.get(), (juce::Component*)checkRecursive.get(),
                    (juce::Component*)checkBankFiles.get()})
        if (c != nullptr)
            c->setEnabled (browseAndChecks);
    if (btnClose != nullptr)
        btnClose->setEnabled (close);
}

void BrowserChooserDlg::focusButton (juce::Button* button)
{
    // JUCE expects a component to be on screen when it grabs the focus, hence the second test.
    if (button != nullptr && isShowing())
        button->grabKeyboardFocus();
}

// Expects at least one folder. The label names only the first, while the worker gets the whole
// list.
void BrowserChooserDlg::startScan (const juce::StringArray& folders)
{
    // Both flags may be left from an earlier scan; still set, they would report this one as
    // cancelled or throw its finds away.
    cancelled = false;
    discardRunningScan = false;
    if (labelDirectory != nullptr)
    {
        labelDirectory->setText (folders[0], juce::dontSendNotification);
        labelDirectory->setTooltip (folders[0]);
    }
    if (progressBar != nullptr)
    {
        progressBar->setStatusText ("Scanning...");
        progressBar->setVisible (true);
    }

    setControlsEnabled (false, false);
    if (btnCancel != nullptr)
        btnCancel->setEnabled (true);

    // The format, the folders and the choices are handed over before the thread starts, so that it
    // finds them in place. A check box changed later counts from the next scan.
    if (settings != nullptr)
        worker.setWavImportFormat (settings->wavImportFormat);
    worker.setFolders (folders, recursive, bankFiles);
    worker.startThread();
    // The timer is what notices the end of the thread. Without it `finishScan` would never run,
    // and Browse and Close would stay disabled.
    startTimer (timerIntervalMs);
}

void BrowserChooserDlg::timerCallback()
{
    // Adds the entries already kept to those the worker still holds: 3 kept and 2 new read "5
    // Presets Found". Done ahead of the thread test, so the tick that sees the thread ended
    // updates the count too. A discarded scan no longer touches the text.
    if (progressLabel != nullptr && !discardRunningScan)
        progressLabel->setText (countText (mode, found.size() + worker.getNumEntries()), juce::dontSendNotification);

    if (worker.isThreadRunning())
    {
        if (progressBar != nullptr)
        {
            // A fixed value for "running", not a measured share; `finishScan` sets it back to 0.0.
            // The file name in the status text shows the advance.
            progressBar->progress = 1.0;
            const auto current = worker.getCurrentFile();
            // Until the worker names a file, "Scanning..." stays in place.
            if (current.isNotEmpty())
                progressBar->setStatusText (current);
        }
        return;
    }
    finishScan();
}

void BrowserChooserDlg::finishScan()
{
    // `isScanning` counts a running timer as a scan, so it has to stop before Cancel can close the
    // dialog again.
    stopTimer();
    if (discardRunningScan)
    {
        // The dialog was closed as cancelled while this scan ran: nobody takes its finds.
        discardRunningScan = false;
        worker.clearEntries();
        worker.takeEntries (found); // empties the progress text; nothing is left to move
        return;
    }

    if (progressBar != nullptr)
    {
        progressBar->progress = 0.0;
        progressBar->setStatusText (cancelled ? "Scan Canceled." : "Scan Complete.");
    }
    setControlsEnabled (true, true);
    if (btnCancel != nullptr)
        btnCancel->setEnabled (true);
    // Runs for a cancelled scan as well: what was found up to then is kept. Close then passes it
    // on as `resultDone`, while Cancel deletes it.
    worker.takeEntries (found);
    // Comes after the controls were enabled, because a disabled Close button could not take the
    // focus.
    focusButton (btnClose.get());
}

void BrowserChooserDlg::cancel()
{
    // Cancelling takes two steps during a scan: the first call stops the scan and leaves the
    // dialog open with its finds, the next one closes it.
    if (!isScanning())
    {
        closeDialog (true);
        return;
    }
    // Asked, never forced: the timer sees the end and reports "Scan Canceled.".
    worker.signalThreadShouldExit();
    // May follow the signal, since its reader `finishScan` runs later on this same message thread.
    cancelled = true;
}

void BrowserChooserDlg::browse()
{
    juce::String folder = settings != nullptr ? settings->mruDirImport : juce::String();
    defaultToDocumentsFolder (folder);
    const auto description =
        text (mode == browserModePresets                                       ? textPresetDescription
              : (mode == browserModeUserCabs || mode == browserModeOmniraCabs) ? textCabsDescription
                                                                               : -1);
    juce::Component::SafePointer<BrowserChooserDlg> safeThis (this);
    const auto chosen = UiServices::get().chooseFolder (description, juce::File (folder));
    // The dialog may be deleted, or a scan started, while the chooser is open. The pointer is
    // tested first because `isScanning` already reads members; an empty file means that no folder
    // was chosen.
    if (safeThis == nullptr || chosen == juce::File() || isScanning())
        return;

    if (settings != nullptr)
        settings->mruDirImport = chosen.getFullPathName();
    // Browse is about to be disabled by `startScan`, so the focus moves to Cancel beforehand.
    focusButton (btnCancel.get());
    // Entries of an earlier scan would otherwise stay in the list and be counted with the new
    // ones.
    found.clear();
    startScan ({chosen.getFullPathName()});
}

void BrowserChooserDlg::closeDialog (bool asCancelled)
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    if (asCancelled)
    {
        found.clear();
        // Also true for the moment of up to one timer tick when the thread has ended but
        // `finishScan` has not run; the finds of that scan are dropped as well.
        if (isScanning())
        {
            worker.signalThreadShouldExit();
            discardRunningScan = true;
        }
    }
    {
        // The result is stored before the message goes out, because listeners read it when they
        // hear of the closing. The inner block releases the lock before that.
        const juce::ScopedLock sl (resultLock);
        result = asCancelled ? resultCancelled : resultDone;
    }
    sendChangeMessage();
}

int BrowserChooserDlg::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}

void BrowserChooserDlg::takeFoundEntries (juce::OwnedArray<BrowserEntry>& destination)
{
    for (int i = 0; i < found.size(); ++i)
        destination.add (found.getUnchecked (i));
    // `false` empties the list without deleting the objects, which `destination` owns by now; a
    // plain `clear()` would destroy them under the new owner.
    found.clearQuick (false);
}

//==============================================================================
void BrowserChooserDlg::buttonClicked (juce::Button* button)
{
    // The check boxes only store their state here; the worker gets it with the next `startScan`.
    if (button == btnClose.get())
        closeDialog (false);
    else if (button == btnCancel.get())
        cancel();
    else if (button == btnBrowse.get())
        browse();
    else if (button == checkRecursive.get())
        recursive = checkRecursive->getToggleState();
    else if (button == checkBankFiles.get())
        bankFiles = checkBankFiles->getToggleState();
}

bool BrowserChooserDlg::keyPressed (const juce::KeyPress& key)
{
    // Works without a Cancel button in the skin too. Returning true keeps Escape from travelling
    // on to the parent components.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        cancel();
        return true;
    }
    return false;
}

void BrowserChooserDlg::focusGained (FocusChangeType)
{
    if (isScanning())
        return;
    // The order is the preference: Close once a scan has finished, otherwise Browse, and Cancel
    // when neither can be used.
    for (auto* b : {btnClose.get(), btnBrowse.get(), btnCancel.get()})
        if (b != nullptr && b->isEnabled())
        {
            focusButton (b);
            return;
        }
}

void BrowserChooserDlg::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (dialogColour);
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerSize);
}

void BrowserChooserDlg::rescale (bool apply) { applyScaleTo (*this, apply); }
