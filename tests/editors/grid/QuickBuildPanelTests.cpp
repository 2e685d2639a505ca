// The quick-build palette against the simulated device: its list of effect types, the
// tiles' refresh at the polling interval, and the drops that delete a grid block.

#include "device/jobs/JobsOnDeviceFixture.h"
#include "editors/grid/QuickBuildPanel.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"

#include <set>

using namespace devicetest;

namespace
{
// The effect type the amp entry must carry. Block ids 58 to 61 all belong to it, so four blocks
// share one type.
constexpr int paletteAmpType = 10;

// A typical test offers block ids to the simulated device, calls show to build the panel's entry
// list, then moves the clock and ticks the panel. The steps are separate: show fills the list, but
// a tile takes its type and block id only in a refresh that the polling interval lets through.
class QuickBuildPanelTest : public JobsOnDeviceTest
{
protected:
    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        // Starts from an empty offer, so a list holds only what the test itself made available.
        manager.clearAvailableEffects();
        config.globalRefreshRate = 1;
        // Polling has to be on before a tick can change a tile. The tests below rely on an
        // interval that is longer than 64 ms and has passed after 101 ms.
        config.setPollingIntervals();

        panels.deviceManager = &manager;
        panels.settings = &config;
        panels.imageDepot = &depot;
        panels.skin = &shippedEditorSkin();
        // Built last, once the context holds the manager, settings, image depot and skin.
        panel = std::make_unique<QuickBuildPanel> (panels.get(), host);
    }

    // Destroys the panel while the host, depot and context it was built with still exist.
    void TearDown() override { panel.reset(); }

    void offer (std::initializer_list<int> ids)
    {
        for (auto id : ids)
            manager.setBlockAvailable (id, true);
    }

    // Includes the ids below 37, which the panel itself has to filter out.
    void offerAll()
    {
        for (int id = 0; id < ZQ3DeviceManager::numBlockIds; ++id)
            manager.setBlockAvailable (id, true);
    }

    /** The first tick after the palette opens, then one per interval. */
    void refreshAfter (juce::uint32 ms)
    {
        advance (ms);
        panel->updateFromDevice();
    }

    // Tiles are numbered row by row, eight to a row: index 10 is row 1, column 2. The result is
    // dereferenced unchecked, so index must stay below numTiles.
    ZQ3BlockComponent& tile (int index) { return *panel->getTile (index / 8, index % 8); }

    int typeOfTile (int index)
    {
        for (const auto& e : panel->getEntries())
            if (e.displayName == tile (index).getTooltip())
                return e.effectType;
        return -1;
    }

    TestScreenHost host;
    ZQ3ImageDepot depot;
    TestPanelContext panels;
    std::unique_ptr<QuickBuildPanel> panel;
};
} // namespace

