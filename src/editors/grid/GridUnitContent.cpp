/*
 * Builds the preset's block cells with the Input and Output buttons around them, keeps at most one
 * selected, and turns clicks, keys, drops and the context menu into selections, commands and
 * placements. Cells and buttons share one radio group, and their toggle states are the only record
 * of the selection: getSelectedSlot reads them back as a column. A notified selection comes round
 * through buttonClicked to showSelectionInEditor, which decides what the editor area shows.
 * Selections that must wait are stored as pending and carried out at the end of the next paint.
 */
#include "GridUnitContent.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/menus/MenuItemDefinition.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

// The grid's parts, selection, skin and the user's gestures. Following the device is in
// GridUnitContentDevice.cpp.

const juce::Rectangle<int>& GridUnitContent::normalBounds()
{
    static const juce::Rectangle<int> bounds (985, 62, 535, 428);
    return bounds;
}

const juce::Point<int>& GridUnitContent::expertPosition()
{
    static const juce::Point<int> position (14, 250);
    return position;
}

GridUnitContent::GridUnitContent (const PanelContext& context, ScreenHost& host)
    : ZQ3ComponentComm (context.comm)
    , screen (host)
    , skin (&context.skin)
    , imageDepot (&context.imageDepot)
    , deviceManager (&context.deviceManager)
    , commandManager (&context.commandManager)
{
    // The bounds come before readSkin, which falls back on the grid's own width and height when
    // the skin gives the field box no size.
    setBounds (normalBounds());
    setUnscaledBounds (normalBounds().getX(), normalBounds().getY(), normalBounds().getWidth(),
                       normalBounds().getHeight());
    setWantsKeyboardFocus (true);
    readSkin();
    createCells();
    getChangeCounters().addId (ID_PATCHCTRL);
    getChangeCounters().addId (1);
    routingRequest.duration = static_cast<juce::int32> (routingHoldMs);
}

GridUnitContent::~GridUnitContent()
{
    // The cells are members and outlive this body, so each is cut off from its three ways of
    // calling back before the grid is taken apart.
    for (auto& cell : cells)
        if (cell != nullptr)
        {
            cell->removeListener (this);
            cell->removeMouseListener (this);
            cell->setListener (nullptr);
        }
}

//==============================================================================
void GridUnitContent::readSkin()
{
    // Without the section the grid has no Input or Output button, which is why code that uses the
    // buttons tests them for null.
    const auto* section = skin != nullptr ? skin->getSection (skinSection) : nullptr;
    if (section == nullptr)
        return;

    // Only the first set of cursors counts.
    if (const auto* cursors = section->getChildByName ("MouseCursors"))
        readCursors (*cursors);

    // Makes the reader for one button element. The returned lambda refers to the member that owns
    // the button, not to the parameter, so it stays valid after blockButton returns; the title
    // must live as long, as a string literal does.
    const auto blockButton = [this] (std::unique_ptr<RectTextButton>& button, const char* title)
    {
        return [this, &button, title] (const juce::XmlElement& element)
        {
            if (button != nullptr)
                removeChildComponent (button.get());
            button = createRectTextButtonFromSkin (skin, &element);
            if (button == nullptr)
                return;
            button->setComponentID (title);
            button->juce::Component::setName (title);
            button->setClickingTogglesState (true);
            // JUCE keeps a radio group exclusive among siblings. The cells are children of the
            // grid with the same group id, so switching on Input switches off the selected cell,
            // and the other way round.
            button->setRadioGroupId (radioGroup);
            button->setTriggeredOnMouseDown (true);
            button->addListener (this);
            addAndMakeVisible (*button);
        };
    };

    readNamedWidgets (*section,
                      {
                          {"fieldGrid",
                           [this] (const juce::XmlElement& element)
                           {
                               readFieldBoxProps (&element, gridBox);
                               // A width or height of zero or less stands for the whole grid: with
                               // the bounds from the constructor, 0 by 0 becomes 535 by 428.
                               // mouseDown uses this box to tell which clicks clear the selection.
                               if (gridBox.bounds.getWidth() <= 0.0f)
                                   gridBox.bounds.setWidth ((float)getWidth());
                               if (gridBox.bounds.getHeight() <= 0.0f)
                                   gridBox.bounds.setHeight ((float)getHeight());
                           }},
                          {"labelEffects",
                           [this] (const juce::XmlElement& element)
                           {
                               LabelProps props;
                               readLabelProps (skin, &element, props);
                               label = createLabel (props);
                               if (label != nullptr)
                                   addAndMakeVisible (*label);
                           }},
                          {"btnInput", blockButton (inputButton, "Input Block")},
                          {"btnOutput", blockButton (outputButton, "Output Block")},
                      });
}

