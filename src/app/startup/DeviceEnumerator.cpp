/*
 * Runs the device dialog: a finder thread scans for devices or pings one, a 100 ms timer polls it
 * on the message thread, and the result goes out as a change message. The skin section supplies
 * colours, bounds and widgets, and every button reports back through one change callback. A search
 * that is still running when the dialog closes is retired rather than waited for. Until the
 * retired threads have ended, a new search or the closing result is held, and the timer releases
 * it afterwards.
 */
#include "DeviceEnumerator.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "link/transport/MidiProcessing.h"
#include "platform/UiServices.h"
#include "skin/ORBProgressBar.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <algorithm>
#include <utility>

namespace
{
// Colours of the finder's section: hexadecimal ARGB, other characters skipped.
juce::uint32 hexColour (const juce::XmlElement& e, juce::StringRef name, juce::uint32 fallback)
{
    if (!e.hasAttribute (name))
        return fallback;
    // The alpha digits have to be written out: "#FF102030" gives 0xFF102030, but "#102030" gives
    // 0x00102030, which is fully transparent.
    return static_cast<juce::uint32> (e.getStringAttribute (name).getHexValue64());
}

juce::Rectangle<int> centredIfAtOrigin (juce::Rectangle<int> dialog, juce::Rectangle<int> background)
{
    // A dialog at 0, 0 counts as unplaced. One of 400 x 300 on a background of 800 x 600 moves to
    // 400 - 200 = 200 and 300 - 150 = 150.
    if (dialog.getX() == 0 && dialog.getY() == 0)
        return dialog.withPosition (background.getWidth() / 2 - dialog.getWidth() / 2,
                                    background.getHeight() / 2 - dialog.getHeight() / 2);
    return dialog;
}
} // namespace

//==============================================================================
DeviceEnumerator::DeviceLBModel::DeviceLBModel (DeviceEnumerator& o)
    : owner (o)
{
}

void DeviceEnumerator::DeviceLBModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height,
                                                        bool selected)
{
    // The list box also asks for rows beyond the last one to fill its height, so the index is
    // checked before rows is read.
    if (row < 0 || row >= getNumRows())
        return;
    if (selected)
        g.fillAll (juce::Colour (0xFFADD8E6));
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (rows[static_cast<size_t> (row)].getDisplayText(), 4, 0, width - 4, height,
                juce::Justification::centredLeft, true);
}

void DeviceEnumerator::DeviceLBModel::listBoxItemDoubleClicked (int, const juce::MouseEvent&)
{
    // The clicked row is not passed on: connectClicked() takes the list's selected row, which the
    // first click has already set.
    owner.triggerConnect();
}

void DeviceEnumerator::DeviceLBModel::returnKeyPressed (int) { owner.triggerConnect(); }

//==============================================================================
DeviceEnumerator::DeviceEnumerator (SkinManager* skin, MidiProcessing* l)
    : listModel (*this)
    , link (l)
{
    // The skin is read first because it sets backgroundBounds, which become the component's own
    // bounds below.
    readSkin (skin);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    setBounds (backgroundBounds);
}

DeviceEnumerator::~DeviceEnumerator()
{
    // No tick may run while the threads and widgets it uses are being taken down.
    stopTimer();
    // The threads' destructors wait for them; ask them all first so they end together.
    if (finderThread != nullptr)
        finderThread->signalThreadShouldExit();
    for (auto& t : retiredThreads)
        t->signalThreadShouldExit();
    finderThread.reset();
    retiredThreads.clear();
    // The list box holds a plain pointer to listModel, so it is detached while both still exist.
    if (listBox != nullptr)
        listBox->setModel (nullptr);
}