TEST_F (QuickBuildPanelTest, TheSkinPlacesTwentyFourTilesAndTheDescription)
{
    juce::Rectangle<int> bounds;
    ASSERT_TRUE (panel->getTileBounds (0, 0, bounds));
    EXPECT_EQ (bounds, juce::Rectangle<int> (700, 20, 77, 94));
    ASSERT_TRUE (panel->getTileBounds (2, 7, bounds));
    // The pitch is the tile size plus a gap of 20: 77 + 20 = 97 across and 94 + 20 = 114 down, so
    // the last tile starts at 1379, 248.
    EXPECT_EQ (bounds, juce::Rectangle<int> (700 + 7 * 97, 20 + 2 * 114, 77, 94));
    EXPECT_FALSE (panel->getTileBounds (3, 0, bounds));
    EXPECT_FALSE (panel->getTileBounds (0, 8, bounds));

    for (int i = 0; i < QuickBuildPanel::numTiles; ++i)
    {
        auto& t = tile (i);
        EXPECT_EQ (t.getDragDescription(), "Quick Block");
        // A tile offers one kind of drag and accepts another, so a palette tile cannot be dropped
        // on a tile.
        EXPECT_TRUE (t.getAcceptedDragDescriptions().contains ("Grid Block"));
        EXPECT_EQ (t.getAcceptedDragDescriptions().size(), 1);
        EXPECT_EQ (t.getListener(), panel.get());
        EXPECT_EQ (t.getParentComponent(), panel.get());
        ASSERT_TRUE (panel->getTileBounds (i / 8, i % 8, bounds));
        EXPECT_EQ (t.getBounds(), bounds);
    }

    ASSERT_NE (panel->getDescription(), nullptr);
    EXPECT_EQ (panel->getDescription()->getText(), "Drag and Drop\nto place effects\nin the preset");
    EXPECT_EQ (panel->getDescription()->getBounds(), juce::Rectangle<int> (425, 134, 100, 94));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 507, 1538, 415));
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (QuickBuildPanelTest, FourAmpsGiveOneAmpEntryWithTheLowestId)
{
    offer ({58, 59, 60, 61});
    panel->show (true);

    ASSERT_EQ (panel->getEntries().size(), 1u);
    const auto& amp = panel->getEntries().front();
    EXPECT_EQ (amp.effectType, paletteAmpType);
    EXPECT_EQ (amp.blockId, 58);
    EXPECT_EQ (amp.displayName, "Amp");
    EXPECT_EQ (amp.shortCode, "AMP");
    EXPECT_TRUE (panel->getOpenMode());
    EXPECT_TRUE (panel->isVisible());

    panel->hide();
    EXPECT_FALSE (panel->getOpenMode());
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (QuickBuildPanelTest, TheListHoldsOnlyPlaceableTypesOnceEachInNameOrder)
{
    offerAll();
    panel->show (false);
    const auto& entries = panel->getEntries();
    // The list is not cut to the 24 tiles; the surplus is left out only when the tiles are filled.
    ASSERT_GT (entries.size(), static_cast<size_t> (QuickBuildPanel::numTiles))
        << "the device offers more types than tiles";

    std::set<int> types;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        EXPECT_GE (e.blockId, 37) << e.displayName;
        EXPECT_FALSE (e.effectType >= 41 && e.effectType <= 49) << "no Input or Output: " << e.displayName;
        // insert reports false for a type already in the set, which catches a second entry for it.
        EXPECT_TRUE (types.insert (e.effectType).second) << "one entry per type: " << e.displayName;
        EXPECT_EQ (e.blockId, firstBlockIdOfType (e.effectType)) << "the lowest id the device offers";
        if (i > 0)
        {
            EXPECT_LE (entries[i - 1].displayName.compare (e.displayName), 0) << "sorted by name";
        }
    }
    // Global, Control, the modifiers, Tuner and IR Capture lie below 37.
    for (int type : {1, 2, 3, 4, 5})
        EXPECT_EQ (types.count (type), 0u) << type;
}

TEST_F (QuickBuildPanelTest, EqualNamesKeepTheOrderOfTheirBlockIds)
{
    // The name decides before the numbers: Alpha precedes alpha although its numbers are higher.
    // 'A' is 65, 'S' is 83 and 'a' is 97, which gives Alpha, Same, Same, alpha; the two equal
    // names stay with 90 before 94.
    std::vector<QuickBuildPanel::PaletteEntry> entries{
        {"B1", "Same", 90, 13}, {"A", "Alpha", 120, 20}, {"B2", "Same", 94, 16}, {"l", "alpha", 60, 11}};
    QuickBuildPanel::sortEntries (entries);
    const std::vector<juce::String> codes{entries[0].shortCode, entries[1].shortCode, entries[2].shortCode,
                                          entries[3].shortCode};
    // Character codes: upper case before lower case.
    EXPECT_EQ (codes, (std::vector<juce::String>{"A", "B1", "B2", "l"}));
}

