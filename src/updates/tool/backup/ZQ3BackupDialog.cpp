/*
 * Builds the ZQ3's backup panel from the skin, keeps its choices consistent and turns them into
 * BackupOptions. buildFromSkin creates the widgets and registers the panel as their listener;
 * clicks and spin changes then arrive in buttonClicked or changeListenerCallback, and both switch
 * modes through setMode. On OK the base panel asks onAccept, which checks the input, while
 * getOptions reads the widgets afresh on each call. A widget the skin does not describe stays
 * null, so the code tests for that before it uses one.
 */
#include "updates/tool/backup/ZQ3BackupDialog.h"

#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "model/catalogues/PresetLocations.h"
#include "model/definitions/ORBEffectParam.h"
#include "platform/UiServices.h"
#include "skin/ORBMultiLineLabelComponent.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace zq3BackupPanel
{
/** How faint a row is drawn that is not part of the chosen backup. */
constexpr float outsideBackupAlpha = 0.5f;
} // namespace zq3BackupPanel

namespace
{
const char* const backupWarningTitle = "ZQ3-Edit";

juce::Rectangle<int> rectOf (const juce::XmlElement& e, const char* attribute)
{
    return parseSkinRectangle (e.getStringAttribute (attribute));
}

// A toggle missing from the skin counts as not ticked.
bool isTicked (const std::unique_ptr<juce::ToggleButton>& t) { return t != nullptr && t->getToggleState(); }

// Sets the state silently, so that setMode can tick toggles without setting off buttonClicked,
// which would call setMode again.
void tick (const std::unique_ptr<juce::ToggleButton>& t, bool on)
{
    if (t != nullptr)
        t->setToggleState (on, juce::dontSendNotification);
}

// Swaps a widget for a new one: the old child leaves the parent before it is destroyed, so
// building again from a skin does not stack widgets. A null `made` leaves the slot empty.
template <typename T>
void replace (juce::Component& parent, std::unique_ptr<T>& slot, std::unique_ptr<T> made)
{
    if (slot != nullptr)
        parent.removeChildComponent (slot.get());
    slot = std::move (made);
    if (slot != nullptr)
        parent.addAndMakeVisible (*slot);
}

/** The location a text names, as the panel reads it: exactly a letter and a digit 1 to 4. */
bool readLocation (const juce::String& text, int& index)
{
    juce::uint16 parsed = 0;
    // The length is tested before parsing, and `index` is written only on success, so a failed
    // read leaves the caller's value as it was.
    if (text.length() != 2 || !parsePresetLocation (text, parsed))
        return false;
    index = parsed;
    return true;
}
} // namespace

// A virtual call made in a constructor runs this class's own buildFromSkin, which in turn calls
// the base version for OK and Cancel.
ZQ3BackupDialog::ZQ3BackupDialog (const SkinManager* skin) { buildFromSkin (skin); }

ZQ3BackupDialog::~ZQ3BackupDialog()
{
    // The buttons are unhooked here while they still exist: members are destroyed only after this
    // body has run. Each may be null when the skin had no such widget.
    for (auto* b : {selectAllButton.get(), deselectAllButton.get(), invertButton.get()})
        if (b != nullptr)
            b->removeChangeListener (this);
}

// Makes a toggle from its skin element. A radio group of 0 leaves it independent; the mode toggles
// share modeRadioGroup so that ticking one clears the others.
std::unique_ptr<juce::ToggleButton> ZQ3BackupDialog::createToggle (const juce::XmlElement& e, int radioGroup, bool on)
{
    auto toggle = std::make_unique<juce::ToggleButton> (e.getStringAttribute ("text"));
    // findWidget looks children up by this name.
    toggle->juce::Component::setName (e.getStringAttribute ("name"));
    if (e.hasAttribute ("focusedOutlineColor"))
        toggle->setColour (juce::TextEditor::focusedOutlineColourId,
                           juce::Colour (parseSkinColour (e.getStringAttribute ("focusedOutlineColor"))));
    if (e.hasAttribute ("buttonColor"))
        toggle->setColour (juce::TextButton::buttonColourId,
                           juce::Colour (parseSkinColour (e.getStringAttribute ("buttonColor"))));
    auto bounds = rectOf (e, "toggleRect");
    toggle->setBounds (bounds);
    // A zero width in the skin's rectangle means the width is measured from the text; position and
    // height still come from the bounds set just before.
    if (bounds.getWidth() == 0)
        toggle->changeWidthToFitText();
    if (radioGroup > 0)
        toggle->setRadioGroupId (radioGroup, juce::dontSendNotification);
    // The first state is set silently and before the listener is added, so building the panel does
    // not count as a click.
    toggle->setToggleState (on, juce::dontSendNotification);
    toggle->addListener (this);
    return toggle;
}