void DeviceEnumerator::readSkin (SkinManager* skin)
{
    const auto* section = skin != nullptr ? skin->getSection ("DeviceEnumerator") : nullptr;
    if (section == nullptr)
    {
        // Without a section there are no child widgets, so the other methods check each widget for
        // null. Colours and bounds keep their initial values.
        innerBounds = dialogBounds;
        return;
    }

    backgroundBounds = parseSkinRectangle (section->getStringAttribute ("backgroudBounds"));
    // backgroundBounds must be parsed before this, as the centring uses its size.
    dialogBounds = centredIfAtOrigin (parseSkinRectangle (section->getStringAttribute ("dlgBounds")), backgroundBounds);
    backgroundColour = hexColour (*section, "backgroundColor", backgroundColour);
    dialogColour = hexColour (*section, "dlgColor", dialogColour);
    titleBarColour = hexColour (*section, "titlebarColor", titleBarColour);
    titleBarHeight = section->getIntAttribute ("titlebarHeight");
    if (section->hasAttribute ("dlgCornerRadius"))
        cornerRadius = static_cast<float> (section->getDoubleAttribute ("dlgCornerRadius"));
    // Leaves a frame one pixel wide at the sides and bottom. A dialog of 400 x 300 at 100, 50 with
    // a title bar of 24 gives 101, 73 and 398 x 276, so the inner area ends at 349 and the dialog
    // at 350.
    innerBounds = {dialogBounds.getX() + 1, dialogBounds.getY() + titleBarHeight - 1, dialogBounds.getWidth() - 2,
                   dialogBounds.getHeight() - titleBarHeight};

    const auto readLabel = [&] (const juce::XmlElement& w)
    {
        LabelProps props;
        readLabelProps (skin, &w, props);
        auto label = std::make_unique<ORBLabelComponent>();
        label->applyProps (props);
        // Clicks on a label's area go through to whatever lies behind it.
        label->setInterceptsMouseClicks (false, false);
        return label;
    };
    // Makes the handler that fills one button slot. The slot is taken by reference, so the handler
    // sets the member itself.
    const auto readButton = [&] (std::unique_ptr<ORBPaintedButton>& slot)
    {
        return [&] (const juce::XmlElement& w)
        {
            std::unique_ptr<ORBPaintedButton> button (createPaintedButtonFromSkin (skin, &w, true));
            // A button that can't be built leaves the slot as it was. The code using the buttons
            // copes with a null slot.
            if (button == nullptr)
                return;
            button->addChangeListener (this);
            place (*button, readSkinBounds (w));
            addAndMakeVisible (*button);
            // If the skin names the same button twice, the later one wins; moving it into the slot
            // deletes the earlier one, which stops reporting here first.
            if (slot != nullptr)
                slot->removeChangeListener (this);
            slot = std::move (button);
        };
    };
    readNamedWidgets (
        *section,
        {
            {"labelTitle",
             [&] (const juce::XmlElement& w)
             {
                 // Set directly and not through place(), because dialogBounds is already in this
                 // component's coordinates.
                 auto label = readLabel (w);
                 // The title fills the title bar.
                 label->setBounds (dialogBounds.getX(), dialogBounds.getY(), dialogBounds.getWidth(), titleBarHeight);
                 label->rememberUnscaledBounds (label->getBounds());
                 addAndMakeVisible (*label);
                 titleLabel = std::move (label);
             }},
            {"labelDescription",
             [&] (const juce::XmlElement& w)
             {
                 auto label = readLabel (w);
                 place (*label, readSkinBounds (w));
                 // Has to follow place(), so that the remembered bounds include the dialog's
                 // offset.
                 label->rememberUnscaledBounds (label->getBounds());
                 addAndMakeVisible (*label);
                 descriptionLabel = std::move (label);
             }},
            {"listbox",
             [&] (const juce::XmlElement& w)
             {
                 listBox = std::make_unique<juce::ListBox> ("devices", &listModel);
                 // skin can't be null here: a section was found through it. The font is kept in
                 // the model because it both draws the rows and measures them after a scan.
                 if (auto* typeface = skin->getTypeface (w.getStringAttribute ("font")))
                     listModel.font = juce::Font (juce::Typeface::Ptr (typeface)).withHeight (18.0f);
                 else
                     listModel.font = juce::Font (18.0f);
                 const auto background = w.getStringAttribute ("backgroundColor");
                 listBox->setColour (juce::ListBox::backgroundColourId,
                                     juce::Colour (parseSkinColour (background.isNotEmpty() ? background : "white")));
                 listBox->setRowHeight (24);
                 place (*listBox, readSkinBounds (w));
                 addAndMakeVisible (*listBox);
             }},
            {"btnCancel", readButton (cancelButton)},
            {"btnConnect", readButton (connectButton)},
            {"btnScan", readButton (scanButton)},
            {"btnPing", readButton (testButton)},
            {"progressBar",
             [&] (const juce::XmlElement& w)
             {
                 progressBar = std::make_unique<ORBProgressBar>();
                 progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0x22909090));
                 progressBar->setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFF222222));
                 place (*progressBar, readSkinBounds (w));
                 progressBar->rememberUnscaledBounds (progressBar->getBounds());
                 addAndMakeVisible (*progressBar);
             }},
        });
}

