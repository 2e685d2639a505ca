// PickerWindow: its window, controls and list built from the skin section.

#include "PickerWindow.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/texts/StringHelpers.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/CellListSkin.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

// Reads the window's section of the skin XML and builds from it the dialog area, the colours and a
// control for each widget name it knows. Small lambdas create the buttons, register this window as
// their listener and shift them from dialog to window coordinates. A control that the skin leaves
// out or that cannot be created has a null pointer, which is why the other methods test before
// use. The dialog position has to be settled first, since every widget is offset by it.
// setInitialStates is a separate step and affects just the controls that exist when it runs.
void PickerWindow::buildFromSkin (const juce::String& sectionName)
{
    const auto* root = skinManager != nullptr ? skinManager->getSkinXml() : nullptr;
    const auto* section = root != nullptr ? root->getChildByName (sectionName) : nullptr;
    // Without a skin or the named section the window is left as it was. Past this point
    // skinManager is known to be non-null, which buildList relies on.
    if (section == nullptr)
        return;

    dialogBounds = parseSkinRectangle (section->getStringAttribute ("dlgBounds"));
    // A position of 0, 0 stands for a centred dialog. In a window 1000 wide, a dialog 600 wide
    // gets x = 500 - 300 = 200. The size is kept.
    if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
        dialogBounds.setPosition (juce::roundToInt (getWidth() / 2.0 - dialogBounds.getWidth() / 2.0),
                                  juce::roundToInt (getHeight() / 2.0 - dialogBounds.getHeight() / 2.0));
    overlayColour = parseSkinColour (section->getStringAttribute ("overlayColor"));
    titleBarColour = parseSkinColour (section->getStringAttribute ("titleBarColor"));

    // Copied after the centring above; taken earlier, it would shift the widgets by the old
    // position.
    const auto origin = dialogBounds.getPosition();
    // Expects a component that already has its dialog-relative bounds, and must run once per
    // component, or the offset is added twice. addAndMakeVisible does not take ownership; the
    // window's smart pointers keep the controls alive.
    auto place = [this, origin] (juce::Component& c)
    {
        c.setBounds (c.getBounds() + origin);
        addAndMakeVisible (c);
    };
    // Returns null when the button could not be created, so callers check before they place it.
    auto deviceButton = [this] (const juce::XmlElement& w)
    {
        ZQ3RectTextBtnProps props;
        readZQ3RectTextBtnProps (skinManager, &w, props);
        auto b = createZQ3RectTextBtn (props, true);
        if (b != nullptr)
            b->addListener (this);
        return b;
    };
    auto skinButton = [this] (const juce::XmlElement& w)
    {
        // The factory's result is put under a smart pointer at once, so it is freed if it is not
        // stored in a member.
        std::unique_ptr<RectTextButton> b (createRectTextButtonFromSkin (skinManager, &w));
        if (b != nullptr)
        {
            const auto tip = w.getStringAttribute ("toolTip");
            if (tip.isNotEmpty())
                b->setTooltip (tip);
            b->addListener (this);
        }
        return b;
    };

    // The window's corner buttons keep their place in the tab order only for Close.
    auto cornerButton = [&] (std::unique_ptr<RectTextButton>& slot, bool takesFocus)
    {
        // takesFocus is copied because it ends when cornerButton returns. The other captures refer
        // to members or to locals of buildFromSkin, so the returned builder must run before
        // buildFromSkin ends.
        return [&, takesFocus] (const juce::XmlElement& w)
        {
            auto b = skinButton (w);
            if (b == nullptr)
                return;
            if (!takesFocus)
                b->setWantsKeyboardFocus (false);
            // Placed before the move, after which b is empty.
            place (*b);
            slot = std::move (b);
        };
    };
    auto footerButton = [&] (std::unique_ptr<ZQ3RectTextBtn>& slot)
    {
        // The same pattern as cornerButton for the other button type; slot refers to the member
        // that will own the button.
        return [&] (const juce::XmlElement& w)
        {
            auto b = deviceButton (w);
            if (b == nullptr)
                return;
            // The picker flips Sort by Name itself.
            b->setClickingTogglesState (false);
            place (*b);
            slot = std::move (b);
        };
    };

    // Pairs each widget name with the code that builds it. ctrlList adds the origin itself,
    // because buildList takes window coordinates and does not go through place.
    readNamedWidgets (
        *section,
        {
            {"ctrlList", [&] (const juce::XmlElement& w) { buildList (w, readSkinBounds (w) + origin); }},
            {"labelTitle",
             [&] (const juce::XmlElement& w)
             {
                 LabelProps props;
                 readLabelProps (skinManager, &w, props);
                 labelTitle = std::make_unique<ORBLabelComponent>();
                 // The properties are applied before place, which shifts the bounds the label has
                 // at that moment.
                 labelTitle->applyProps (props);
                 place (*labelTitle);
             }},
            {"btnCabLock",
             [&] (const juce::XmlElement& w)
             {
                 if ((btnCabLock = deviceButton (w)) != nullptr)
                 {
                     // Unlike the footer buttons, this one flips its own state on a click, and
                     // buttonClicked reads the result into engagedByClick.
                     btnCabLock->setClickingTogglesState (true);
                     btnCabLock->setWantsKeyboardFocus (false);
                     place (*btnCabLock);
                 }
             }},
            {"dropdownJump",
             [&] (const juce::XmlElement& w)
             {
                 ZQ3DropDownCtrlProps props;
                 readZQ3DropDownCtrlProps (skinManager, &w, props);
                 dropdownJump = createZQ3DropDownCtrl (props);
                 if (dropdownJump != nullptr)
                 {
                     dropdownJump->addChangeListener (this);
                     place (*dropdownJump);
                 }
             }},
            {"dropdownBank",
             [&] (const juce::XmlElement& w)
             {
                 DropDownCtrlProps props;
                 readDropDownCtrlProps (skinManager, &w, props);
                 dropdownBank = createDropDownCtrl (props);
                 if (dropdownBank != nullptr)
                 {
                     // Registers for the messages through which changeListenerCallback filters the
                     // list again when another bank is chosen.
                     dropdownBank->addChangeListener (this);
                     place (*dropdownBank);
                 }
             }},
            {"btnMultiSelection",
             [&] (const juce::XmlElement& w)
             {
                 if ((btnMultiSelection = skinButton (w)) != nullptr)
                 {
                     // Replaces any tooltip skinButton took from the skin. The bullets go through
                     // fromUTF8 because juce::String expects a plain char literal to be ASCII.
                     btnMultiSelection->setTooltip (
                         juce::String ("MULTI-SELECT MODE\n") +
                         "Toggle to enable multiple selections for the purpose of assigning colors.\n\n" +
                         juce::String::fromUTF8 ("\xe2\x80\xa2") +
                         " Click to select, shift-click to select a range.\n\n" +
                         juce::String::fromUTF8 ("\xe2\x80\xa2") +
                         " Hold Command (Mac) or Control (Win) to select non-adjacent entries.\n\n" +
                         juce::String::fromUTF8 ("\xe2\x80\xa2") +
                         " Right-click (or Ctrl-click on Mac) any selected item to assign a color to all.");
                     place (*btnMultiSelection);
                 }
             }},
            {"labelFilterColor",
             [&] (const juce::XmlElement& w)
             {
                 if ((labelFilterColor = skinButton (w)) != nullptr)
                     place (*labelFilterColor);
             }},
            {"fieldSearch",
             [&] (const juce::XmlElement& w)
             {
                 // The search field's box is kept as properties, not as a component, so place
                 // cannot move it and the origin is added here by hand.
                 readFieldBoxProps (&w, searchFieldBox);
                 searchFieldBox.bounds = searchFieldBox.bounds + origin.toFloat();
                 hasFieldSearch = true;
             }},
            {"editSearch",
             [&] (const juce::XmlElement& w)
             {
                 VekFxReadoutProps props;
                 readVekFxReadoutProps (skinManager, &w, props);
                 editSearch = createVekFxReadout (props);
                 if (editSearch != nullptr)
                 {
                     // The typing callback below cuts its text to the same searchMaxLength, so
                     // filtering during typing follows the same limit as the field.
                     editSearch->setInputRestrictions (searchMaxLength, printableAscii());
                     editSearch->addChangeListener (this);
                     // The list follows the typing; Return still takes the focus to the matches.
                     editSearch->onTyping = [this] (const juce::String& typed)
                     { applyFilter (typed.substring (0, searchMaxLength), activeColourFilter()); };
                     place (*editSearch);
                 }
             }},
            {"btnSearchClear",
             [&] (const juce::XmlElement& w)
             {
                 // The window is passed to the factory here instead of through addListener, and
                 // buttonClicked handles the click.
                 btnSearchClear = createDrawableButtonFromSkin (skinManager, &w, "btnSearchClear", this, false);
                 if (btnSearchClear != nullptr)
                     place (*btnSearchClear);
             }},
            {"btnRefresh", cornerButton (btnRefresh, false)},
            {"btnPushpin", cornerButton (btnPushpin, false)},
            {"btnClose", cornerButton (btnClose, true)},
            {"btnSortAlpha", footerButton (btnSortAlpha)},
            {"btnSave", footerButton (btnSave)},
            {"btnCancel", footerButton (btnCancel)},
            {"btnManage", footerButton (btnManage)},
        });
}