TEST_F (QuickBuildPanelTest, MoreTypesThanTilesKeepTheFirstTwentyFourByName)
{
    offerAll();
    panel->show (false);
    // show alone leaves the tiles blank; this tick, past the interval, fills them.
    refreshAfter (101);

    for (int i = 0; i < QuickBuildPanel::numTiles; ++i)
    {
        const auto& e = panel->getEntries()[(size_t)i];
        EXPECT_EQ (tile (i).getTooltip(), e.displayName) << i;
        EXPECT_EQ (tile (i).getIconText(), e.shortCode) << i;
        EXPECT_TRUE (tile (i).isEnabled()) << "nothing placed yet: " << e.displayName;
    }
}

TEST_F (QuickBuildPanelTest, FewerTypesLeaveEmptyDisabledTiles)
{
    offer ({58, 62});
    panel->show (false);
    refreshAfter (101);

    EXPECT_EQ (tile (0).getTooltip(), "Amp");
    EXPECT_EQ (tile (1).getTooltip(), "Cabinet");
    EXPECT_TRUE (tile (0).isEnabled());
    EXPECT_TRUE (tile (1).isEnabled());
    for (int i = 2; i < QuickBuildPanel::numTiles; ++i)
    {
        EXPECT_FALSE (tile (i).isEnabled()) << i;
        EXPECT_EQ (tile (i).getBlockId(), 0) << i;
        EXPECT_TRUE (tile (i).getTooltip().isEmpty()) << i;
    }
}

TEST_F (QuickBuildPanelTest, AFullTypeTurnsDisabledWithinOneIntervalButStillShowsItsType)
{
    offer ({58, 59, 60, 61});
    // Block 58 is already in the preset, leaving 59, 60 and 61 to place.
    manager.setPresetState (5, false, {58, 0, 0, 0});
    panel->show (true);
    refreshAfter (101);

    ASSERT_TRUE (tile (0).isEnabled()) << "three amps are free";
    EXPECT_TRUE (tile (0).isActive()) << "a placeable type is lit";
    EXPECT_EQ (tile (0).getBlockId(), 59) << "the first free instance";

    // All four placed on the device: nothing changes before the interval has passed.
    manager.setPresetState (5, false, {58, 59, 60, 61});
    refreshAfter (50);
    EXPECT_TRUE (tile (0).isEnabled());
    // The early tick at 50 ms must not restart the interval: 50 + 51 = 101 ms since the last real
    // refresh is enough, while 51 ms alone would not be.
    refreshAfter (51);
    EXPECT_FALSE (tile (0).isEnabled());
    EXPECT_FALSE (tile (0).isActive()) << "a used-up type's tile is no longer lit";
    EXPECT_EQ (tile (0).getIconText(), "AMP");
    EXPECT_EQ (tile (0).getTooltip(), "Amp");
    // With no free instance left the tile falls back to the lowest id of its type, so it can still
    // show what it stands for.
    EXPECT_EQ (tile (0).getBlockId(), 58) << "the type's first block";

    // One removed again.
    manager.setPresetState (5, false, {58, 59, 0, 61});
    refreshAfter (101);
    EXPECT_TRUE (tile (0).isEnabled());
    EXPECT_TRUE (tile (0).isActive());
    EXPECT_EQ (tile (0).getBlockId(), 60);
}

TEST_F (QuickBuildPanelTest, TilesDoNotChangeWhilePollingIsOffOrThePanelIsHidden)
{
    offer ({58, 62});

    // Hidden: no refresh.
    refreshAfter (1000);
    EXPECT_EQ (tile (0).getBlockId(), 0);

    panel->show (false);
    // An interval of 0 means no refresh at all, not a refresh at each tick; even five seconds of
    // ticks leave the tile blank.
    config.clearPollingIntervals();
    for (int i = 0; i < 5; ++i)
        refreshAfter (1000);
    EXPECT_EQ (tile (0).getBlockId(), 0) << "paused or modal: interval 0";
    EXPECT_FALSE (tile (0).isEnabled());

    config.setPollingIntervals();
    refreshAfter (101);
    EXPECT_EQ (tile (0).getBlockId(), 58);
    EXPECT_TRUE (tile (0).isEnabled());
}

