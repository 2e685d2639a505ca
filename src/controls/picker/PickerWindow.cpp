#include "PickerWindow.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/menus/ColoredMenuItem.h"
#include "controls/readouts/VekFxReadout.h"
#include "model/catalogues/ImageDepot.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/StringHelpers.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{

/** Holds a colour row at the menu's common size. */
class ColourRowHolder final : public juce::PopupMenu::CustomComponent
{
public:
    ColourRowHolder (std::unique_ptr<ColoredMenuItem> rowToHold, int w, int h)
        : row (std::move (rowToHold))
        , width (w)
        , height (h)
    {
        addAndMakeVisible (*row);
    }

    void getIdealSize (int& idealWidth, int& idealHeight) override
    {
        idealWidth = width;
        idealHeight = height;
    }

    void resized() override { row->setBounds (getLocalBounds()); }

private:
    std::unique_ptr<ColoredMenuItem> row;
    int width, height;
};
} // namespace

PickerWindow::PickerWindow (int width, int height, const juce::String& sectionName, ZQ3GlobalConfiguration* config,
                            const SkinManager* skin, const ImageDepot* depot)
    : configuration (config)
    , skinManager (skin)
    , imageDepot (depot)
{
    setBounds (0, 0, width, height);
    setUnscaledBounds (0, 0, width, height);
    buildFromSkin (sectionName);
    setInitialStates();
    setVisible (false);
}

PickerWindow::~PickerWindow()
{
    removeAllChangeListeners();
    if (list != nullptr)
        list->removeChangeListener (this);
    if (editSearch != nullptr)
        editSearch->removeChangeListener (this);
    if (dropdownBank != nullptr)
        dropdownBank->removeChangeListener (this);
    if (dropdownJump != nullptr)
        dropdownJump->removeChangeListener (this);
}

