/*
 * Adds windows to the firmware check it derives from: an end-of-life notice and a download
 * progress view, both built from the skin. The check calls showUpdateInfo, which fills the notice
 * and blocks in runInfoDialog until buttonClicked ends the modal loop. The release-notes toggle
 * controls whether OK can be pressed. During a download the refresh timer calls watchDownload, and
 * the object's own change message closes the progress window when a result is stored.
 */
#include "ORBFirmwareUpdateView.h"

#include "UpdateDialogSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "platform/Shell.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

ORBFirmwareUpdateView::ORBFirmwareUpdateView (const SkinManager* skin, juce::uint8 deviceModel,
                                              juce::uint32 firmwareMajor, juce::uint32 firmwareMinor,
                                              const juce::String& deviceVersionText, juce::PropertySet* settingsFile,
                                              const WebRequest::Options& options)
    : ORBFirmwareUpdate (deviceModel, firmwareMajor, firmwareMinor, deviceVersionText, settingsFile, options)
{
    if (skin != nullptr && skin->isLoaded())
        buildFromSkin (*skin);
    // The object listens to itself: its base class runs the download and sends the change
    // messages, and this class reacts to them.
    addChangeListener (this);
    refresh.startTimer (refreshIntervalMs);
}

ORBFirmwareUpdateView::~ORBFirmwareUpdateView()
{
    // The timer's callback reaches into this view, so it is stopped before anything is taken
    // apart.
    refresh.stopTimer();
    removeChangeListener (this);
    if (linkLabel != nullptr)
        linkLabel->removeMouseListener (this);
}

void ORBFirmwareUpdateView::buildFromSkin (const SkinManager& skin)
{
    const auto* section = skin.getSection (skinSection);
    if (section == nullptr)
        return;

    const auto button = [this, &skin] (const juce::XmlElement* e, const char* name)
    { return createDrawableButtonFromSkin (&skin, e, name, this, false); };

    // The notice and the progress view have separate skin elements, and either may be missing.
    // Without "InfoDlg" the info component stays empty, which showUpdateInfo takes as having no
    // windows.
    if (const auto* dialog = section->getChildByName ("InfoDlg"))
    {
        infoComponent.setSize (dialog->getIntAttribute ("width"), dialog->getIntAttribute ("height"));
        const auto widget = [dialog] (const char* name) { return SkinManager::findWidget (dialog, name); };

        if ((infoLabel = UpdateDialogSupport::createLabel (&skin, widget ("infoLabel"))) != nullptr)
            infoComponent.addAndMakeVisible (*infoLabel);
        if (const auto* e = widget ("additionalInfoLabel"))
        {
            additionalInfoLabel = std::make_unique<juce::Label> ("additionalInfoLabel", additionalInfoText);
            additionalInfoLabel->setColour (juce::Label::backgroundColourId,
                                            juce::Colour (UpdateDialogSupport::dialogBackgroundArgb));
            additionalInfoLabel->setColour (juce::Label::textColourId, juce::Colours::black);
            additionalInfoLabel->setJustificationType (juce::Justification::topLeft);
            additionalInfoLabel->setBounds (readSkinBounds (*e));
            infoComponent.addAndMakeVisible (*additionalInfoLabel);
        }
        // The support page is a setting: without one there is nothing to link to.
        const auto support = getSupportAddress();
        // The label is built even without an address and merely hidden. A click on it arrives in
        // mouseDown of this view, because a label has no click listener of the button kind.
        if ((linkLabel = UpdateDialogSupport::createLabel (&skin, widget ("additionalInfoLinkLabel"))) != nullptr)
        {
            linkLabel->setText (support, juce::dontSendNotification);
            linkLabel->setColour (juce::Label::textColourId, juce::Colour (0xFF0000FF));
            linkLabel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            linkLabel->addMouseListener (this, false);
            // Added hidden, since addAndMakeVisible would show it whether or not there is an
            // address; the next line decides.
            infoComponent.addChildComponent (*linkLabel);
            linkLabel->setVisible (support.isNotEmpty());
        }
        if (const auto* e = widget ("infoNotes"))
        {
            notesBox = UpdateDialogSupport::createNotesBox (readSkinBounds (*e));
            infoComponent.addAndMakeVisible (*notesBox);
        }
        if ((buttonLabel = UpdateDialogSupport::createLabel (&skin, widget ("infoButtonLabel"))) != nullptr)
            infoComponent.addAndMakeVisible (*buttonLabel);
        if (const auto* e = widget ("releaseNotesToggle"))
        {
            // Nothing stored is loaded into this toggle, so it starts unticked and OK starts
            // dimmed. A skin without the toggle leaves OK enabled, as there would be no way to
            // confirm.
            releaseNotesToggle = UpdateDialogSupport::createToggle (
                e->getStringAttribute ("text"), readSkinColour (*e, "buttonColor", juce::Colours::black),
                parseSkinRectangle (e->getStringAttribute ("toggleRect")));
            releaseNotesToggle->setColour (juce::TextEditor::focusedOutlineColourId,
                                           readSkinColour (*e, "focusedOutlineColor", juce::Colours::black));
            releaseNotesToggle->addListener (this);
            infoComponent.addAndMakeVisible (*releaseNotesToggle);
        }
        if (const auto* e = widget ("btnOkay"))
        {
            // Only the centred position is read, because the notice hides Cancel and OK stands
            // alone.
            okCentrePositionX = e->getIntAttribute ("centerPositionX");
            if ((okButton = button (e, "btnOkay")) != nullptr)
            {
                // OK waits until the notes are confirmed read.
                if (releaseNotesToggle != nullptr)
                    UpdateDialogSupport::setDimmed (*okButton, true);
                infoComponent.addAndMakeVisible (*okButton);
            }
        }
        if ((cancelButton = button (widget ("btnCancel"), "btnCancel")) != nullptr)
            infoComponent.addAndMakeVisible (*cancelButton);
    }

    if (const auto* dialog = section->getChildByName ("DownloadProgressDlg"))
    {
        setSize (dialog->getIntAttribute ("width"), dialog->getIntAttribute ("height"));
        const auto widget = [dialog] (const char* name) { return SkinManager::findWidget (dialog, name); };
        if ((downloadLabel = UpdateDialogSupport::createLabel (&skin, widget ("progressDownloadLabel"))) != nullptr)
        {
            downloadLabel->setText (downloadingText, juce::dontSendNotification);
            addAndMakeVisible (*downloadLabel);
        }
        if (const auto* e = widget ("progressBar"))
        {
            progressBar = std::make_unique<ORBProgressBar>();
            progressBar->applySkinWidget (*e);
            addAndMakeVisible (*progressBar);
        }
        if ((progressCancelButton = button (widget ("progressCancelButton"), "progressCancelButton")) != nullptr)
            addAndMakeVisible (*progressCancelButton);
    }
}

