/*
 * Turns the device's block ids into a sorted list of palette entries and paints that list onto a
 * fixed grid of tiles. The list and the tiles are updated apart: show rebuilds the entries, while
 * the tiles change only in refreshTiles, which updateFromDevice reaches when the panel is visible
 * and the polling interval has passed. Each refresh hands the entries to the tiles in order and
 * asks the device manager for a free block id, which decides whether a tile can be used. Drops
 * take the opposite way: both the panel's own drop handler and the tiles' listener callback end in
 * the delete command.
 */
#include "QuickBuildPanel.h"

#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Fields of the 54-byte block record the tiles are drawn from.
constexpr int iconTextOffset = 36;
constexpr int iconTextSize = 8;
constexpr int effectTypeOffset = 44;
constexpr int instanceOffset = 46;

// Stores the value low byte first, so 0x0123 becomes 0x23 at offset and 0x01 behind it. Bits above
// the sixteenth are dropped.
void putU16 (BlockState& record, int offset, int value)
{
    record.bytes[(size_t)offset] = static_cast<juce::uint8> (value & 0xFF);
    record.bytes[(size_t)offset + 1] = static_cast<juce::uint8> ((value >> 8) & 0xFF);
}

// Copies at most size - 1 bytes, so a field of 8 takes 7 bytes of text. It writes no terminator
// and clears nothing, so it counts on a fresh record.
void putText (BlockState& record, int offset, int size, const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    for (int i = 0; i < size - 1 && utf8[i] != 0; ++i)
        record.bytes[(size_t)(offset + i)] = static_cast<juce::uint8> (utf8[i]);
}

// Folds every type outside 0 to fourCableMixer into 0, so the checks in rebuildBlockList treat all
// such ids as one type.
juce::int32 paletteTypeOf (int blockId)
{
    const auto type = effectTypeForBlock (static_cast<juce::uint16> (blockId));
    return type >= 0 && type <= EffectType::fourCableMixer ? type : 0;
}
} // namespace

QuickBuildPanel::QuickBuildPanel (const PanelContext& context, ScreenHost& host)
    : screen (host)
    , deviceManager (&context.deviceManager)
    , configuration (&context.settings)
    , imageDepot (&context.imageDepot)
    , skin (&context.skin)
{
    setBounds (0, 507, 1538, 415);
    setUnscaledBounds (0, 507, 1538, 415);
    // The skin comes first because createTiles hands the spacing, the first tile's bounds and the
    // block style to the tiles as it makes them.
    readSkin();
    createTiles();
}

QuickBuildPanel::~QuickBuildPanel()
{
    // The children go while the panel is still a whole component; a juce component takes itself
    // out of its parent when it is deleted.
    description.reset();
    for (auto& tile : tiles)
        tile.reset();
}

void QuickBuildPanel::readSkin()
{
    const auto* section = skin != nullptr ? skin->getSection ("QuickBuildPanel") : nullptr;
    // Without the section the spacings stay 0 and firstTile stays empty; the tiles are still made,
    // all with the same empty bounds.
    if (section == nullptr)
        return;

    if (const auto* grid = section->getChildByName ("Grid"))
    {
        spacingX = grid->getIntAttribute ("blockSpacingX");
        spacingY = grid->getIntAttribute ("blockSpacingY");
    }

    readNamedWidgets (
        *section,
        {
            {"gridBlock",
             [&] (const juce::XmlElement& w)
             {
                 const auto bounds = w.getStringAttribute ("bounds");
                 if (bounds.isNotEmpty())
                     firstTile = juce::Rectangle<int>::fromString (bounds);
             }},
            {"blockProperty", [&] (const juce::XmlElement& w) { readBlockComponentStyle (skin, &w, blockStyle); }},
            {"labelDescription",
             [&] (const juce::XmlElement& w)
             {
                 LabelProps props;
                 readLabelProps (skin, &w, props);
                 // The panel's child list does not own the label, so the old one is taken out
                 // before the assignment deletes it.
                 if (description != nullptr)
                     removeChildComponent (description.get());
                 description = std::make_unique<ORBLabelComponent>();
                 description->applyProps (props);
                 addAndMakeVisible (*description);
             }},
        });
}