//==============================================================================
void PickerWindow::buildFromSkin (const juce::String& sectionName)
{
    const auto* root = skinManager != nullptr ? skinManager->getSkinXml() : nullptr;
    const auto* section = root != nullptr ? root->getChildByName (sectionName) : nullptr;
    if (section == nullptr)
        return;

    dialogBounds = parseSkinRectangle (section->getStringAttribute ("dlgBounds"));
    if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
        dialogBounds.setPosition (juce::roundToInt (getWidth() / 2.0 - dialogBounds.getWidth() / 2.0),
                                  juce::roundToInt (getHeight() / 2.0 - dialogBounds.getHeight() / 2.0));
    overlayColour = parseSkinColour (section->getStringAttribute ("overlayColor"));
    titleBarColour = parseSkinColour (section->getStringAttribute ("titleBarColor"));

    const auto origin = dialogBounds.getPosition();
    auto place = [this, origin] (juce::Component& c)
    {
        c.setBounds (c.getBounds() + origin);
        addAndMakeVisible (c);
    };
    auto deviceButton = [this] (const juce::XmlElement& w)
    {
        ZQ3RectTextBtnProps props;
        readZQ3RectTextBtnProps (skinManager, &w, props);
        std::unique_ptr<ZQ3RectTextBtn> b (createZQ3RectTextBtn (props, true));
        if (b != nullptr)
            b->addListener (this);
        return b;
    };
    auto skinButton = [this] (const juce::XmlElement& w)
    {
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
        return [&, takesFocus] (const juce::XmlElement& w)
        {
            auto b = skinButton (w);
            if (b == nullptr)
                return;
            if (!takesFocus)
                b->setWantsKeyboardFocus (false);
            place (*b);
            slot = std::move (b);
        };
    };
    auto footerButton = [&] (std::unique_ptr<ZQ3RectTextBtn>& slot)
    {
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
                 labelTitle->applyProps (props);
                 place (*labelTitle);
             }},
            {"btnCabLock",
             [&] (const juce::XmlElement& w)
             {
                 if ((btnCabLock = deviceButton (w)) != nullptr)
                 {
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
                 dropdownJump.reset (createZQ3DropDownCtrl (props));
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
                 dropdownBank.reset (createDropDownCtrl (props));
                 if (dropdownBank != nullptr)
                 {
                     dropdownBank->addChangeListener (this);
                     place (*dropdownBank);
                 }
             }},
            {"btnMultiSelection",
             [&] (const juce::XmlElement& w)
             {
                 if ((btnMultiSelection = skinButton (w)) != nullptr)
                 {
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
                 readFieldBoxProps (&w, searchFieldBox);
                 searchFieldBox.bounds = searchFieldBox.bounds + origin.toFloat();
                 hasFieldSearch = true;
             }},
            {"editSearch",
             [&] (const juce::XmlElement& w)
             {
                 VekFxReadoutProps props;
                 readVekFxReadoutProps (skinManager, &w, props);
                 editSearch.reset (createVekFxReadout (props));
                 if (editSearch != nullptr)
                 {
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

void PickerWindow::buildList (const juce::XmlElement& w, juce::Rectangle<int> bounds)
{
    listBounds = bounds;
    viewportColour = parseSkinColour (w.getStringAttribute ("viewportColor"));
    list =
        std::make_unique<OrbScrollableListCtrl> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    list->fillBackground = true;
    list->backgroundColour = viewportColour;
    // The column spacer is part of each cell's pitch: the list lays cells edge to edge.
    list->setCellSize (readSkinInt (w, "cellWidth") + readSkinInt (w, "columnWidthSpacer"),
                       readSkinInt (w, "cellHeight"));
    list->setScrollBarThickness (readSkinInt (w, "scrollBarThickness"));
    list->setLayoutMode (0, 1);

    auto font = [this] (const juce::String& attribute, const juce::XmlElement& e, float size)
    { return skinManager->getFont (e.getStringAttribute (attribute), size); };
    const auto numbersSize = juce::jlimit (0.1f, 10000.0f, readSkinFloat (w, "numbersFontSize", 12.0f));
    const auto namesSize = juce::jlimit (0.1f, 10000.0f, readSkinFloat (w, "namesFontSize", 12.0f));
    numbersColour = parseSkinColour (w.getStringAttribute ("numbersColor"));
    namesColour = parseSkinColour (w.getStringAttribute ("namesColor"));
    const auto numbers = font ("fontNumber", w, numbersSize);
    list->setNumbersFont (&numbers, numbersSize, numbersColour);
    const juce::Font names[4] = {font ("fontPresetName", w, namesSize), font ("fontBold", w, namesSize),
                                 font ("fontItalic", w, namesSize), font ("fontItalicBold", w, namesSize)};
    list->setNameFonts (&names[0], &names[1], &names[2], &names[3], namesSize, namesColour, 0);
    list->setCellColours (parseSkinColour (w.getStringAttribute ("mouseOverColor")),
                          parseSkinColour (w.getStringAttribute ("selectionColor")),
                          parseSkinColour (w.getStringAttribute ("overlappingColor")));

    const auto icon = w.getStringAttribute ("cellIcon");
    if (icon.isNotEmpty())
    {
        favouriteImage = skinManager->getImage (SkinManager::imageKey (icon));
        if (favouriteImage.isValid())
            list->setFavoriteImage (favouriteImage);
    }

    list->addChangeListener (this);
    addAndMakeVisible (*list);
}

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
    pinned = false;
    if (btnPushpin != nullptr)
        btnPushpin->setToggleState (false, juce::dontSendNotification);
    colourFilter = 0;
    setColourControlsVisible (false);
}

//==============================================================================
void PickerWindow::showList (juce::ChangeListener* listener, const std::vector<ScrollableListItem>& newItems,
                             const std::vector<PickerBank>& newBanks, int currentId, const juce::String& searchText)
{
    const bool ctrlHeld = juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
    // Only a picker on screen has a cursor to change.
    const bool onScreen = getPeer() != nullptr;
    if (onScreen)
        juce::MouseCursor::showWaitCursor();

    removeAllChangeListeners();
    if (listener != nullptr)
        addChangeListener (listener);
    clickGuard.uncover();
    closingOnClick = false;

    currentItemId = currentId & 0xFFFF;
    banks = newBanks;
    items = newItems;

    if (ctrlHeld)
        setPinned (true);

    setWantsKeyboardFocus (true);
    setVisible (true);

    setFilterMode (false, 0);
    fillBankDropDown (findBankOfItem (currentItemId));

    setSearchText (searchText);
    refreshList();

    focusList();
    if (list != nullptr)
        list->setMultiSelection (false);
    if (btnSave != nullptr)
        btnSave->setEnabled (false);

    openedAt = Clock::nowMs();
    if (onScreen)
        juce::MouseCursor::hideWaitCursor();
}

void PickerWindow::closePicker()
{
    if (!isVisible())
        return;

    clearItems();
    setSearchText ({});
    colourFilter = 0;
    applyFilter ({}, 0);

    removeAllChangeListeners();

    setPinned (false);
    setManageVisible (true);
    setRefreshVisible (true);
    setSaveMode (false);
    enablePushpin();
    hideQuickJump();
    setSortOptions (false, false);
    setCabLockVisible (false);
    setTitle (false, {});

    setWantsKeyboardFocus (false);
    setVisible (false);

    // The choice was made on the press: the second press of a double click is still to come
    // and must not reach what lies under the list. The toolkit counts presses this close
    // (in pixels) to the first as one multiple click; a press farther off is a new click.
    if (closingOnClick && list != nullptr)
        if (auto* parent = getParentComponent())
        {
            const auto& source = juce::Desktop::getInstance().getMainMouseSource();
            const int reach = source.isTouch() ? 25 : 8;
            const auto press = parent->getLocalPoint (nullptr, source.getLastMouseDownPosition().roundToInt());
            if (parent->getLocalArea (list.get(), list->getLocalBounds()).contains (press))
                clickGuard.cover (*parent, juce::Rectangle<int> (press.x - reach + 1, press.y - reach + 1,
                                                                 2 * reach - 1, 2 * reach - 1));
        }
    closingOnClick = false;
}

//==============================================================================
int PickerWindow::getResult (int& firstId) const
{
    const juce::ScopedLock sl (resultLock);
    firstId = chosenIds.isEmpty() ? 0 : chosenIds.getFirst();
    return resultCode;
}

int PickerWindow::getSelectedIds (juce::Array<int>& ids) const
{
    const juce::ScopedLock sl (resultLock);
    ids = chosenIds;
    return resultCode;
}

juce::String PickerWindow::getSearchText() const
{
    return editSearch != nullptr ? editSearch->getDisplayedText() : juce::String();
}

void PickerWindow::setSearchText (const juce::String& text)
{
    if (editSearch == nullptr)
        return;
    editSearch->cancelTextEntry();
    editSearch->setValueText (text.substring (0, searchMaxLength));
}

void PickerWindow::setResult (const juce::Array<int>& ids)
{
    if (btnCabLock != nullptr && btnCabLock->isVisible() && configuration != nullptr)
        configuration->cabLockPending = btnCabLock->getToggleState();
    {
        const juce::ScopedLock sl (resultLock);
        resultCode = resultChosen;
        chosenIds = ids;
    }
    sendChangeMessage();
}

void PickerWindow::setResultCode (int code)
{
    {
        const juce::ScopedLock sl (resultLock);
        resultCode = code;
        chosenIds.clear();
    }
    sendChangeMessage();
}

void PickerWindow::cancel() { setResultCode (resultClosed); }

//==============================================================================
void PickerWindow::setTitle (bool visible, const juce::String& text)
{
    if (labelTitle == nullptr)
        return;
    labelTitle->setText (text, juce::dontSendNotification);
    labelTitle->fitWidthToText();
    labelTitle->setVisible (visible);
}

void PickerWindow::setSaveMode (bool saveShown)
{
    if (btnSave != nullptr)
        btnSave->setVisible (saveShown);
    if (btnCancel != nullptr)
        btnCancel->setVisible (saveShown);
    if (list != nullptr)
        list->setReturnKeyEvent (saveShown ? OrbScrollableListCtrl::eventActivate : OrbScrollableListCtrl::eventClick);
}

void PickerWindow::setManageVisible (bool visible)
{
    if (btnManage != nullptr)
        btnManage->setVisible (visible);
}

void PickerWindow::setRefreshVisible (bool visible)
{
    if (btnRefresh != nullptr)
        btnRefresh->setVisible (visible);
}

void PickerWindow::hideQuickJump()
{
    if (dropdownJump != nullptr)
        dropdownJump->setVisible (false);
}

void PickerWindow::setCabLockVisible (bool visible)
{
    engagedByClick = false;
    engagedByShift = false;
    if (btnCabLock == nullptr)
        return;
    btnCabLock->setToggleState (false, juce::dontSendNotification);
    btnCabLock->setVisible (visible);
}

void PickerWindow::setSortOptions (bool visible, bool sorted)
{
    if (btnSortAlpha == nullptr)
        return;
    btnSortAlpha->setToggleState (visible && sorted, juce::dontSendNotification);
    btnSortAlpha->setEnabled (visible);
    btnSortAlpha->setVisible (visible);
}

void PickerWindow::enablePushpin()
{
    if (btnPushpin == nullptr)
        return;
    btnPushpin->setEnabled (true);
    btnPushpin->setVisible (true);
}

void PickerWindow::setPinned (bool shouldBePinned)
{
    pinned = shouldBePinned;
    if (btnPushpin != nullptr)
        btnPushpin->setToggleState (pinned, juce::dontSendNotification);
    if (list != nullptr)
        list->setArrowKeysSendEvent (pinned);
}

void PickerWindow::setListLayout (int mode, int count)
{
    if (list != nullptr)
        list->setLayoutMode (mode, juce::jmax (1, count));
}

void PickerWindow::enableMultiSelection()
{
    if (list != nullptr)
        list->setMultiSelection (true);
}

void PickerWindow::setControlsEnabled (bool enabled)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             list.get(), btnManage.get(), btnSave.get(), btnCancel.get(), dropdownBank.get(), editSearch.get(),
             btnSearchClear.get(), btnRefresh.get(), btnPushpin.get(), btnClose.get(), btnMultiSelection.get(),
             labelFilterColor.get(), dropdownJump.get()})
        if (c != nullptr)
            c->setEnabled (enabled);
}

void PickerWindow::focusSearch()
{
    if (editSearch == nullptr)
        return;
    if (editSearch->isShowing())
        editSearch->grabKeyboardFocus();
    editSearch->beginTextEntry();
}

void PickerWindow::focusList()
{
    if (list != nullptr && list->isShowing())
        list->grabKeyboardFocus();
}

void PickerWindow::syncCabLockWithShift()
{
    // Shift alone sends no key event to the picker: ask the system for the key's state.
    syncCabLockWithShift (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
}

void PickerWindow::syncCabLockWithShift (bool shiftDown)
{
    if (btnCabLock == nullptr || !btnCabLock->isVisible() || engagedByClick)
        return;
    if (shiftDown != engagedByShift)
    {
        engagedByShift = shiftDown;
        btnCabLock->setToggleState (engagedByShift, juce::dontSendNotification);
    }
}

void PickerWindow::setColourControlsVisible (bool visible)
{
    for (auto* b : {labelFilterColor.get(), btnMultiSelection.get()})
    {
        if (b != nullptr)
        {
            b->setEnabled (visible);
            b->setVisible (visible);
        }
    }
}

void PickerWindow::setFilterColourIndicator (juce::uint32 colour)
{
    if (labelFilterColor == nullptr)
        return;
    for (int state : {RectTextButton::stateNormal, RectTextButton::stateOver, RectTextButton::stateDown})
        if (labelFilterColor->setStateShapeColour (state, 0, colour))
            labelFilterColor->repaint();
}

//==============================================================================
void PickerWindow::commitSelection (int kind)
{
    // Unsigned difference: right across the counter's wrap.
    if (Clock::nowMs() - openedAt <= openingGuardMs)
        return;
    if (list == nullptr)
        return;

    if (kind == commitSave)
    {
        juce::Array<ScrollableListCell*> selected;
        list->getSelectedCells (selected);
        juce::Array<int> ids;
        for (auto* cell : selected)
            if (cell->isFilled())
                ids.add (cell->getId() & 0xFFFF);
        setResult (ids);
        return;
    }

    const bool saveShown = btnSave != nullptr && btnSave->isVisible();
    if ((kind == commitClick && saveShown) || (kind == commitActivation && !saveShown) ||
        (kind != commitClick && kind != commitActivation))
        return;

    auto* cell = list->getFirstSelectedCell();
    if (cell == nullptr || !cell->isFilled())
        return;

    currentItemId = cell->getId() & 0xFFFF;
    closingOnClick = kind == commitClick && !pinned;
    setResult ({currentItemId});
    list->selectCellById (cell->getId());
}

void PickerWindow::saveSelection()
{
    if (list != nullptr && list->getNumSelectedCells() > 0)
        commitSelection (commitSave);
    else
        UiServices::get().showMessageAsync (UiServices::Icon::none, Folders::applicationName,
                                            "You must select an item from the list.", this);
}

void PickerWindow::toggleMultiSelect()
{
    if (!colourMode || list == nullptr || btnPushpin == nullptr || btnMultiSelection == nullptr)
        return;
    const bool m = !btnMultiSelection->getToggleState();
    btnMultiSelection->setToggleState (m, juce::dontSendNotification);
    list->setMultiSelection (m);
    pinned = m;
    btnPushpin->setToggleState (m, juce::dontSendNotification);
    list->setArrowKeysSendEvent (m);
}

const juce::OwnedArray<ColourMenuEntry>* PickerWindow::colourEntries() const
{
    return imageDepot != nullptr ? &imageDepot->getColorFilterItems() : nullptr;
}

void PickerWindow::showColourFilterMenu()
{
    const auto* entries = colourEntries();
    if (entries == nullptr || entries->isEmpty())
        return;

    juce::PopupMenu menu;
    for (int i = 0; i < entries->size(); ++i)
    {
        const auto& e = *entries->getUnchecked (i);
        menu.addCustomItem (
            i + 1,
            std::make_unique<ColourRowHolder> (
                ColoredMenuItem::fromEntry (e, imageDepot->colorFilterMenuWidth, imageDepot->colorFilterMenuHeight),
                imageDepot->colorFilterMenuWidth, imageDepot->colorFilterMenuHeight),
            nullptr, e.name);
    }

    juce::Component::SafePointer<PickerWindow> safeThis (this);
    const int chosen = UiServices::get().showPopupMenu (menu, labelFilterColor.get());
    if (safeThis != nullptr && chosen >= 1 && chosen <= entries->size())
        chooseColourFilter (chosen - 1);
}

void PickerWindow::chooseColourFilter (int index)
{
    const auto* entries = colourEntries();
    if (entries == nullptr || !juce::isPositiveAndBelow (index, entries->size()))
        return;
    colourFilter = entries->getUnchecked (index)->colour.getARGB();
    setFilterColourIndicator (colourFilter);
    applyFilter (getSearchText(), colourFilter);
}

void PickerWindow::showAssignColourMenu()
{
    const auto* entries = colourEntries();
    if (!colourMode || entries == nullptr || entries->isEmpty())
        return;

    juce::PopupMenu sub;
    for (int i = 0; i < entries->size(); ++i)
    {
        const auto& e = *entries->getUnchecked (i);
        sub.addCustomItem (
            assignColourFirstId + i,
            ColoredMenuItem::fromEntry (e, imageDepot->colorFilterMenuWidth, imageDepot->colorFilterMenuHeight),
            nullptr, e.name);
    }
    juce::PopupMenu menu;
    menu.addSubMenu ("Assign Color", sub);

    juce::Component::SafePointer<PickerWindow> safeThis (this);
    const int chosen = UiServices::get().showPopupMenu (menu, nullptr);
    const int index = chosen - assignColourFirstId;
    if (safeThis != nullptr && juce::isPositiveAndBelow (index, entries->size()))
        assignColour (entries->getUnchecked (index)->colour.getARGB());
}

void PickerWindow::showDragDropInfo()
{
    UiServices::get().showMessageAsync (
        UiServices::Icon::info, Folders::applicationName,
        "Drag and Drop is supported through Manage Presets found in the Tools menu of this program.\n"
        "You can also switch to Manage Presets using the \"Manage\" button (below).",
        this);
}

void PickerWindow::exportListItems()
{
    auto folder = juce::File();
    if (configuration != nullptr && configuration->mruDirectory.isNotEmpty() &&
        juce::File::isAbsolutePath (configuration->mruDirectory))
        folder = juce::File (configuration->mruDirectory);
    if (!folder.isDirectory())
        folder = Folders::userDocuments();

    juce::Component::SafePointer<PickerWindow> safeThis (this);
    const auto target = UiServices::get().chooseFileToSave (
        "Export List Items", juce::File (folder.getFullPathName() + juce::File::getSeparatorString()), "*.txt");
    if (safeThis == nullptr || target == juce::File())
        return;

    juce::MemoryOutputStream text;
    for (const auto& item : items)
    {
        text << item.numberText.trim() << "," << item.nameText.trim() << "\n";
    }

    // Written beside the target and moved over it: an old file is replaced only by a whole one.
    juce::String error;
    if (!writeMemoryBlockToFile (error, target.getFullPathName(), text.getMemoryBlock()))
        UiServices::get().showMessage (
            UiServices::Icon::warning, "Export List Items",
            "The list could not be exported to \"" + target.getFullPathName() + "\".\n" + error, this);
}

//==============================================================================
void PickerWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (overlayColour));
    const auto dialog = dialogBounds.toFloat();
    g.setColour (juce::Colour (titleBarColour));
    g.fillRoundedRectangle (dialog, 6.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (dialog, 6.0f, 0.5f);
    g.setColour (juce::Colour (viewportColour));
    g.fillRect (listBounds);
    if (hasFieldSearch)
        paintFieldBox (g, searchFieldBox);
}

void PickerWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    const auto mods = e.mods;
    if (p.x >= dialogBounds.getX() && p.x < dialogBounds.getRight() && p.y >= dialogBounds.getY() &&
        p.y < dialogBounds.getY() + titleStripHeight && mods.isShiftDown() && mods.isCtrlDown() && mods.isAltDown())
        exportListItems();

    if (!dialogBounds.contains (p))
        setResultCode (resultClosed);
}