void ZQ3BackupDialog::buildFromSkin (const SkinManager* skin)
{
    // The base returns without a result when the skin is unusable, so the same conditions have to
    // be tested again here for this class's own section.
    cbBackupPanel::buildFromSkin (skin);
    if (skin == nullptr || !skin->isLoaded() || skin->getSkinXml() == nullptr)
        return;
    const auto* section = skin->getSection ("ZQ3BackupSkin");
    if (section == nullptr)
        return;

    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto& e = *w;
        const auto name = e.getStringAttribute ("name");
        // Accepts only divider1 to divider3: the length test keeps out a name like divider12, and
        // the digit range keeps the index within the array of three. For example, divider2 fills
        // dividers[1].
        if (name.startsWith ("divider") && name.length() == 8 && name.getLastCharacter() >= '1' &&
            name.getLastCharacter() <= '3')
        {
            // A text such as "20,130" gives the point 20, 130. A missing part reads as 0, because
            // StringArray answers an empty string for an index out of range.
            juce::StringArray xy;
            xy.addTokens (e.getStringAttribute ("point"), ",", "");
            dividers[(size_t)(name.getLastCharacter() - '1')] = {xy[0].getFloatValue(), xy[1].getFloatValue()};
        }
        else if (name == "BackUpAllToggle")
            replace (*this, backUpAllToggle, createToggle (e, modeRadioGroup, true));
        else if (name == "selectAllButton" || name == "deselectAllButton" || name == "invertSelectionButton")
        {
            // One branch serves all three buttons; the reference picks the member that is replaced
            // below.
            auto& slot = name == "selectAllButton"     ? selectAllButton
                         : name == "deselectAllButton" ? deselectAllButton
                                                       : invertButton;
            // The old button goes away in replace, so the panel stops listening to it first.
            if (slot != nullptr)
                slot->removeChangeListener (this);
            replace (*this, slot, createPaintedButtonFromSkin (skin, w, false));
            if (slot != nullptr)
            {
                slot->juce::Component::setName (name);
                slot->addChangeListener (this);
            }
        }
        else if (name == "PresetBankAllToggle")
            replace (*this, allBanksToggle, createToggle (e, 0, true));
        else if (name == "CabBank1Toggle")
            replace (*this, userCabBankToggle, createToggle (e, 0, true));
        else if (name == "SystemToggle")
            replace (*this, systemToggle, createToggle (e, 0, true));
        else if (name == "SystemDescription")
        {
            replace (*this, systemDescription,
                     std::make_unique<ORBMultiLineLabelComponent> (
                         skin, e.getIntAttribute ("positionX"), e.getIntAttribute ("positionY"),
                         e.getIntAttribute ("width"), e.getIntAttribute ("height"), name, e.getStringAttribute ("text"),
                         parseSkinColour (e.getStringAttribute ("backgroundColor")),
                         parseSkinColour (e.getStringAttribute ("fontColor")), juce::String()));
        }
        else if (name == "PresetToggle")
            replace (*this, onePresetToggle, createToggle (e, modeRadioGroup, false));
        else if (name == "PresetCurrentToggle")
            replace (*this, currentPresetToggle, createToggle (e, modeRadioGroup, false));
        else if (name == "UserCabToggle")
            replace (*this, oneCabToggle, createToggle (e, modeRadioGroup, false));
        else if (name == "PresetSpinControl" || name == "UserCabSlotSpin")
        {
            // Both spins are built alike but differ in their range. The preset spin runs from 0 to
            // the last location and shows locations as text, so its characters include letters;
            // the cab slot takes its limits and first value from the skin and uses digits only.
            const bool preset = name == "PresetSpinControl";
            auto& slot = preset ? presetSpin : userCabSlotSpin;
            if (slot != nullptr)
                slot->removeChangeListener (this);
            auto spin =
                preset
                    ? std::make_unique<ORBSpinControl> (skin, e.getIntAttribute ("width"), 0, presetLocationCount - 1,
                                                        0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234")
                    : std::make_unique<ORBSpinControl> (skin, e.getIntAttribute ("width"), e.getIntAttribute ("minVal"),
                                                        e.getIntAttribute ("maxVal"),
                                                        e.getIntAttribute ("initialValue"), "1234567890");
            spin->juce::Component::setName (name);
            spin->setBounds (rectOf (e, "spinControlRect"));
            // Starts inactive to match back up all, the mode that is ticked at first; setMode
            // activates the spin when its own mode is chosen.
            spin->setActive (false);
            replace (*this, slot, std::move (spin));
            slot->addChangeListener (this);
            if (preset)
            {
                // The listener is set before the value so that valueToText is already available to
                // turn the number into a location.
                slot->setListener (this);
                slot->setValue (0);
            }
        }
        else if (name == "UserCabBankCombo")
        {
            auto combo = std::make_unique<juce::ComboBox> (name);
            combo->setBounds (rectOf (e, "rect"));
            combo->setEditableText (false);
            combo->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFFFFFFFF));
            combo->setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
            combo->setColour (juce::ComboBox::textColourId, juce::Colour (0xFF000000));
            combo->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xFF000000));
            combo->setColour (juce::ComboBox::buttonColourId, juce::Colour (0xFFD3D3D3));
            // The item id matters: getOptions computes the cab number from id - 1, so USER with id
            // 1 adds nothing to the slot.
            combo->addItem ("USER", 1);
            combo->setSelectedId (1, juce::dontSendNotification);
            // Enabled by setMode only while one user cab is the chosen mode.
            combo->setEnabled (false);
            replace (*this, userCabBankCombo, std::move (combo));
        }
    }
}