void GridUnitContent::readCursors (const juce::XmlElement& cursors)
{
    if (imageDepot == nullptr || skin == nullptr)
        return;
    for (auto* entry : cursors.getChildWithTagNameIterator ("Cursor"))
    {
        const auto name = entry->getStringAttribute ("name");
        int slot = -1;
        if (name == "Move")
            slot = 0;
        else if (name == "Swap")
            slot = 1;
        else if (name == "Copy")
            slot = 2;
        else if (name == "NotAllowed")
            slot = 3;
        if (slot < 0)
            continue;
        const auto image = skin->getImage (SkinManager::imageKey (entry->getStringAttribute ("image")));
        if (!image.isValid())
            continue;
        imageDepot->cursors[slot] =
            juce::MouseCursor (image, entry->getIntAttribute ("hotSpotX", 0), entry->getIntAttribute ("hotSpotY", 0));
    }
}

void GridUnitContent::createCells()
{
    const auto& g = GridGeometry::withoutRouting();
    for (int i = 0; i < numCells; ++i)
    {
        auto cell = std::make_unique<ZQ3BlockComponent> (
            0, i, juce::Rectangle<int> (g.firstCellX, g.rowY, g.cellWidth, g.cellHeight), imageDepot);
        cell->setClickingTogglesState (true);
        cell->setRadioGroupId (radioGroup);
        cell->setTriggeredOnMouseDown (true);
        // Three registrations with different uses: addListener brings buttonClicked,
        // addMouseListener brings the mouse events of the cell and its children to the grid's own
        // mouse methods, and setListener brings the drag, drop, hover and menu calls.
        cell->addListener (this);
        cell->addMouseListener (this, true);
        cell->setListener (this);
        cell->setDragDescription (ZQ3BlockComponent::gridBlockDescription);
        cell->addAcceptedDragDescription (ZQ3BlockComponent::gridBlockDescription);
        cell->addAcceptedDragDescription (ZQ3BlockComponent::quickBlockDescription);
        // Cells beyond the slots start hidden. refreshCells shows the last cell once the routing
        // position has a place in the chain.
        cell->setVisible (i < numSlots);
        addChildComponent (*cell);
        cells[(size_t)i] = std::move (cell);
    }
    layoutCells (true);
}

ZQ3BlockComponent* GridUnitContent::getCell (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numCells) ? cells[(size_t)index].get() : nullptr;
}

bool GridUnitContent::isCell (const juce::Component* component) const noexcept
{
    for (const auto& cell : cells)
        if (cell != nullptr && (component == cell.get() || cell->isParentOf (component)))
            return true;
    return false;
}

//==============================================================================
void GridUnitContent::setExpertMode (bool on)
{
    expertMode = on;
    const auto position = on ? expertPosition() : normalBounds().getPosition();
    setTopLeftPosition (position);
    setUnscaledBounds (position.x, position.y, getWidth(), getHeight());
    rescale (true);
}

