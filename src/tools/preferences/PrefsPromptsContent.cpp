/*
 * Ties a set of check boxes, created from the skin, to boolean members of the global settings
 * through the table `boxes`. A click is matched to its table entry, settingOf turns the entry into
 * a pointer to the live setting, and the new state is written through it; refreshFromSettings goes
 * the same way in reverse. A box stays null when the skin has no widget of that name. Device
 * manager notifications disable the boxes while a version query or an initialization runs.
 */
#include "PrefsPromptsContent.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBCheckBox.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/CommandIds.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// Text id of the notes label; the ids of the check box captions stand in the `boxes` table.
constexpr int textGeneralNotes = 72;
} // namespace

PrefsPromptsContent::PrefsPromptsContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
    if (auto* dm = &owner.getContext().deviceManager)
        dm->addChangeListener (this);
    buildFromSkin();
}

PrefsPromptsContent::~PrefsPromptsContent()
{
    // The broadcaster keeps a plain pointer to its listener, so leaving it registered would let a
    // later notification reach a destroyed page.
    if (auto* dm = &owner.getContext().deviceManager)
        dm->removeChangeListener (this);
}

void PrefsPromptsContent::buildFromSkin()
{
    forEachSkinWidget (sectionName,
                       [this] (SkinManager* skin, const juce::XmlElement* widget, const juce::String& name)
                       {
                           if (name == "generalNotes")
                           {
                               placeChild (generalNotes, makeSkinLabel (skin, widget));
                               return;
                           }
                           // A widget whose name matches no entry is passed over, so the skin may
                           // hold names this page does not use.
                           for (auto& b : boxes)
                               if (name == b.skinName)
                               {
                                   CheckBoxProps props;
                                   readCheckBoxProps (skin, widget, props);
                                   placeChild (b.box, createCheckBox (props));
                                   b.box->addListener (this);
                                   break;
                               }
                       });
}

// Maps by name, not by position, so the table can be reordered freely. A new entry needs a branch
// here too: without one the result is null, and its box would toggle without storing anything.
bool* PrefsPromptsContent::settingOf (const Box& b) const
{
    auto* s = &owner.getContext().settings;
    if (s == nullptr)
        return nullptr;
    // Wrapped in a juce::String so that == compares characters; two plain char pointers would
    // compare addresses.
    const juce::String name (b.skinName);
    if (name == "checkPromptVMLoad")
        return &s->promptManagerLoad;
    if (name == "checkShowTooltips")
        return &s->showTooltips;
    if (name == "checkAllowMoreThanOneInstance")
        return &s->allowMoreThanOne;
    if (name == "checkSearchNumberAndName")
        return &s->searchNumberAndName;
    if (name == "checkCheckForUpdate")
        return &s->checkForUpdate;
    if (name == "checkPromptEdited")
        return &s->promptEdited;
    if (name == "checkReadPresetsAtStartup")
        return &s->readPresetsAtStartup;
    return nullptr;
}

ORBCheckBox* PrefsPromptsContent::getCheckBox (const juce::String& skinName) const
{
    for (const auto& b : boxes)
        if (skinName == b.skinName)
            return b.box.get();
    return nullptr;
}

void PrefsPromptsContent::refreshFromSettings()
{
    if (auto* texts = &owner.getContext().textStore)
    {
        juce::String text;
        if (generalNotes != nullptr && texts->getLocalisedText (textGeneralNotes, text))
            generalNotes->setText (text, juce::dontSendNotification);
        for (auto& b : boxes)
            if (b.box != nullptr && texts->getLocalisedText (b.textId, text))
            {
                b.box->setButtonText (text);
                // Done after setButtonText, so the size is fitted to the new wording and not the
                // old.
                b.box->resizeToFitText();
            }
    }

    // Without notification: showing a setting never writes it.
    for (auto& b : boxes)
        if (auto* setting = settingOf (b); setting != nullptr && b.box != nullptr)
            b.box->setToggleState (*setting, juce::dontSendNotification);
}

void PrefsPromptsContent::setControlsEnabled (bool enabled)
{
    for (auto& b : boxes)
        if (b.box != nullptr)
            b.box->setEnabled (enabled);
}

void PrefsPromptsContent::buttonClicked (juce::Button* button)
{
    // A box missing from the skin is null as well, so a null button would match it in the loop
    // below.
    if (button == nullptr)
        return;
    for (auto& b : boxes)
    {
        if (button != b.box.get())
            continue;
        // Stored before the command below is invoked, so whatever handles it finds the new value.
        if (auto* setting = settingOf (b))
            *setting = button->getToggleState();
        if (juce::String (b.skinName) == "checkShowTooltips")
            owner.getScreen().invokeCommand (CommandIds::applyTooltipSetting);
        return;
    }
}

void PrefsPromptsContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* dm = &owner.getContext().deviceManager;
    if (dm == nullptr || source != static_cast<juce::ChangeBroadcaster*> (dm))
        return;
    // Start and end codes are not counted: the latest one handled decides whether the boxes are
    // enabled.
    switch (dm->getNotificationCode())
    {
        case notifyQueryVersionStarted:
        case notifyInitializationStarted:
            setControlsEnabled (false);
            break;
        case notifyQueryVersionEnded:
        case notifyInitializationEnded:
            setControlsEnabled (true);
            break;
        default:
            break;
    }
}

void PrefsPromptsContent::rescale (bool apply)
{
    // The boxes are listed by index, so a change to the size of `boxes` must be repeated here.
    rescaleChildren (apply, {generalNotes.get(), boxes[0].box.get(), boxes[1].box.get(), boxes[2].box.get(),
                             boxes[3].box.get(), boxes[4].box.get(), boxes[5].box.get(), boxes[6].box.get()});
}