void DeviceEnumerator::place (juce::Component& child, juce::Rectangle<int> bounds)
{
    // Skin positions are relative to the dialog: with the dialog at 200, 150, a widget at 10, 30
    // lands at 210, 180.
    child.setBounds (bounds.translated (dialogBounds.getX(), dialogBounds.getY()));
}

//==============================================================================
void DeviceEnumerator::showForPorts (const juce::String& inputName, const juce::String& outputName)
{
    // Cleared on each opening, so that a cancelled dialog doesn't report the device chosen the
    // time before.
    chosenDevice = FoundDevice();
    requestedPorts = FoundDevice();
    // Kept in a member because the scan button uses the same two names again for later scans.
    requestedPorts.inputPortName = inputName;
    requestedPorts.outputPortName = outputName;

    // Reopened before a retired search ended: the earlier close is superseded.
    heldResult = resultNone;
    if (auto* l = link != nullptr ? link : MidiProcessing::getInstance())
        l->stopAndClosePorts();

    if (progressBar != nullptr)
    {
        progressBar->progress = 0.0;
        progressBar->setVisible (false);
    }

    setVisible (true);
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();

    // Opening the dialog starts a scan at once. If a thread retired by an earlier close is still
    // running, the scan is only held, and the timer starts it later.
    scanClicked();
    setResult (resultShown);
}

void DeviceEnumerator::setResult (int code)
{
    {
        const juce::ScopedLock sl (resultLock);
        result = code;
    }
    // Sent after the lock is released. Delivery is asynchronous and repeated messages merge, so
    // listeners get the latest code from getResult() and may miss one that was replaced before
    // delivery.
    sendChangeMessage();
}

int DeviceEnumerator::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}

void DeviceEnumerator::getChosenPorts (juce::String& inputName, int& inputIndex, juce::String& outputName,
                                       int& outputIndex) const
{
    // Only connectClicked() fills chosenDevice, so after a cancel the names and indices are those
    // of a default FoundDevice.
    inputName = chosenDevice.inputPortName;
    inputIndex = chosenDevice.inputPortIndex;
    outputName = chosenDevice.outputPortName;
    outputIndex = chosenDevice.outputPortIndex;
}

// Closing this way leaves chosenDevice untouched; it doesn't take over the selected row.
void DeviceEnumerator::closeWithResult (bool cancelled) { hideDialog (cancelled ? resultCancelled : resultConnect); }

void DeviceEnumerator::hideDialog (int code)
{
    // Whatever the closing, the link goes back to the editor: a scan or test still running
    // would close its ports again when it ends.
    heldSearch = {};
    if (finderThread != nullptr)
    {
        // The order matters: retireThread() starts the timer again if the thread is still running,
        // and stopping it afterwards would leave the retired thread and the held result waiting
        // for good.
        stopTimer();
        retireThread();
        if (progressBar != nullptr)
        {
            progressBar->progress = 0.0;
            progressBar->setVisible (false);
        }
        if (testButton != nullptr)
            testButton->setVisible (testButtonAllowed);
    }

    setWantsKeyboardFocus (false);
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();
    setVisible (false);
    // The listener hands the link back: only once no finder thread can touch it any more.
    if (retiredThreads.empty())
        setResult (code);
    else
        heldResult = code;
}

void DeviceEnumerator::triggerConnect()
{
    // Goes through the button's click, so that keyboard and double click take the same path as the
    // mouse, ending in connectClicked().
    if (connectButton != nullptr)
        connectButton->triggerClick();
}