TEST_F (QuickBuildPanelTest, TheThrottleHoldsAcrossTheCounterWrap)
{
    offer ({58, 59, 60, 61});
    // The millisecond counter now stands 128 short of its 32-bit wrap.
    clock.setMs (0xFFFFFF80u);
    panel->show (false);
    refreshAfter (0);
    ASSERT_EQ (tile (0).getBlockId(), 58);

    manager.setPresetState (5, false, {58, 0, 0, 0});
    refreshAfter (0x40); // less than an interval
    EXPECT_EQ (tile (0).getBlockId(), 58);
    // The clock goes from 0xFFFFFFC0 to 0x10. Unsigned subtraction still yields 0x10 - 0xFFFFFF80
    // = 0x90, or 144 ms, whereas comparing the two times directly would put the new one before the
    // old.
    refreshAfter (0x50); // across the wrap, 144 ms after the last refresh
    EXPECT_EQ (tile (0).getBlockId(), 59);
}

//==============================================================================
namespace
{
/** A grid cell as a drag source. */
std::unique_ptr<ZQ3BlockComponent> gridCell (juce::uint16 blockId)
{
    auto cell = std::make_unique<ZQ3BlockComponent> (0, 1, juce::Rectangle<int> (0, 0, 77, 94), nullptr);
    cell->setDragDescription (ZQ3BlockComponent::gridBlockDescription);
    cell->setBlockId (blockId);
    return cell;
}

juce::DragAndDropTarget::SourceDetails dragOf (juce::Component& source, const juce::String& description)
{
    // The details refer to the source without owning it, so the caller keeps the component alive
    // for as long as it uses them.
    return {juce::var (description), &source, {10, 10}};
}
} // namespace

TEST_F (QuickBuildPanelTest, AGridBlockDroppedOnThePanelOrATileDeletesIt)
{
    auto cell = gridCell (58);
    const auto details = dragOf (*cell, ZQ3BlockComponent::gridBlockDescription);

    ASSERT_TRUE (panel->isInterestedInDragSource (details));
    panel->itemDropped (details);
    EXPECT_EQ (host.commands, juce::Array<int> ({1203}));

    // A tile takes the same drag and leads to the same command, so the host's record grows by
    // exactly one.
    ASSERT_TRUE (tile (3).isInterestedInDragSource (details));
    tile (3).itemDropped (details);
    EXPECT_EQ (host.commands, juce::Array<int> ({1203, 1203}));
    EXPECT_TRUE (host.buttonCommands.isEmpty()) << "performed as a menu does";
}

TEST_F (QuickBuildPanelTest, EmptyCellsAndOtherDragsAreRefused)
{
    struct Case
    {
        juce::uint16 blockId;
        const char* description;
        bool fromBlockCell;
    };
    // Each row breaks one condition: a block id other than 0, the grid description, or a block
    // component as the source.
    const Case cases[] = {
        {0, ZQ3BlockComponent::gridBlockDescription, true},   // an empty cell
        {58, ZQ3BlockComponent::quickBlockDescription, true}, // a palette tile
        {58, "BlockComponent", true},
        {58, ZQ3BlockComponent::gridBlockDescription, false}, // no block cell
    };

    for (const auto& c : cases)
    {
        auto cell = gridCell (c.blockId);
        juce::Label other;
        juce::Component& source = c.fromBlockCell ? static_cast<juce::Component&> (*cell) : other;
        const auto details = dragOf (source, c.description);
        EXPECT_FALSE (panel->isInterestedInDragSource (details)) << c.description << " " << c.blockId;
        // Calls the drop directly although interest was refused: itemDropped has to check the
        // source itself and issue no command.
        panel->itemDropped (details);
    }
    EXPECT_TRUE (host.commands.isEmpty());
}