bool PickerWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        setResultCode (resultClosed);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::F3Key && editSearch != nullptr)
    {
        focusSearch();
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (false);
        return true;
    }
    return false;
}

void PickerWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == btnSearchClear.get())
    {
        setSearchText ({});
        applyFilter ({}, activeColourFilter());
    }
    else if (button == btnClose.get() || button == btnCancel.get())
    {
        setResultCode (resultClosed);
    }
    else if (button == btnRefresh.get())
    {
        setResultCode (resultRefresh);
    }
    else if (button == btnManage.get())
    {
        setResultCode (resultManage);
    }
    else if (button == btnPushpin.get())
    {
        setPinned (!btnPushpin->getToggleState());
        focusList();
    }
    else if (button == btnMultiSelection.get())
    {
        toggleMultiSelect();
    }
    else if (button == btnSortAlpha.get())
    {
        toggleSortByName();
    }
    else if (button == btnSave.get())
    {
        saveSelection();
    }
    else if (button == btnCabLock.get())
    {
        engagedByClick = btnCabLock->getToggleState();
    }
    else if (button == labelFilterColor.get())
    {
        showColourFilterMenu();
    }
}

void PickerWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (!isVisible() || source == nullptr)
        return;

    if (list != nullptr && source == list.get())
    {
        handleListMessage();
        return;
    }
    if (editSearch != nullptr && source == static_cast<juce::ChangeBroadcaster*> (editSearch.get()))
    {
        handleSearchMessage();
        return;
    }
    if (dropdownBank != nullptr && source == static_cast<juce::ChangeBroadcaster*> (dropdownBank.get()))
    {
        if (dropdownBank->getEventCode() == ORBEvent::valueChanged)
        {
            dropdownBank->setSelectedId (static_cast<juce::uint16> (dropdownBank->getSelectedId()));
            refreshList();
        }
    }
    focusList();
}