bool DeviceEnumerator::isSearching() const
{
    // A held search counts as searching although its thread hasn't started. Retired threads don't
    // count, as nobody waits for their findings.
    return (finderThread != nullptr && finderThread->isThreadRunning()) ||
           heldSearch.mode != DeviceEnumeratorThread::none;
}

//==============================================================================
void DeviceEnumerator::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The button is converted to its broadcaster base before comparing, as source points to that
    // part of the object. An empty slot never matches.
    const auto isButton = [source] (const std::unique_ptr<ORBPaintedButton>& b)
    { return b != nullptr && source == static_cast<juce::ChangeBroadcaster*> (b.get()); };

    if (isButton (cancelButton))
        hideDialog (resultCancelled);
    else if (isButton (connectButton))
        connectClicked();
    else if (isButton (scanButton))
        scanClicked();
    else if (isButton (testButton))
        testClicked();
}

void DeviceEnumerator::connectClicked()
{
    const int row = listBox != nullptr ? listBox->getSelectedRow() : -1;
    // The row is -1 when nothing is selected or there is no list box. The dialog then stays open
    // and no result is set.
    if (row < 0 || row >= static_cast<int> (listModel.rows.size()))
    {
        UiServices::get().showMessageAsync (UiServices::Icon::warning, "ZQ3-Edit", "Please select a device.", this);
        return;
    }
    chosenDevice = listModel.rows[static_cast<size_t> (row)];
    hideDialog (resultConnect);
}

void DeviceEnumerator::scanClicked()
{
    if (finderThread == nullptr)
        finderThread = createEnumeratorThread();
    // Checked before anything is cleared, so a click during a running search changes neither the
    // list nor the progress bar.
    if (finderThread == nullptr || finderThread->isThreadRunning())
        return;

    // The timer is needed even if the search is only held: its tick is what starts a held search
    // and later collects the rows.
    startTimer (100);
    listModel.rows.clear();
    if (listBox != nullptr)
        listBox->updateContent();
    if (progressBar != nullptr)
        progressBar->setVisible (true);
    // Hidden while the list is empty; the end of the scan or a close brings it back if
    // testButtonAllowed is set.
    if (testButton != nullptr)
        testButton->setVisible (false);
    startSearch (DeviceEnumeratorThread::scan, requestedPorts.inputPortName, requestedPorts.outputPortName);
}

void DeviceEnumerator::testClicked()
{
    if (finderThread == nullptr)
        finderThread = createEnumeratorThread();
    if (finderThread == nullptr || finderThread->isThreadRunning())
        return;

    const int row = listBox != nullptr ? listBox->getSelectedRow() : -1;
    if (row < 0 || row >= static_cast<int> (listModel.rows.size()))
        return;

    // The thread here isn't running, so this simply deletes it, and each test gets a fresh one.
    retireThread();
    finderThread = createEnumeratorThread();
    if (finderThread == nullptr)
        return;
    const auto& device = listModel.rows[static_cast<size_t> (row)];
    startTimer (100);
    startSearch (DeviceEnumeratorThread::ping, device.inputPortName, device.outputPortName);
}

void DeviceEnumerator::startSearch (int mode, const juce::String& inputName, const juce::String& outputName)
{
    // A new search waits until every retired thread has ended, so that two finder threads never
    // use the link together. A second request replaces the held one.
    if (retiredThreads.empty())
        finderThread->startSearch (mode, inputName, outputName);
    else
        heldSearch = {mode, inputName, outputName};
}

void DeviceEnumerator::finishRetirement()
{
    // The exchange empties the slot as it reads it, so each held result or search is handed out
    // once. hideDialog() drops a held search and showForPorts() a held result, so the later of
    // closing and reopening wins.
    if (heldResult != resultNone)
        setResult (std::exchange (heldResult, resultNone));
    if (heldSearch.mode != DeviceEnumeratorThread::none && finderThread != nullptr)
    {
        const auto search = std::exchange (heldSearch, {});
        finderThread->startSearch (search.mode, search.inputName, search.outputName);
    }
}

