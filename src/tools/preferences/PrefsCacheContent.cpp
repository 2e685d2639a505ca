/*
 * Starts three kinds of device re-read and reports when each one ends. Buttons and device manager
 * both report through changeListenerCallback: a click starts a job on the manager, and the
 * manager's later notifications reach handleDeviceCode, which disables the buttons at a start and
 * enables them at an end. For the three re-reads the end also shows a bubble at the matching
 * button. The page reacts to the notifications whoever started the job, so a bubble can appear
 * without a click here.
 */
#include "PrefsCacheContent.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/readouts/V3BubbleMessage.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// Ids for the text store: the first three are the explanations on the page, the last three the
// messages shown in the bubble.
constexpr int textCabNamesNotes = 41;
constexpr int textPresetNamesNotes = 42;
constexpr int textBlockDefsNotes = 43;
constexpr int textCabNamesRefreshed = 44;
constexpr int textPresetNamesRefreshed = 45;
constexpr int textBlockDefsRefreshed = 46;

} // namespace

PrefsCacheContent::PrefsCacheContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
    , bubbleFont (baseFontHeight)
    , bubble (std::make_unique<V3BubbleMessage>())
{
    if (auto* dm = &owner.getContext().deviceManager)
        dm->addChangeListener (this);
    bubble->setMaxTextWidth (256.0f);
    buildFromSkin();
    // Unlike addAndMakeVisible, this does not show the bubble, which has nothing to say until a
    // job ends.
    addChildComponent (*bubble);
}

// The device manager is not owned by this page and would keep a dangling listener pointer without
// the removal. The buttons are members, so they still exist while this body runs.
PrefsCacheContent::~PrefsCacheContent()
{
    if (auto* dm = &owner.getContext().deviceManager)
        dm->removeChangeListener (this);
    for (auto* button : {presetNamesRefreshBtn.get(), cabNamesRefreshBtn.get(), blockDefsRefreshBtn.get()})
        if (button != nullptr)
            button->removeChangeListener (this);
}

void PrefsCacheContent::readBubbleStyle (const SkinManager& skin, const juce::XmlElement& widget)
{
    // When the skin has no bubble entry this method does not run, and the defaults in the header
    // stay: black on white, display time 2000.
    const auto height = static_cast<float> (readSkinDouble (widget, "fontSize"));
    bubbleFont = skin.getFont (widget.getStringAttribute ("font"), height);
    bubbleFont.setHeight (height);
    bubbleFont.setBold (readSkinInt (widget, "fontBold") != 0);
    bubbleTextColour = parseSkinColour (widget.getStringAttribute ("fontColor", "0"));
    bubbleBackgroundColour = parseSkinColour (widget.getStringAttribute ("backgroundColor", "0"));
    bubbleDisplayTime = readSkinInt (widget, "bubblePopTime");
}

void PrefsCacheContent::buildFromSkin()
{
    readSkinWidgets (
        sectionName,
        {
            {"snapshotBubble", [this] (const juce::XmlElement& w) { readBubbleStyle (owner.getContext().skin, w); }},
            {"presetNamesLabel", labelReader (presetNamesLabel, true)},
            {"presetNamesNotes", labelReader (presetNamesNotes, true)},
            {"presetNamesRefreshBtn", listenedButtonReader (presetNamesRefreshBtn, this)},
            {"cabNamesLabel", labelReader (cabNamesLabel, true)},
            {"cabNamesNotes", labelReader (cabNamesNotes, true)},
            {"cabNamesRefreshBtn", listenedButtonReader (cabNamesRefreshBtn, this)},
            {"blockDefsLabel", labelReader (blockDefsLabel, true)},
            {"blockDefsNotes", labelReader (blockDefsNotes, true)},
            {"blockDefsRefreshBtn", listenedButtonReader (blockDefsRefreshBtn, this)},
        });
}