void GridUnitContent::rescale (bool apply)
{
    // Expert mode shrinks the grid on top of the general scale: with a scale of 1.5 the factor is
    // 1.5 * 0.58 = 0.87.
    applyScaleTo (*this, apply, getScale() * (expertMode ? expertScale : 1.0));
}

//==============================================================================
bool GridUnitContent::getSelectedSlot (int& column) const
{
    // The result is the cell's grid column, not its index. With the routing cell at index 2 the
    // cells carry columns 0, 1, -3, 2 and 3, so the last cell stands for slot 3. Input gives -1
    // and Output -2; with nothing selected the caller's column keeps its value.
    for (const auto& cell : cells)
        if (cell != nullptr && cell->getToggleState())
        {
            column = cell->getGridColumn();
            return true;
        }
    if (inputButton != nullptr && inputButton->getToggleState())
    {
        column = inputColumn;
        return true;
    }
    if (outputButton != nullptr && outputButton->getToggleState())
    {
        column = outputColumn;
        return true;
    }
    return false;
}

// Returns 0 both for an empty slot and for a column that no visible cell carries. Hidden cells are
// skipped because, without routing, the last cell still holds a column, one past the last slot.
juce::uint16 GridUnitContent::getBlockIdAtColumn (int column) const
{
    if (column == inputColumn)
        return ID_INPUT1;
    if (column == outputColumn)
        return ID_OUTPUT1;
    if (column == routingColumn)
        return ID_4CM;
    for (const auto& cell : cells)
        if (cell != nullptr && cell->isVisible() && cell->getGridColumn() == column)
            return cell->getBlockId();
    return 0;
}

juce::uint16 GridUnitContent::getSelectedBlockId() const
{
    int column = 0;
    return getSelectedSlot (column) ? getBlockIdAtColumn (column) : 0;
}

void GridUnitContent::selectColumn (int column, bool notify)
{
    const auto notification = notify ? juce::sendNotificationSync : juce::dontSendNotification;
    if (column == inputColumn || column == outputColumn)
    {
        if (auto* button = column == inputColumn ? inputButton.get() : outputButton.get())
            button->setToggleState (true, notification);
        return;
    }
    if (column < 0 || column >= numCells)
        return;
    for (auto& cell : cells)
        if (cell != nullptr && cell->isVisible() && cell->getGridColumn() == column)
        {
            // JUCE sends nothing when the toggle state stays the same. Switching a selected cell
            // off silently first makes selecting it again a change, so that with notify set
            // buttonClicked runs and the editor is brought up to date.
            if (cell->getToggleState())
                cell->setToggleState (false, juce::dontSendNotification);
            cell->setToggleState (true, notification);
            return;
        }
}

bool GridUnitContent::selectBlock (juce::uint16 blockId)
{
    if (blockId == ID_INPUT1)
    {
        selectColumn (inputColumn, true);
        return true;
    }
    if (blockId == ID_OUTPUT1)
    {
        selectColumn (outputColumn, true);
        return true;
    }
    // Empty slots hold block id 0, so 0 is excluded; otherwise asking for it would select the
    // first empty slot.
    for (const auto& cell : cells)
        if (cell != nullptr && cell->isVisible() && cell->getBlockId() == blockId && blockId != 0)
        {
            selectColumn (cell->getGridColumn(), true);
            return true;
        }
    return false;
}

void GridUnitContent::reselect (juce::uint16 blockId, int column)
{
    if (blockId == 0 || !selectBlock (blockId))
        selectColumn (column, true);
}

void GridUnitContent::deselectAllCells()
{
    for (auto& cell : cells)
        if (cell != nullptr)
            cell->setToggleState (false, juce::dontSendNotification);
    if (inputButton != nullptr)
        inputButton->setToggleState (false, juce::dontSendNotification);
    if (outputButton != nullptr)
        outputButton->setToggleState (false, juce::dontSendNotification);
}

void GridUnitContent::clearSelection()
{
    deselectAllCells();
    screen.hideQuickBuildAndScenePanels();
    screen.showBlockInEditor (0);
}

