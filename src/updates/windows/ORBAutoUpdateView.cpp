/*
 * Builds the update dialog and the download's progress view from the skin, and turns the user's
 * choice into an Answer. showUpdateAvailable has the feed read, then presentUpdate fills the
 * dialog and blocks in runInfoDialog until buttonClicked ends the modal loop with a result. While
 * an installer downloads, a timer polls it through watchDownload, and a change message from the
 * update object closes the progress window at the end. A widget pointer stays null when the skin
 * lacks that widget, so it is tested before use.
 */
#include "ORBAutoUpdateView.h"

#include "UpdateDialogSupport.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/ORBAutoUpdate.h"

namespace
{
// The editors of the maker's own devices warn about the firmware their version needs.
bool warnsAboutFirmware (int productCode)
{
    // The codes are listed one by one and are not a test for even numbers: 8 gives false, as does
    // 1.
    return productCode == 0 || productCode == 2 || productCode == 4 || productCode == 6;
}

juce::String versionLine (const UpdateVersion& offered, const UpdateVersion& running)
{
    // Minor and revision are padded to two digits: major 1, minor 2, revision 3 reads "1.02.03".
    return juce::String::formatted ("Version %u.%02u.%02u is available. You have version %u.%02u.%02u installed.",
                                    offered.major, offered.minor, offered.revision, running.major, running.minor,
                                    running.revision);
}
} // namespace

ORBAutoUpdateView::ORBAutoUpdateView (const SkinManager* skin, ORBAutoUpdate& updateToShow)
    : update (updateToShow)
{
    if (skin != nullptr && skin->isLoaded())
        buildFromSkin (*skin);
    // Registered even when no widget was built, so a download is watched with or without a skin.
    // The destructor undoes both before the members go.
    update.addChangeListener (this);
    startTimer (refreshIntervalMs);
}

ORBAutoUpdateView::~ORBAutoUpdateView()
{
    stopTimer();
    update.removeChangeListener (this);
}

void ORBAutoUpdateView::buildFromSkin (const SkinManager& skin)
{
    const auto* section = skin.getSection (skinSection);
    if (section == nullptr)
        return;

    setSize (section->getIntAttribute ("progressWidth"), section->getIntAttribute ("progressHeight"));
    infoComponent.setSize (section->getIntAttribute ("infoWidth"), section->getIntAttribute ("infoHeight"));

    const auto widget = [section] (const char* name) { return SkinManager::findWidget (section, name); };
    const auto button = [this, &skin] (const juce::XmlElement* e, const char* name)
    { return createDrawableButtonFromSkin (&skin, e, name, this, false); };

    // The label is assigned inside the condition: createLabel returns null for a missing widget,
    // and the block is then skipped.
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

    if ((infoLabel = UpdateDialogSupport::createLabel (&skin, widget ("infoLabel"))) != nullptr)
        infoComponent.addAndMakeVisible (*infoLabel);
    if (const auto* e = widget ("infoNotes"))
    {
        notesBox = UpdateDialogSupport::createNotesBox (readSkinBounds (*e));
        infoComponent.addAndMakeVisible (*notesBox);
    }
    if ((buttonLabel = UpdateDialogSupport::createLabel (&skin, widget ("infoButtonLabel"))) != nullptr)
        infoComponent.addAndMakeVisible (*buttonLabel);
    if (const auto* e = widget ("infoNoCheckOnStartupToggle"))
    {
        skipToggle = UpdateDialogSupport::createToggle (e->getStringAttribute ("text"),
                                                        readSkinColour (*e, "buttonColor", juce::Colours::black),
                                                        parseSkinRectangle (e->getStringAttribute ("toggleRect")));
        // Set without notification and before the listener is added, so loading the stored setting
        // does not count as a click. buttonClicked has no branch for this toggle: its state is
        // written back only when OK or Cancel is pressed.
        skipToggle->setToggleState (update.getSkipCheck(), juce::dontSendNotification);
        skipToggle->addListener (this);
        infoComponent.addAndMakeVisible (*skipToggle);
    }
    if (const auto* e = widget ("infoOkayButton"))
    {
        // Two places for one button: positionX is used while Cancel is visible, centerPositionX
        // when OK stands alone. presentUpdate picks one on each run.
        okPositionX = e->getIntAttribute ("positionX");
        okCentrePositionX = e->getIntAttribute ("centerPositionX");
        if ((okButton = button (e, "infoOkayButton")) != nullptr)
            infoComponent.addAndMakeVisible (*okButton);
    }
    if ((cancelButton = button (widget ("infoCancelButton"), "infoCancelButton")) != nullptr)
        infoComponent.addAndMakeVisible (*cancelButton);
}