// Searches direct children only and returns the first one with that name.
juce::Component* ZQ3BackupDialog::findWidget (const juce::String& name) const
{
    for (auto* child : getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

//==============================================================================
void ZQ3BackupDialog::setMode (bool all, bool onePreset, bool currentPreset, bool oneCab)
{
    // Each flag drives one mode toggle together with the controls that belong to it. The calls in
    // this class pass exactly one true; the toggles are set silently, so none of this comes back
    // through buttonClicked.
    tick (backUpAllToggle, all);
    // Disabling a row keeps its tick, so the earlier selection is back when the user returns to
    // back up all.
    if (allBanksToggle != nullptr)
        allBanksToggle->setEnabled (all);
    if (systemToggle != nullptr)
        systemToggle->setEnabled (all);

    // The cab bank stays clickable in every mode, but outside back up all none of it is written:
    // it is drawn as faint as the rows that are off.
    if (userCabBankToggle != nullptr)
        userCabBankToggle->setAlpha (all ? 1.0f : zq3BackupPanel::outsideBackupAlpha);

    tick (onePresetToggle, onePreset);
    if (presetSpin != nullptr)
        presetSpin->setActive (onePreset);
    tick (currentPresetToggle, currentPreset);
    tick (oneCabToggle, oneCab);
    if (userCabSlotSpin != nullptr)
        userCabSlotSpin->setActive (oneCab);
    if (userCabBankCombo != nullptr)
        userCabBankCombo->setEnabled (oneCab);

    // JUCE expects a component to be showing when it grabs the keyboard focus, and setMode may be
    // called before the panel is on screen.
    auto focus = [] (juce::Component* c)
    {
        if (c != nullptr && c->isShowing())
            c->grabKeyboardFocus();
    };
    // Focus follows the mode: the two modes that need a number put the cursor into their text box,
    // the others focus their toggle.
    if (all)
        focus (backUpAllToggle.get());
    else if (onePreset && presetSpin != nullptr)
        presetSpin->focusTextBox();
    else if (currentPreset)
        focus (currentPresetToggle.get());
    else if (oneCab && userCabSlotSpin != nullptr)
        userCabSlotSpin->focusTextBox();
}

// Changes the ticks only, silently; the callers choose the mode with setMode afterwards. A value
// other than 1 and -1 clears.
void ZQ3BackupDialog::setAllChildren (int value)
{
    for (auto* t : {allBanksToggle.get(), userCabBankToggle.get(), systemToggle.get()})
        if (t != nullptr)
            t->setToggleState (value == -1 ? !t->getToggleState() : value == 1, juce::dontSendNotification);
}

// Answers the raw tick, whatever the mode: 4 can be true while one preset is chosen. What will
// really be backed up comes from getOptions. An unknown index gives false.
bool ZQ3BackupDialog::getOptionState (int index) const
{
    switch (index)
    {
        case 0:
            return isTicked (backUpAllToggle);
        case 1:
            return isTicked (allBanksToggle);
        case 2:
            return isTicked (onePresetToggle);
        case 3:
            return isTicked (currentPresetToggle);
        case 4:
            return isTicked (userCabBankToggle);
        case 5:
            return isTicked (systemToggle);
        case 6:
            return isTicked (oneCabToggle);
        default:
            return false;
    }
}

// Only the chosen mode fills the options, so ticks left on the bank, cab and system rows count for
// nothing outside back up all. With no mode ticked, the options keep their defaults.
BackupOptions ZQ3BackupDialog::getOptions() const
{
    BackupOptions options;
    if (isTicked (backUpAllToggle))
    {
        options.allBanks = isTicked (allBanksToggle);
        options.system = isTicked (systemToggle);
        options.userCabBank = isTicked (userCabBankToggle);
    }
    else if (isTicked (onePresetToggle))
    {
        int index = 0;
        // The text is read, not the spin's value, just as onAccept does. An unreadable location
        // leaves onePreset false, and then no preset is queued.
        options.onePreset = presetSpin != nullptr && readLocation (presetSpin->getText(), index);
        if (options.onePreset)
            options.presetIndex = index;
    }
    else if (isTicked (currentPresetToggle))
    {
        options.currentPreset = true;
    }
    else if (isTicked (oneCabToggle))
    {
        options.oneCab = true;
        const int bankId = userCabBankCombo != nullptr ? userCabBankCombo->getSelectedId() : 1;
        const int slot = userCabSlotSpin != nullptr ? userCabSlotSpin->getValue() : 0;
        // Slots are added to a base of 256 per bank: USER has id 1, so slot 5 gives (1 - 1) * 256
        // + 5 = 5. ZQ3Device takes 1 off again and requests index 4.
        options.cabNumber = (bankId - 1) * 256 + slot;
    }
    return options;
}

// Returning false refuses the OK. Only the input of the ticked mode is checked, so a bad number in
// a spin that is not in use does not block the user.
bool ZQ3BackupDialog::onAccept()
{
    const auto options = getOptions();
    auto& ui = UiServices::get();
    // Back up all with none of its three parts ticked would queue nothing.
    if (isTicked (backUpAllToggle) && !options.system && !options.allBanks && !options.userCabBank)
    {
        ui.showMessage (UiServices::Icon::warning, backupWarningTitle,
                        "Please choose one or more options under \"Back up the ZQ3.\"", this);
        return false;
    }
    if (isTicked (onePresetToggle) && presetSpin != nullptr)
    {
        int index = -1;
        // The text must first read as a location, and only then is its number compared with the
        // spin's limits; `index` has no meaning when the read fails.
        if (!readLocation (presetSpin->getText(), index) || index < presetSpin->getMinimum() ||
            index > presetSpin->getMaximum())
        {
            ui.showMessage (UiServices::Icon::warning, backupWarningTitle,
                            juce::String::formatted ("Please enter a valid preset number between %d and %d",
                                                     presetSpin->getMinimum(), presetSpin->getMaximum()),
                            this);
            // Puts the user back into the field that has to be corrected.
            presetSpin->focusTextBox();
            return false;
        }
    }
    if (isTicked (oneCabToggle) && userCabSlotSpin != nullptr)
    {
        const int slot = userCabSlotSpin->getValue();
        // Both limits are themselves valid slots.
        if (slot < userCabSlotSpin->getMinimum() || slot > userCabSlotSpin->getMaximum())
        {
            ui.showMessage (UiServices::Icon::warning, backupWarningTitle,
                            juce::String::formatted ("Please enter a valid user cab number between %d and %d",
                                                     userCabSlotSpin->getMinimum(), userCabSlotSpin->getMaximum()));
            userCabSlotSpin->focusTextBox();
            return false;
        }
    }
    return true;
}

//==============================================================================
void ZQ3BackupDialog::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Each mode toggle leads to setMode with its own flag. Whatever else is clicked goes to the
    // base, which acts on OK and Cancel and ignores the bank, cab and system toggles; those need
    // no action, as their state is read later.
    if (button == backUpAllToggle.get())
        setMode (true, false, false, false);
    else if (button == onePresetToggle.get())
        setMode (false, true, false, false);
    else if (button == currentPresetToggle.get())
        setMode (false, false, true, false);
    else if (button == oneCabToggle.get())
        setMode (false, false, false, true);
    else
        cbBackupPanel::buttonClicked (button);
}

void ZQ3BackupDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    if (presetSpin != nullptr && source == presetSpin.get())
    {
        // Only this reason switches the mode, so that clicking a spin is enough to choose it.
        // Other changes of the spin leave the mode alone.
        if (presetSpin->getChangeReason() == ORBSpinControl::overlayClicked)
            setMode (false, true, false, false);
    }
    else if (userCabSlotSpin != nullptr && source == userCabSlotSpin.get())
    {
        if (userCabSlotSpin->getChangeReason() == ORBSpinControl::overlayClicked)
            setMode (false, false, false, true);
    }
    else if (selectAllButton != nullptr && source == static_cast<juce::ChangeBroadcaster*> (selectAllButton.get()))
    {
        // The ticks are changed first and back up all is chosen next, because the three rows only
        // count in that mode. The same holds for the two buttons below.
        setAllChildren (1);
        setMode (true, false, false, false);
    }
    else if (deselectAllButton != nullptr && source == static_cast<juce::ChangeBroadcaster*> (deselectAllButton.get()))
    {
        setAllChildren (0);
        setMode (true, false, false, false);
    }
    else if (invertButton != nullptr && source == static_cast<juce::ChangeBroadcaster*> (invertButton.get()))
    {
        setAllChildren (-1);
        setMode (true, false, false, false);
    }
}