void GridUnitContent::setCellsEnabled (bool enabled)
{
    for (auto& cell : cells)
        if (cell != nullptr)
            cell->setEnabled (enabled);
}

void GridUnitContent::setPendingColumnSelection (int column)
{
    // One pending selection is kept at a time: this and setPendingBlockSelection each drop the
    // other's, and a later call overwrites an earlier one.
    pendingColumnSet = true;
    pendingColumn = column;
    pendingBlockSet = false;
}

void GridUnitContent::setPendingBlockSelection (juce::uint16 blockId)
{
    pendingBlockSet = true;
    pendingBlock = blockId;
    pendingColumnSet = false;
}

void GridUnitContent::applyPendingSelection()
{
    // The flag goes down before the selection is made, because a notified selection calls out
    // synchronously and may store a new pending one, which must not be wiped afterwards.
    if (pendingColumnSet)
    {
        pendingColumnSet = false;
        selectColumn (pendingColumn, true);
    }
    else if (pendingBlockSet)
    {
        pendingBlockSet = false;
        selectBlock (pendingBlock);
    }
}

// Decides by the selected cell: the routing cell opens the routing options, a block is shown in
// the editor unless quick build is active, and an empty slot opens quick build unless that is
// already visible. With the scene manager showing or nothing selected it does nothing.
void GridUnitContent::showSelectionInEditor()
{
    if (screen.isSceneManagerVisible())
        return;
    const bool quickBuildVisible = screen.isQuickBuildVisible();
    const bool quickBuildActive = screen.isQuickBuildActive();

    int column = 0;
    if (!getSelectedSlot (column))
        return;
    if (column == routingColumn)
    {
        screen.invokeCommand (CommandIds::routingOptions);
        return;
    }

    const auto blockId = getBlockIdAtColumn (column);
    if (blockId == ID_4CM)
    {
        screen.invokeCommand (CommandIds::routingOptions);
    }
    else if (blockId != 0)
    {
        if (quickBuildActive)
            return;
        screen.hideQuickBuildAndScenePanels();
        screen.showBlockInEditor (blockId);
    }
    else if (!quickBuildVisible)
    {
        screen.invokeCommand (CommandIds::showQuickBuild);
    }
}

//==============================================================================
void GridUnitContent::selectBlock (juce::uint16 blockId, bool later)
{
    if (later)
        setPendingBlockSelection (blockId);
    else
        selectBlock (blockId);
}

void GridUnitContent::selectSlot (int, int column, bool later)
{
    // The two cases differ: the immediate one is silent and leaves the editor alone, while the
    // deferred one notifies when it is applied.
    if (later)
        setPendingColumnSelection (column);
    else
        selectColumn (column, false);
}

void GridUnitContent::blockDropped (int, int column, juce::uint16 draggedBlockId, bool)
{
    // placeBlockInSelectedSlot works on the selection, so the target is selected first, silently,
    // as the slot still holds its old content. The placing leaves a pending selection that
    // notifies later.
    selectColumn (column, false);
    placeBlockInSelectedSlot (draggedBlockId);
}