//==============================================================================
bool ORBFirmwareUpdateView::showUpdateInfo (const EndOfLifeNotice& notice)
{
    // Fills the shared widgets from the notice and returns whether the user confirmed it with OK.
    // False also means that the notice could not be shown, so the caller cannot tell the two
    // apart.
    JUCE_ASSERT_MESSAGE_THREAD
    // A check without windows has nothing to show the notice in.
    if (infoComponent.getNumChildComponents() == 0)
        return false;

    // Cancel is dimmed once a download's progress is full. Restoring it here makes it usable again
    // for a later download.
    if (progressCancelButton != nullptr)
        UpdateDialogSupport::setDimmed (*progressCancelButton, false);
    if (notesBox != nullptr)
        notesBox->setText (notice.notes, false);
    if (infoLabel != nullptr)
        infoLabel->setText (notice.infoText, juce::dontSendNotification);
    if (buttonLabel != nullptr)
        buttonLabel->setText ({}, juce::dontSendNotification);
    if (okButton != nullptr)
    {
        okButton->setTopLeftPosition (okCentrePositionX, okButton->getY());
        // The toggle keeps its state between notices: if it was ticked in an earlier one, OK is
        // enabled from the start; if not, it stays dimmed until the tick.
        if (releaseNotesToggle != nullptr)
            UpdateDialogSupport::setDimmed (*okButton, !releaseNotesToggle->getToggleState());
    }
    // With Cancel hidden and OK still dimmed, Escape and the title bar's close button remain as
    // ways out, and both make runInfoDialog return false.
    if (cancelButton != nullptr)
        cancelButton->setVisible (false);
    return runInfoDialog();
}

// Blocks the caller until the dialog ends. The info component is only lent to the dialog window
// and stays a member, so it can be shown again with its widgets intact.
bool ORBFirmwareUpdateView::runInfoDialog()
{
    return UpdateDialogSupport::runModalDialog (dialogTitle, infoComponent, getParentComponent());
}

// Counts the notice as well as the progress view, while watchDownload looks at the progress view
// alone.
bool ORBFirmwareUpdateView::isWindowShowing() const { return isShowing() || infoComponent.isShowing(); }

void ORBFirmwareUpdateView::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Each click sets OK from the toggle's new state, so removing the tick dims OK again.
    if (button == releaseNotesToggle.get())
    {
        if (okButton != nullptr)
            UpdateDialogSupport::setDimmed (*okButton, !releaseNotesToggle->getToggleState());
    }
    else if (button == okButton.get())
    {
        // Ends the modal loop with 1, the one result that runInfoDialog reports as true.
        closeEnclosingDialog (&infoComponent, 1);
    }
    else if (button == cancelButton.get())
    {
        closeEnclosingDialog (&infoComponent, 0);
    }
    else if (button == progressCancelButton.get())
    {
        cancelDownload();
    }
}

// The view may also get mouse events of its own, so the event's component is compared with the
// link label first. The address is read again at the click, and an empty one opens nothing.
void ORBFirmwareUpdateView::mouseDown (const juce::MouseEvent& event)
{
    if (linkLabel == nullptr || event.eventComponent != linkLabel.get())
        return;
    const auto support = getSupportAddress();
    if (support.isNotEmpty())
        Shell::get().openUrl (juce::URL (support));
}

//==============================================================================
void ORBFirmwareUpdateView::watchDownload()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!isDownloading())
        return;
    // Catches a progress window closed without the Cancel button. An open notice does not keep the
    // download alive: the progress view itself must be showing at each tick.
    if (!isShowing())
        cancelDownload();

    showDownloadProgress (getProgress());
}

// Acts only when a result of 0 or more is stored and the download has stopped; other change
// messages leave the window open. The dialog result 0 is just a closing value here, as the outcome
// is held in the download result.
void ORBFirmwareUpdateView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (getDownloadResult() >= 0 && !isDownloading())
        closeEnclosingDialog (this, 0);
}

juce::Label* ORBFirmwareUpdateView::getLinkLabel() const noexcept { return linkLabel.get(); }