void DeviceEnumerator::deleteEndedThreads()
{
    // Only threads that have ended are deleted, so their destructors have nothing to wait for and
    // don't block the message thread.
    retiredThreads.erase (std::remove_if (retiredThreads.begin(), retiredThreads.end(),
                                          [] (const auto& t) { return !t->isThreadRunning(); }),
                          retiredThreads.end());
}

void DeviceEnumerator::timerCallback()
{
    if (!retiredThreads.empty())
    {
        deleteEndedThreads();
        // While one retired thread is still running, nothing else is polled and the timer keeps
        // ticking.
        if (!retiredThreads.empty())
            return;
        // Read before finishRetirement(), which empties heldSearch. With no search to follow, the
        // timer has done its work; otherwise it goes on and polls the search just started.
        const bool searchHeld = heldSearch.mode != DeviceEnumeratorThread::none;
        finishRetirement();
        if (!searchHeld)
        {
            stopTimer();
            return;
        }
    }

    if (finderThread == nullptr)
        return;

    const bool running = finderThread->isThreadRunning();
    if (finderThread->getMode() == DeviceEnumeratorThread::scan)
    {
        if (running)
        {
            if (progressBar != nullptr)
                progressBar->progress = finderThread->getProgress();
            return;
        }

        stopTimer();
        // Copied only once the thread has ended and before it is deleted below. On an empty result
        // the list has no row to select.
        finderThread->copyFoundDevices (listModel.rows);
        int widest = 0;
        for (const auto& row : listModel.rows)
            widest = juce::jmax (widest, listModel.font.getStringWidth (row.getDisplayText()));
        if (listBox != nullptr)
        {
            // The extra 10 pixels cover the 4 before the text in paintListBoxItem() and leave 6
            // after it: a widest text of 200 gives 210. Longer rows then scroll sideways.
            listBox->setMinimumContentWidth (widest + 10);
            listBox->updateContent();
            listBox->updateContent();
            listBox->selectRow (0);
            if (listBox->isShowing())
                listBox->grabKeyboardFocus();
        }
        finderThread.reset();
        if (progressBar != nullptr)
        {
            progressBar->progress = 0.0;
            progressBar->setVisible (false);
        }
        if (testButton != nullptr)
            testButton->setVisible (testButtonAllowed);
        return;
    }

    // The end of a test adds no rows and sets no result; it only frees the thread, so the next
    // click can start another.
    if (!running)
    {
        stopTimer();
        finderThread.reset();
    }
}

void DeviceEnumerator::retireThread()
{
    if (finderThread != nullptr)
    {
        finderThread->signalThreadShouldExit();
        // Wakes the thread if it is waiting, so that it sees the exit request without sitting out
        // its timeout.
        finderThread->notify();
        if (finderThread->isThreadRunning())
            retiredThreads.push_back (std::move (finderThread));
        // After the move above the pointer is already null, so this deletes only a thread that had
        // ended or never started.
        finderThread.reset();
    }
    // The tick deletes them once they have ended, then hands out what waited for them.
    if (!retiredThreads.empty())
        startTimer (100);
}

std::unique_ptr<DeviceEnumeratorThread> DeviceEnumerator::createEnumeratorThread()
{
    return std::make_unique<DeviceEnumeratorThread> (link);
}

//==============================================================================
bool DeviceEnumerator::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (cancelButton != nullptr)
            cancelButton->triggerClick();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Return scans again only when the key reaches the dialog. With the focus in the list and
        // a row selected, the list box takes it and connects through returnKeyPressed().
        if (scanButton != nullptr)
            scanButton->triggerClick();
        return true;
    }
    return false;
}

void DeviceEnumerator::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (titleBarColour));
    // The whole dialog gets the title colour first. The inner area painted over it leaves just the
    // title strip and the thin frame showing.
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerRadius);
    g.setColour (juce::Colour (dialogColour));
    g.fillRoundedRectangle (innerBounds.toFloat(), cornerRadius);
    // Squares off the inner area's rounded top corners, so that it meets the title bar in a
    // straight line while the bottom corners stay round.
    g.fillRect (innerBounds.getX(), innerBounds.getY(), innerBounds.getWidth(), 100);
}