void GridUnitContent::cellContextMenu (ZQ3BlockComponent* cell)
{
    if (cell == nullptr || !isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled()) ||
        cell->getBlockId() == ID_4CM)
        return;

    auto menu = createPopupMenuFromTable (screen.getMenuTable (ScreenHost::Menu::blockContext), commandManager);
    if (menu == nullptr)
        menu = std::make_unique<juce::PopupMenu>();
    if (auto library = screen.createLibraryMenu (getSelectedBlockId()))
    {
        menu->addSeparator();
        menu->addSubMenu ("Library", *library);
    }
    menu->addSeparator();
    screen.addInsertMenuItems (*menu, getSelectedBlockId());

    // The tick goes on inside the menu's modal loop and may take the grid away, or change
    // the selected slot or its block (another preset, a definitions read): an insert chosen
    // from the menu goes to the selected slot, so only to the one the menu opened on.
    int columnBefore = -1;
    // With nothing selected the column stays at its starting value, -1, which is also the Input
    // column. Comparing the returned bool as well keeps these two cases apart.
    const bool selectedBefore = getSelectedSlot (columnBefore);
    const auto blockBefore = getSelectedBlockId();
    const ModalGuard guard (*this,
                            [this, selectedBefore, columnBefore, blockBefore]
                            {
                                int column = -1;
                                return getSelectedSlot (column) == selectedBefore && column == columnBefore &&
                                       getSelectedBlockId() == blockBefore;
                            });
    const auto result = UiServices::get().showPopupMenu (*menu, cell);
    if (!guard.survived())
        return;
    // The menu result packs two numbers: the command id in the low 16 bits and its argument in the
    // high 16. (37 << 16) | insertBlock, for instance, calls invokeInsertBlock with 37.
    if ((result & 0xFFFF) == CommandIds::insertBlock)
        screen.invokeInsertBlock ((result >> 16) & 0xFFFF);
    else if ((result & 0xFFFF) == CommandIds::libraryInsert)
        screen.invokeLibraryInsert ((result >> 16) & 0xFFFF);
}

//==============================================================================
void GridUnitContent::paint (juce::Graphics& g)
{
    paintFieldBox (g, gridBox);
    paintLinks (g);
}

void GridUnitContent::paintLinks (juce::Graphics& g)
{
    // The lines are worked out from the cells' bounds, so the parts are put in place before these
    // are read.
    layoutCells (false);

    const auto stacked = GridLayout::cellFlags (routingPosition, parallel);
    std::array<juce::Rectangle<int>, numCells> bounds;
    std::array<bool, numCells> visible{};
    for (int i = 0; i < numCells; ++i)
        if (cells[(size_t)i] != nullptr)
        {
            bounds[(size_t)i] = cells[(size_t)i]->getBounds();
            visible[(size_t)i] = cells[(size_t)i]->isVisible();
        }

    g.setColour (juce::Colour (GridLayout::lineColour));
    for (const auto& line : GridLayout::signalLines (
             geometry(), bounds, visible, stacked,
             inputButton != nullptr ? inputButton->getBounds() : juce::Rectangle<int>(),
             outputButton != nullptr ? outputButton->getBounds() : juce::Rectangle<int>(), getWidth()))
        g.fillRect (line);

    // Whichever paint comes next carries out the pending selection, not only one caused by a
    // device answer. It stands last because its synchronous notification can reach the editor and
    // its panels.
    applyPendingSelection();
}

void GridUnitContent::mouseDown (const juce::MouseEvent& event)
{
    // The grid also listens to its cells, so their presses arrive here too; only a press on the
    // grid's own background inside the field box may clear the selection.
    if (isCell (event.eventComponent) || event.eventComponent != this)
        return;
    if (!gridBox.bounds.contains (event.position) || expertMode)
        return;
    if (screen.isSceneManagerVisible())
        return;
    clearSelection();
}

void GridUnitContent::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isCell (event.eventComponent))
        screen.invokeCommand (CommandIds::bypassEngage);
}

bool GridUnitContent::keyPressed (const juce::KeyPress& key)
{
    if (screen.isModalPanelShowing() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // Block type 0 empties the slot. Without an FX slot selected the result is false and the key
    // travels on to the parent.
    if (key == juce::KeyPress::backspaceKey || key == juce::KeyPress::deleteKey)
        return placeBlockInSelectedSlot (0);
    if (key == juce::KeyPress::escapeKey)
    {
        if (expertMode)
            return false;
        clearSelection();
        return true;
    }
    return false;
}

void GridUnitContent::buttonClicked (juce::Button* button)
{
    if (isCell (button) || button == inputButton.get() || button == outputButton.get())
        showSelectionInEditor();
}