void ZQ3BackupDialog::paint (juce::Graphics& g)
{
    // The ground fills the whole panel, so the dividers have to be drawn after it.
    paintGround (g);
    g.setColour (juce::Colour (0xFF000000));
    for (const auto& p : dividers)
    {
        const int x = static_cast<int> (p.x), y = static_cast<int> (p.y);
        // The line is inset by x on both sides: with x = 20 it starts at 20 and ends 20 before the
        // right edge. An x of half the width or more leaves no line to draw.
        if (x < panelWidth - x)
            g.fillRect (x, y, panelWidth - 2 * x, 1);
    }
}

// Only the preset spin shows locations; false tells any other control that there is no special
// text for its value.
bool ZQ3BackupDialog::valueToText (ORBSpinControl* control, int value, juce::String& text)
{
    return control != nullptr && control == presetSpin.get() && formatPresetLocation (value, text);
}

// The reverse of valueToText, again for the preset spin only. `value` is written only when the
// text could be read. The rule of exactly two characters is not applied here but in readLocation.
bool ZQ3BackupDialog::textToValue (ORBSpinControl* control, const juce::String& text, int& value)
{
    if (control == nullptr || control != presetSpin.get())
        return false;
    juce::uint16 index = 0;
    if (!parsePresetLocation (text, index))
        return false;
    value = index;
    return true;
}
