/*
 * Reads the device manager's picture of the preset once per update, compares it with the one
 * before, and brings cells, places, signal lines and editor into step when something differs. The
 * routing position takes a separate way: it is requested from the update cycle and arrives later
 * in onParameterValue. Both ways end in refreshCells, layoutCells and repaint. Notices from
 * running jobs switch the cells off and on, while placements and block moves are sent out without
 * changing the cells, which follow when a later update reads the new state.
 */
#include "GridUnitContent.h"

#include "controls/buttons/RectTextButton.h"
#include "device/jobs/DeviceJobs.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"

#include <algorithm>

// The grid following the device: the update cycle, the cells' contents and places, the
// job notices, and what the grid sends (placements, link types, block moves).

namespace
{
// Device manager notices: the start of a job that disables the cells, and the ends that
// enable them again.
constexpr DeviceNotification disablingStarts[] = {
    notifyQueryVersionStarted, notifyInitializationStarted, notifyLibraryLoadStarted, notifyCabinetNamesStarted,
    notifyChangePresetStarted, notifyRevertPresetStarted,   notifyClearPresetStarted, notifySavePresetStarted,
    notifySnapshotStarted,     notifyExportToSysexStarted,  notifyPresetDataStarted,  notifyExportToTemplatesStarted,
    notifyPastePresetStarted,  notifyChangeSceneStarted,    notifySwapScenesStarted,  notifySetChannelStarted,
    notifyBlockMoveStarted,    notifyResetChannelStarted,   notifyBlockPasteStarted};
// Two notices are treated apart in handleDeviceNotification: the start of the definitions read and
// the end of a block move do more than switch the cells, so they are in neither list.
constexpr DeviceNotification enablingEnds[] = {
    notifyQueryVersionEnded,      notifyInitializationEnded, notifyLibraryLoadEnded,   notifyAllDefinitionsEnded,
    notifyCabinetNamesEnded,      notifyChangePresetEnded,   notifyRevertPresetEnded,  notifyClearPresetEnded,
    notifySavePresetEnded,        notifySnapshotEnded,       notifyExportToSysexEnded, notifyPresetDataEnded,
    notifyExportToTemplatesEnded, notifyPastePresetEnded,    notifyChangeSceneEnded,   notifySwapScenesEnded,
    notifySetChannelEnded,        notifyResetChannelEnded,   notifyBlockPasteEnded};

template <size_t n>
bool listed (const DeviceNotification (&codes)[n], int code)
{
    return std::find (std::begin (codes), std::end (codes), code) != std::end (codes);
}
} // namespace

void GridUnitContent::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto now = Clock::nowMs();
    auto* device = deviceManager;

    for (int k = 0; k < numSlots; ++k)
    {
        juce::int32 b = 0, p = 0;
        if (device == nullptr || !device->getSlotBypass (k, b))
            b = 0;
        if (device == nullptr || !device->getPatchValue (k, p))
            p = 0;
        bypass[(size_t)k] = b;
        parallel[(size_t)k] = p;
    }

    state = PresetState();
    stateValid = device != nullptr && device->getPresetState (state);

    bool changed = false, recordChanged = false;
    // Without a valid state no change is reported, and the cells keep what they show.
    // previous.valid then goes false, so the next valid state counts as changed even if it is the
    // same preset.
    if (stateValid)
    {
        changed = !previous.valid || previous.state.getPresetNumber() != state.getPresetNumber() ||
                  previous.state.getScene() != state.getScene() || previous.parallel != parallel ||
                  previous.bypass != bypass;
        for (int k = 0; k < numSlots && !changed; ++k)
            changed = previous.state.getBlockId (k) != state.getBlockId (k);
        // A block's record (name, icon text, channel) may arrive or change after its slot.
        for (int k = 0; k < numSlots; ++k)
        {
            BlockState record;
            const auto blockId = state.getBlockId (k);
            // An empty slot or a record not there yet is kept as a blank one, so a later arrival
            // shows up as a difference in bytes. Such a difference alone refreshes the cells but
            // doesn't make the editor show the selection again.
            if (blockId == 0 || device == nullptr || !device->getBlockState (blockId, record))
                record = BlockState();
            if (record.bytes != previous.records[(size_t)k].bytes)
                recordChanged = true;
            previous.records[(size_t)k] = record;
        }

        const auto interval = configuration != nullptr ? configuration->getPollingInterval (routingPollingInterval) : 0;
        // The unsigned difference read as signed stays right when the millisecond counter wraps:
        // from 0xFFFFFFF0 to 0x10 it is 32. Widening to 64 bits before abs covers the most
        // negative 32-bit value, which has no positive counterpart. An interval of 0 switches this
        // polling off.
        const auto elapsed = std::abs (static_cast<juce::int64> (static_cast<juce::int32> (now - lastPoll)));
        if (interval != 0 && elapsed > interval)
        {
            lastPoll = now;
            if (getChangeCounters().canUpdateId (ID_PATCHCTRL, &routingRequest))
            {
                routingRequest.start();
                requestParameterValue (ID_PATCHCTRL, routingParameterId);
            }
            getChangeCounters().commitAll();
            pollChangeCounters();
        }
    }
    else
    {
        state = PresetState();
        parallel.fill (0);
        bypass.fill (0);
    }

    previous.valid = stateValid;
    previous.state = state;
    previous.parallel = parallel;
    previous.bypass = bypass;

    if (changed || recordChanged)
    {
        refreshCells();
        layoutCells (true);
        repaint();
    }
    if (changed)
    {
        // Another preset or scene may hold another block in the selected slot: ask again for
        // the routing and the counters, and show that block, not the old one.
        getChangeCounters().resetAll();
        showSelectionInEditor();
    }

    poll();
}