void PrefsCacheContent::refreshFromSettings()
{
    auto* texts = &owner.getContext().textStore;
    if (texts == nullptr)
        return;

    const struct
    {
        ORBLabelComponent* label;
        int textId;
    } notes[] = {{presetNamesNotes.get(), textPresetNamesNotes},
                 {cabNamesNotes.get(), textCabNamesNotes},
                 {blockDefsNotes.get(), textBlockDefsNotes}};
    for (const auto& n : notes)
    {
        juce::String text;
        // A missing label or text skips just this entry, and the label keeps what it showed
        // before.
        if (n.label == nullptr || !texts->getLocalisedText (n.textId, text))
            continue;
        n.label->setText (text, juce::dontSendNotification);
        // Must follow setText, since the width is fitted to the new text.
        n.label->fitWidthToText();
    }
}

void PrefsCacheContent::setControlsEnabled (bool enabled)
{
    // Recorded even when no button was built, so areControlsEnabled reports the last request
    // rather than the state of the widgets.
    controlsEnabled = enabled;
    for (auto* button : {presetNamesRefreshBtn.get(), cabNamesRefreshBtn.get(), blockDefsRefreshBtn.get()})
        if (button != nullptr)
            button->setEnabled (enabled);
}

void PrefsCacheContent::showBubble (juce::Component* target, const juce::String& text)
{
    if (target == nullptr)
        return;

    juce::AttributedString string;
    string.append (text, bubbleFont, juce::Colour (bubbleTextColour));
    bubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (bubbleBackgroundColour));
    // Colours and font are applied at each showing, so a changed font height takes effect with the
    // next bubble. The width equals the maximum set in the constructor.
    bubble->createBalancedLayout (string, 256.0f);
    bubble->setPosition (target);
    bubble->toFront (false);
    bubble->showFor (bubbleDisplayTime);
}

void PrefsCacheContent::bubbleWithText (ORBPaintedButton* button, int textId)
{
    juce::String text;
    if (auto* texts = &owner.getContext().textStore; texts != nullptr && texts->getLocalisedText (textId, text))
        showBubble (button, text);
    // Runs even when the text is not found; otherwise the buttons would stay disabled after the
    // job.
    setControlsEnabled (true);
}

// Each start code disables all three buttons, whichever job it belongs to. For example,
// notifyPresetNamesStarted disables them, and notifyPresetNamesEnded shows the bubble at the
// preset names button and enables them again through bubbleWithText.
void PrefsCacheContent::handleDeviceCode (int code)
{
    switch (code)
    {
        case notifyQueryVersionStarted:
        case notifyInitializationStarted:
        case notifyAllDefinitionsStarted:
        case notifyPresetNamesStarted:
        case notifyCabinetNamesStarted:
            setControlsEnabled (false);
            break;
        case notifyQueryVersionEnded:
        case notifyInitializationEnded:
            setControlsEnabled (true);
            break;
        case notifyAllDefinitionsEnded:
            bubbleWithText (blockDefsRefreshBtn.get(), textBlockDefsRefreshed);
            break;
        case notifyPresetNamesEnded:
            bubbleWithText (presetNamesRefreshBtn.get(), textPresetNamesRefreshed);
            break;
        case notifyCabinetNamesEnded:
            bubbleWithText (cabNamesRefreshBtn.get(), textCabNamesRefreshed);
            break;
        default:
            break;
    }
}

void PrefsCacheContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    auto* dm = &owner.getContext().deviceManager;
    if (dm == nullptr)
        return;
    if (source == static_cast<juce::ChangeBroadcaster*> (dm))
    {
        // The callback carries only the sender, so what happened must be asked of the manager.
        handleDeviceCode (dm->getNotificationCode());
        return;
    }

    const auto clicked = [source] (ORBPaintedButton* button)
    {
        return button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button) &&
               button->getEventCode() == ORBEvent::clickOrToggle;
    };
    // Each call refuses a job that already runs.
    if (clicked (presetNamesRefreshBtn.get()))
        dm->refreshPresetNames();
    else if (clicked (cabNamesRefreshBtn.get()))
        dm->refreshCabinetNames();
    else if (clicked (blockDefsRefreshBtn.get()))
        dm->queryAllParamDefinitions (true);
}

void PrefsCacheContent::rescale (bool apply)
{
    rescaleChildren (apply, {});
    // Computed from the fixed base height, not the current one, so repeated calls do not add up: a
    // scale of 1.5 gives 18.
    if (apply)
        bubbleFont.setHeight (baseFontHeight * static_cast<float> (scale));
}