void QuickBuildPanel::createTiles()
{
    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            juce::Rectangle<int> bounds;
            getTileBounds (row, column, bounds);

            auto tile = std::make_unique<ZQ3BlockComponent> (row, column, bounds, imageDepot);
            tile->setStyles (blockStyle, blockStyle);
            tile->setDragDescription (ZQ3BlockComponent::quickBlockDescription);
            // A grid block can land on a tile or on the panel around the tiles. The tile reports
            // it through blockDropped, the panel gets itemDropped.
            tile->addAcceptedDragDescription (ZQ3BlockComponent::gridBlockDescription);
            // A tile is no grid cell: library files are not dropped here.
            tile->setFileDropsEnabled (false);
            tile->setListener (this);
            // Starts disabled to match tileAvailable, which is all false until refreshTiles finds
            // a free block id.
            tile->setEnabled (false);
            addAndMakeVisible (*tile);

            // Row by row: row 2, column 3 is slot 2 * 8 + 3 = 19. getTile uses the same formula,
            // and refreshTiles fills the slots in this order.
            auto& slot = tiles[(size_t)(row * numColumns + column)];
            if (slot != nullptr)
                removeChildComponent (slot.get());
            slot = std::move (tile);
        }
    }
}

//==============================================================================
void QuickBuildPanel::show (bool mode)
{
    // Only the entries are renewed here; the tiles keep their last look until the next refresh
    // that updateFromDevice lets through.
    rebuildBlockList();
    setVisible (true);
    setWantsKeyboardFocus (true);
    // Focus can be taken only by a component that is really on screen, which a hidden parent
    // prevents even after setVisible.
    if (isShowing())
        grabKeyboardFocus();
    openMode = mode;
}

void QuickBuildPanel::hide()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    openMode = false;
}

bool QuickBuildPanel::getTileBounds (int row, int column, juce::Rectangle<int>& bounds) const
{
    // Outside the grid the caller's rectangle is left untouched.
    if (row < 0 || column < 0 || row >= numRows || column >= numColumns)
        return false;
    // The spacing runs from one tile's left or top edge to the next, not across the gap between
    // them. With a first tile at x 20 and a spacing of 100, column 3 starts at 320.
    bounds = {column * spacingX + firstTile.getX(), row * spacingY + firstTile.getY(), firstTile.getWidth(),
              firstTile.getHeight()};
    return true;
}

ZQ3BlockComponent* QuickBuildPanel::getTile (int row, int column) const
{
    if (row < 0 || column < 0 || row >= numRows || column >= numColumns)
        return nullptr;
    return tiles[(size_t)(row * numColumns + column)].get();
}

//==============================================================================
void QuickBuildPanel::rebuildBlockList()
{
    // Cleared before the null check, so a panel without a device manager ends with an empty list
    // and not an outdated one.
    entries.clear();
    if (deviceManager == nullptr)
        return;

    // Ids are walked upwards and later ids of a known type are skipped, so each entry keeps its
    // type's lowest available id.
    for (int id = ID_INPUT1; id <= ID_4CM; ++id)
    {
        if (!deviceManager->isBlockAvailable (id))
            continue;

        const auto type = paletteTypeOf (id);
        if (type >= EffectType::input1 && type <= EffectType::output4)
            continue;
        if (std::any_of (entries.begin(), entries.end(),
                         [type] (const PaletteEntry& e) { return e.effectType == type; }))
            continue;

        PaletteEntry entry;
        entry.shortCode = effectTypeShortCode (type);
        // A type without a record or name keeps an empty display name and sorts to the front.
        if (const auto* record = findEffectTypeRecord (type); record != nullptr && record->name != nullptr)
            entry.displayName = record->name;
        entry.blockId = static_cast<juce::int16> (id);
        entry.effectType = type;
        entries.push_back (entry);
    }

    // Equal names keep the order of their block ids.
    sortEntries (entries);
}