void GridUnitContent::setConnected (bool isConnected)
{
    if (isConnected == connected)
        return;
    connected = isConnected;
    if (connected)
        return;

    // Resetting previous makes the first valid state after a reconnection count as a change, so
    // the grid fills again even for the same preset. Coming back only sets the flag above; the
    // cells are enabled by a later notice.
    stateValid = false;
    state = PresetState();
    previous = Picture();
    parallel.fill (0);
    bypass.fill (0);
    clearSelection();
    refreshCells();
    layoutCells (true);
    repaint();
    setCellsEnabled (false);
}

void GridUnitContent::mainWindowNotification (int code, bool paused)
{
    if (code == ScreenHost::pauseChangedNotice)
        setCellsEnabled (!paused);
}

//==============================================================================
void GridUnitContent::refreshCells()
{
    const int routing = GridLayout::routingIndex (routingPosition);
    if (cells[numCells - 1] != nullptr)
        cells[numCells - 1]->setVisible (routing >= 0);

    const bool deviceConnected = deviceManager != nullptr && deviceManager->isConnected();
    // i walks the cells and k the slots; they part at the routing cell, which takes no slot. With
    // routing at index 1 the cells get columns 0, -3, 1, 2 and 3. Without routing k reaches
    // numSlots at the last, hidden cell, which gets block id 0 and no bypass.
    int k = 0;
    for (int i = 0; i < numCells; ++i)
    {
        auto* cell = cells[(size_t)i].get();
        if (cell == nullptr)
            continue;

        juce::uint16 blockId = 0;
        bool bypassed = false;
        int column = 0;
        if (i == routing)
        {
            cell->setFileDropsEnabled (false);
            cell->setDragAndDropEnabled (false);
            cell->setShowChannelLetter (false);
            blockId = ID_4CM;
            column = routingColumn;
        }
        else
        {
            cell->setFileDropsEnabled (deviceConnected);
            cell->setDragAndDropEnabled (true);
            cell->setShowChannelLetter (true);
            if (k < numSlots)
            {
                blockId = stateValid ? static_cast<juce::uint16> (state.getBlockId (k)) : 0;
                bypassed = bypass[(size_t)k] != 0;
            }
            column = k++;
        }
        cell->setGridColumn (column);

        BlockState record;
        // The record is used only if it carries the id asked for. Otherwise the cell shows the
        // bare id and the bypass state until updateFromDevice notices a changed record.
        if (deviceManager != nullptr && blockId != 0 && deviceManager->getBlockState (blockId, record) &&
            static_cast<juce::uint16> (record.getBlockId()) == blockId)
        {
            cell->setBlockInfo (record, bypassed);
        }
        else
        {
            cell->setBlockId (blockId);
            cell->setActive (!bypassed, true);
        }
    }
}