//==============================================================================
void ORBAutoUpdateView::showUpdateAvailable (const juce::String& urlKey, std::function<void (int)> onAnswer)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (progressCancelButton != nullptr)
        UpdateDialogSupport::setDimmed (*progressCancelButton, false);

    // The view can be deleted while the feed is being read. The safe pointer then turns null and
    // the callback returns without touching it, which a captured `this` could not detect.
    juce::Component::SafePointer<ORBAutoUpdateView> self (this);
    update.readFeedAsync (urlKey,
                          [self, onAnswer = std::move (onAnswer)] (bool read)
                          {
                              if (self == nullptr)
                                  return;
                              // A failed read shows no dialog and gives the same answer as a feed
                              // with nothing to offer. presentUpdate blocks here until the user
                              // closes its dialog.
                              const int answer = read ? self->presentUpdate() : noUpdateShown;
                              // Gone during its dialog: whoever dropped it has moved on.
                              if (self != nullptr && onAnswer)
                                  onAnswer (answer);
                          });
}

// Tests for a newer version first, so an end-of-life notice appears only when there is nothing
// newer to install. With neither, it returns noUpdateShown without opening a dialog. The same
// widgets serve both cases, so each branch must set every text, position and visibility the other
// one changes.
int ORBAutoUpdateView::presentUpdate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& info = update.getInfo();
    const auto running = update.getRunningVersion();
    const auto moveOk = [this] (int x)
    {
        if (okButton != nullptr)
            okButton->setTopLeftPosition (x, okButton->getY());
    };

    if (info.version.isNewerThan (running))
    {
        if (notesBox != nullptr)
            notesBox->setText (info.releaseNotes, false);
        juce::String text;
        if (warnsAboutFirmware (update.getProductCode()))
            text << "IMPORTANT!\n"
                 << "Before clicking OK to install this update, please review the notes below to ensure your "
                    "hardware has the required firmware version!"
                 << "\n\n";
        text << versionLine (info.version, running);
        if (infoLabel != nullptr)
            infoLabel->setText (text, juce::dontSendNotification);
        // Written on each run because the end-of-life branch blanks this label.
        if (buttonLabel != nullptr)
            buttonLabel->setText (buttonLabelText, juce::dontSendNotification);
        moveOk (okPositionX);
        if (cancelButton != nullptr)
            cancelButton->setVisible (true);

        // False covers Cancel as well as any other way of closing the dialog, such as Escape,
        // since only the result 1 counts as OK.
        if (!runInfoDialog())
            return declined;
        // Without an installer for this system there is nothing to fetch: install by hand.
        return info.compatibility && info.downloadUrl.isNotEmpty() ? acceptedAutomatic : acceptedManual;
    }

    // The text names the version from the feed, not the running one, and without padding: 1, 2, 3
    // reads "1.2.3" here, where versionLine would give "1.02.03".
    if (info.eol)
    {
        if (notesBox != nullptr)
            notesBox->setText (info.eolNotes, false);
        const auto text = juce::String (info.version.major) + "." + juce::String (info.version.minor) + "." +
                          juce::String (info.version.revision) + " is the final version of " +
                          update.getProductFolderName() + ". No future updates are planned.";
        if (infoLabel != nullptr)
            infoLabel->setText (text, juce::dontSendNotification);
        if (buttonLabel != nullptr)
            buttonLabel->setText ({}, juce::dontSendNotification);
        moveOk (okCentrePositionX);
        if (cancelButton != nullptr)
            cancelButton->setVisible (false);
        // The result is ignored because a notice leaves nothing to accept: OK and Escape both
        // answer declined.
        runInfoDialog();
        return declined;
    }
    return noUpdateShown;
}

bool ORBAutoUpdateView::runInfoDialog()
{
    return UpdateDialogSupport::runModalDialog (dialogTitle, infoComponent, getParentComponent());
}

bool ORBAutoUpdateView::isWindowShowing() const { return isShowing() || infoComponent.isShowing(); }

void ORBAutoUpdateView::storeSkipCheck()
{
    if (skipToggle != nullptr)
        update.storeSkipCheck (skipToggle->getToggleState());
}

void ORBAutoUpdateView::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Buttons are told apart by pointer. The checkbox is stored before the dialog is ended, and
    // the result 1 or 0 becomes the return value of runInfoDialog.
    if (button == okButton.get())
    {
        storeSkipCheck();
        closeEnclosingDialog (&infoComponent, 1);
    }
    else if (button == cancelButton.get())
    {
        storeSkipCheck();
        closeEnclosingDialog (&infoComponent, 0);
    }
    else if (button == progressCancelButton.get())
    {
        update.cancelDownload();
    }
}

//==============================================================================
void ORBAutoUpdateView::watchDownload()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!update.isDownloading())
        return;
    // Closing the window by Escape or its close button presses no button of this view, so this
    // poll is what stops the download then. It also means a window must be on screen by the first
    // tick after a download starts, or that tick cancels it.
    if (!isWindowShowing())
        update.cancelDownload();

    showDownloadProgress (update.getProgress());
}

// Both tests are needed: a change message that arrives during a download, or while the result is
// still negative, must leave the window open. When the view sits in no dialog window,
// closeEnclosingDialog does nothing.
void ORBAutoUpdateView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The download has ended and its result is stored: the progress window goes.
    if (update.getDownloadResult() >= 0 && !update.isDownloading())
        closeEnclosingDialog (this, 0);
}