void PickerWindow::handleListMessage()
{
    if (list->getNumSelectedCells() > 0 && btnSave != nullptr)
        btnSave->setEnabled (true);

    juce::Component::SafePointer<PickerWindow> safeThis (this);
    switch (list->getEventCode())
    {
        case OrbScrollableListCtrl::eventClick:
            commitSelection (commitClick);
            break;
        case OrbScrollableListCtrl::eventActivate:
            commitSelection (commitActivation);
            break;
        case OrbScrollableListCtrl::eventFilesOnCell:
            showDragDropInfo();
            break;
        case OrbScrollableListCtrl::eventMenuRelease:
            showAssignColourMenu();
            break;
        default:
            break;
    }
    if (safeThis != nullptr)
        focusList();
}

void PickerWindow::handleSearchMessage()
{
    const int code = editSearch->getEventCode();
    if (code == ORBEvent::focus)
    {
        if (btnSearchClear != nullptr)
            btnSearchClear->setVisible (false);
        return;
    }

    // Typing has filtered already; the text the field keeps now decides (Escape puts back
    // the text it had before).
    if (code == ORBEvent::valueTyped || code == ORBEvent::textEntryClosed)
        applyFilter (getSearchText(), activeColourFilter());

    // Return with the current entry not among the matches leaves the first match chosen.
    if (code == ORBEvent::valueTyped && list != nullptr && list->getFirstSelectedCell() == nullptr &&
        list->getNumCells() > 0)
        if (auto* first = list->getCell (0); first != nullptr && first->isFilled())
            list->selectCellById (first->getId());

    if (btnSearchClear != nullptr)
        btnSearchClear->setVisible (true);
    focusList();
}

void PickerWindow::rescale (bool apply)
{
    rememberUnscaledBounds (getBounds());
    if (apply)
        setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
}