void GridUnitContent::layoutCells (bool full)
{
    const auto& g = geometry();
    const auto places = GridLayout::layoutCells (g, full, GridLayout::cellFlags (routingPosition, parallel));
    if (full && cells[numCells - 1] != nullptr && GridLayout::routingIndex (routingPosition) < 0)
        cells[numCells - 1]->setVisible (false);
    // Only positions change here; the sizes stay as createCells set them.
    for (int i = 0; i < numCells; ++i)
        if (auto* cell = cells[(size_t)i].get())
            cell->setTopLeftPosition (places[(size_t)i]);
    if (inputButton != nullptr)
        inputButton->setTopLeftPosition (g.inputPosition);
    if (outputButton != nullptr)
        outputButton->setTopLeftPosition (g.outputPosition);
}

//==============================================================================
bool GridUnitContent::placeBlockInSelectedSlot (int blockType)
{
    int column = 0;
    // Input, Output and routing have negative columns, so only the FX slots pass.
    if (!getSelectedSlot (column) || getBlockIdAtColumn (column) == ID_4CM || column < 0 || column >= numSlots)
        return false;

    sendPlaceBlockInSlot (column, blockType);
    // The cells don't hold the new block yet. The pending selection picks the column again on the
    // next paint, with notification, so the editor is asked to show what the slot then holds.
    setPendingColumnSelection (column);
    return true;
}

bool GridUnitContent::setLinkType (int slot, int value)
{
    // A link joins a slot to the one before it, so slot 0 has none.
    if (slot < 1 || slot > 3)
        return false;
    // Another value sends nothing and returns false, though the state poll below is still
    // requested.
    const bool sent = value == 0 || value == 1;
    if (sent)
        sendGridSlotSwitch (slot, value);
    // The lists are read with the preset state: the next pass reads them.
    if (deviceManager != nullptr)
        deviceManager->requestPresetStatePoll();
    return sent;
}

void GridUnitContent::blockMoved (int fromColumn, int toColumn, bool replace)
{
    auto* device = deviceManager;
    // A move asked for while another runs is dropped, not queued.
    if (device == nullptr || device->getJob (DeviceJob::blockMove).isRunning())
        return;
    // A replacing drop walks the block through the slots; a swap places it at once.
    device->moveBlock ({replace ? BlockMoveMode::stepThrough : BlockMoveMode::placeOnce, fromColumn, toColumn});
}

//==============================================================================
void GridUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    // A change message carries only its source, so the code is fetched from the broadcaster that
    // sent it.
    if (source == deviceManager)
        handleDeviceNotification (deviceManager->getNotificationCode());
    else if (source == screen.getWindowBroadcaster())
        mainWindowNotification (screen.getWindowNotificationCode(), screen.isCommunicationPaused());
}

void GridUnitContent::handleDeviceNotification (int code)
{
    if (listed (disablingStarts, code))
    {
        setCellsEnabled (false);
    }
    else if (code == notifyAllDefinitionsStarted)
    {
        clearSelection();
        setCellsEnabled (false);
    }
    else if (listed (enablingEnds, code))
    {
        setCellsEnabled (true);
        // The read of the definitions cleared the selection, also the Input block that
        // start-up chose: select it again so that the editor shows a page.
        int column = 0;
        if (code == notifyAllDefinitionsEnded && !getSelectedSlot (column))
            selectColumn (inputColumn, true);
    }
    else if (code == notifyBlockMoveEnded)
    {
        setCellsEnabled (true);
        // The block is followed by its id, since a move changes its column; the id is the one last
        // stored through setHoverBlockId. With quick build in use only the selection goes to it,
        // otherwise the screen is asked to edit it.
        const bool quickBuild = screen.isQuickBuildVisible() && screen.isQuickBuildActive();
        if (quickBuild)
            selectBlock (hoverBlockId);
        else
            screen.invokeEditBlock (hoverBlockId);
    }
}

void GridUnitContent::onParameterValue (const ParameterValueInfo& answer)
{
    if (answer.effectId != ID_PATCHCTRL || answer.parameterId != routingParameterId)
        return;
    // The old value is taken before it is overwritten, for the comparison below. The position
    // starts at 0, so a first answer of 0 redraws nothing.
    routingRequest.previousValue = routingPosition;
    routingPosition = answer.intValue;
    routingRequest.currentValue = routingPosition;
    ++routingRequest.replyCount;
    routingRequest.clear();
    if (routingRequest.previousValue != routingPosition)
    {
        refreshCells();
        layoutCells (true);
        repaint();
    }
}