// Upper case comes before lower case: "Zoom" sorts ahead of "amp", as 'Z' is 90 and 'a' is 97.
void QuickBuildPanel::sortEntries (std::vector<PaletteEntry>& list)
{
    // Character codes, case-sensitive.
    std::stable_sort (list.begin(), list.end(),
                      [] (const PaletteEntry& a, const PaletteEntry& b)
                      { return a.displayName.compare (b.displayName) < 0; });
}

void QuickBuildPanel::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (!isVisible())
        return;

    const juce::int32 interval =
        configuration != nullptr ? configuration->getPollingInterval (refreshIntervalIndex) : 0;
    // An interval of 0 stops the refresh altogether, as does having no configuration.
    if (interval == 0)
        return;

    // The signed 32-bit difference stays right across the counter's wrap.
    const auto now = Clock::nowMs();
    // With lastRefresh at 0xFFFFFFF0 and now at 0x10 the difference is 32 ms. Widening to 64 bits
    // before llabs keeps the most negative 32-bit value from overflowing.
    const auto elapsed = static_cast<juce::int64> (static_cast<juce::int32> (now - lastRefresh));
    // The distance counts in both directions, so a clock that jumped far back also triggers a
    // refresh. A distance equal to the interval still waits.
    if (std::llabs (elapsed) <= interval)
        return;
    lastRefresh = now;

    refreshTiles();
}

void QuickBuildPanel::refreshTiles()
{
    // Counts entries apart from tiles, so a missing tile uses up no entry. Entries beyond the last
    // tile are not shown.
    size_t next = 0;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        auto* tile = tiles[i].get();
        if (tile == nullptr)
            continue;

        // Made anew for each tile; one past the end of the list gets this record without any entry
        // data, an empty tooltip and is disabled.
        BlockState record;
        bool available = false;
        juce::String tooltip;

        if (next < entries.size())
        {
            const auto& e = entries[next++];
            putU16 (record, effectTypeOffset, e.effectType);
            putText (record, iconTextOffset, iconTextSize, e.shortCode);
            const auto first = firstBlockIdOfType (e.effectType);

            juce::int32 freeId = 0;
            if (deviceManager != nullptr && deviceManager->findUnusedBlockId (e.effectType, freeId))
            {
                available = true;
                // The tile carries an id that is free now, so it has to be looked up again on each
                // refresh as blocks are placed and removed.
                record.setBlockId (static_cast<juce::int16> (freeId));
                // The distance from the type's first id to the entry's id: with a first id of 50
                // and an entry id of 52 the field gets 2.
                putU16 (record, instanceOffset, e.blockId - first);
            }
            else
            {
                record.setBlockId (static_cast<juce::int16> (first));
            }
            tooltip = e.displayName;
        }

        tile->setBlockInfo (record, false);
        if (!available)
            tile->setActive (false, false); // a used-up type shows its name unlit, as an empty cell does

        // The title and the repaint are tied to a change of availability, so an unchanged tile
        // does not request them on every refresh.
        if (available != tileAvailable[i])
        {
            tileAvailable[i] = available;
            tile->updateAccessibilityTitle();
            tile->repaint();
        }
        tile->setEnabled (available);
        tile->setTooltip (tooltip);
    }
}

//==============================================================================
bool QuickBuildPanel::isInterestedInDragSource (const SourceDetails& details)
{
    // The source is held weakly and may be gone; the cast then gives null and the drag is refused.
    // Block id 0 is refused as well.
    const auto* source = dynamic_cast<BlockComponent*> (details.sourceComponent.get());
    return source != nullptr && details.description.toString() == ZQ3BlockComponent::gridBlockDescription &&
           source->getBlockId() != 0;
}

void QuickBuildPanel::itemDropped (const SourceDetails& details)
{
    if (isInterestedInDragSource (details))
        invokeDelete();
}

// The position, the block id and the palette flag are all ignored: whatever a tile accepts leads
// to the delete command.
void QuickBuildPanel::blockDropped (int, int, juce::uint16, bool) { invokeDelete(); }

// The command carries no block id, so the dropped block is not named here.
void QuickBuildPanel::invokeDelete() { screen.invokeCommand (CommandIds::deleteBlock); }

void QuickBuildPanel::rescale (bool apply) { applyScaleTo (*this, apply); }