// Creates the list from its skin element. bounds must already be in window coordinates, and
// skinManager must not be null, as it is dereferenced without a test.
void PickerWindow::buildList (const juce::XmlElement& w, juce::Rectangle<int> bounds)
{
    listBounds = bounds;
    viewportColour = parseSkinColour (w.getStringAttribute ("viewportColor"));
    // The list receives its final bounds on construction; sending it through place would add the
    // dialog's origin a second time.
    list =
        std::make_unique<OrbScrollableListCtrl> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    list->fillBackground = true;
    list->backgroundColour = viewportColour;
    list->setScrollBarThickness (readSkinInt (w, "scrollBarThickness"));
    list->setLayoutMode (0, 1);

    // The look is read once: its number and name colours are kept in the window, and the whole is
    // applied to the list.
    const auto look = CellListSkin::read (*skinManager, w, 12.0f);
    numbersColour = look.numbersColour;
    namesColour = look.namesColour;
    look.applyTo (*list);

    const auto icon = w.getStringAttribute ("cellIcon");
    // The icon is optional. An image that does not load is not passed on, so the list keeps
    // whatever it has by default.
    if (icon.isNotEmpty())
    {
        favouriteImage = skinManager->getImage (SkinManager::imageKey (icon));
        if (favouriteImage.isValid())
            list->setFavoriteImage (favouriteImage);
    }

    // From here on the list's clicks and other events reach changeListenerCallback, which passes
    // them to handleListMessage.
    list->addChangeListener (this);
    addAndMakeVisible (*list);
}

// Puts the built controls in their starting state, so it belongs after buildFromSkin: a control
// created later would miss these settings.
void PickerWindow::setInitialStates()
{
    setManageVisible (true);
    setRefreshVisible (true);
    enablePushpin();
    setSaveMode (false);
    hideQuickJump();
    setSortOptions (false, false);
    setCabLockVisible (false);
    setTitle (false, {});
    // The flag and the button are reset together so that they agree. No notification is sent, as
    // this is not a click.
    pinned = false;
    if (btnPushpin != nullptr)
        btnPushpin->setToggleState (false, juce::dontSendNotification);
    // 0 means no colour filter. The colour controls stay hidden until setFilterMode turns colour
    // mode on.
    colourFilter = 0;
    setColourControlsVisible (false);
}
