// The block cell: its accessibility title, what a drop means, the channel letter, the state
// it takes from the device, its painting and the block files dropped on it.

#include "controls/blocks/BlockComponentStyle.h"
#include "controls/blocks/LibraryInsertTarget.h"
#include "controls/blocks/ZQ3BlockComponent.h"
#include "data/LibraryFolderFixture.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "skin/SkinManager.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

namespace
{
/** What a grid or palette hears of its cells. */
class RecordingCellListener : public ZQ3BlockComponent::Listener
{
public:
    // The hovered id lives in the listener, not in a cell: the target stores it on itemDragEnter
    // and the source picks its cursor by it in dragMoved. Both cells of a drag therefore need the
    // same listener.
    juce::uint16 getHoverBlockId() override { return hover; }
    void setHoverBlockId (juce::uint16 id) override { hover = id; }
    void selectBlock (juce::uint16 id, bool later) override
    {
        // Each call becomes one line, its name and arguments parted by spaces and flags written as
        // 0 or 1, so a move from 0 to 3 that replaces reads "blockMoved 0 3 1".
        calls.add ("selectBlock " + juce::String (id) + " " + juce::String ((int)later));
    }
    void selectSlot (int row, int column, bool later) override
    {
        calls.add ("selectSlot " + juce::String (row) + " " + juce::String (column) + " " + juce::String ((int)later));
    }
    void blockMoved (int from, int to, bool replace) override
    {
        calls.add ("blockMoved " + juce::String (from) + " " + juce::String (to) + " " + juce::String ((int)replace));
    }
    void blockDropped (int row, int column, juce::uint16 id, bool fromPalette) override
    {
        calls.add ("blockDropped " + juce::String (row) + " " + juce::String (column) + " " + juce::String (id) + " " +
                   juce::String ((int)fromPalette));
    }
    void cellContextMenu (ZQ3BlockComponent*) override { calls.add ("contextMenu"); }

    juce::uint16 hover = 0;
    juce::StringArray calls;
};

class RecordingInsertTarget : public LibraryInsertTarget
{
public:
    void invokeLibraryInsert (int entry) override { inserted.add (entry); }
    juce::Array<int> inserted;
};

// Builds a device record for a cell. The name goes in as UTF-8 from byte 4 on and is cut at 32
// bytes, with no terminator written; a shorter name ends where the fresh state's own bytes begin.
BlockState stateOf (juce::uint16 id, juce::uint16 channel, juce::uint16 channels, const juce::String& name = "Amp 1")
{
    BlockState s;
    s.setBlockId (static_cast<juce::int16> (id));
    s.setChannel (channel);
    s.setChannelCount (channels);
    const auto utf8 = name.toStdString();
    for (size_t i = 0; i < utf8.size() && i < 32; ++i)
        s.bytes[4 + i] = static_cast<juce::uint8> (utf8[i]);
    return s;
}

// A grid cell in row 0 that takes drags from the grid and from the palette. The depot may be null,
// and then the cell paints no block images.
std::unique_ptr<ZQ3BlockComponent> gridCell (int column, ImageDepot* depot = nullptr)
{
    auto cell = std::make_unique<ZQ3BlockComponent> (0, column, juce::Rectangle<int> (0, 0, 77, 94), depot);
    cell->setDragDescription (ZQ3BlockComponent::gridBlockDescription);
    cell->addAcceptedDragDescription (ZQ3BlockComponent::gridBlockDescription);
    cell->addAcceptedDragDescription (ZQ3BlockComponent::quickBlockDescription);
    return cell;
}

// Differs from gridCell in what it accepts: blocks from the grid but none from another palette
// cell.
std::unique_ptr<ZQ3BlockComponent> paletteCell (int row, int column)
{
    auto cell = std::make_unique<ZQ3BlockComponent> (row, column, juce::Rectangle<int> (0, 0, 77, 94), nullptr);
    cell->setDragDescription (ZQ3BlockComponent::quickBlockDescription);
    cell->addAcceptedDragDescription (ZQ3BlockComponent::gridBlockDescription);
    return cell;
}

// Describes a drag as JUCE would hand it to a target. The receiver finds the dragged cell through
// the source component, as the description names only the kind of source.
juce::DragAndDropTarget::SourceDetails dragOf (ZQ3BlockComponent& source)
{
    return {source.getDragDescription(), &source, {10, 10}};
}

/** A depot that serves block 58 with a white-to-blue set. */
struct AmpDepot
{
    AmpDepot()
    {
        auto set = std::make_unique<BLOCK_IMAGES>();
        set->blockIds.add (58);
        set->clrGradiant1 = juce::Colours::white;
        set->clrGradiant2 = juce::Colour (0xFF2040C0);
        depot.addImageSet (std::move (set));
    }
    ZQ3ImageDepot depot;
};

// The modifier state is static and outlives a test. Resetting it in a destructor also covers a
// failed ASSERT, which leaves the test function early.
struct ModifiersReset
{
    ~ModifiersReset() { juce::ModifierKeys::currentModifiers = {}; }
};
} // namespace

TEST (BlockCell, TitlesNameTheBlockItsChannelAndItsState)
{
    auto cell = gridCell (2);
    EXPECT_EQ (cell->getTitle(), "Grid row 0 column 2: Empty");
    // The title gives the column as it is, the name counts from one: column 2 is FX3.
    EXPECT_EQ (cell->getName(), "FX3: Empty");

    cell->setBlockInfo (stateOf (230, 0, 1, "Shunt"), false);
    EXPECT_EQ (cell->getTitle(), "Grid row 0 column 2: Shunt");

    // Channel 0 is letter A and 1 is B. The letter goes into the title only; the name stays "FX3:
    // Amp 1".
    cell->setBlockInfo (stateOf (58, 0, 4), false);
    EXPECT_TRUE (cell->getTitle().endsWith ("Amp 1A, Active")) << cell->getTitle();
    EXPECT_EQ (cell->getName(), "FX3: Amp 1");

    cell->setBlockInfo (stateOf (58, 1, 4), true);
    EXPECT_TRUE (cell->getTitle().endsWith ("Amp 1B, Bypassed")) << cell->getTitle();

    // A channel the block does not have, or no letter at all, is not named.
    cell->setBlockInfo (stateOf (58, 65535, 4), false);
    EXPECT_TRUE (cell->getTitle().endsWith ("Amp 1, Active")) << cell->getTitle();
    // Channel 30 is below the count of 40 but lies past Z, which is index 25, so there is no
    // letter for it.
    cell->setBlockInfo (stateOf (58, 30, 40), false);
    EXPECT_TRUE (cell->getTitle().endsWith ("Amp 1, Active")) << cell->getTitle();
}

// A cell emptied while its record stayed (the grid without a preset, as when the link was
// away) takes the same record again in full when the device reports it once more.
TEST (BlockCell, TheSameRecordAfterTheCellWasEmptiedShowsTheBlockAgain)
{
    auto cell = gridCell (0);
    const auto amp = stateOf (58, 1, 4);
    cell->setBlockInfo (amp, false);
    ASSERT_EQ (cell->getBlockId(), 58);

    // Only the id is cleared and the record stays. A repeat check that compared records alone
    // would take the next setBlockInfo for old news and leave the cell empty.
    cell->setBlockId (0);
    cell->setActive (true, true);
    EXPECT_EQ (cell->getBlockId(), 0);

    cell->setBlockInfo (amp, false);
    EXPECT_EQ (cell->getBlockId(), 58);
    EXPECT_TRUE (cell->getTitle().endsWith ("Amp 1B, Active")) << cell->getTitle();
    EXPECT_EQ (cell->getName(), "FX1: Amp 1");
}

TEST (BlockCell, ADropMeansWhatTheHoveredCellAndCtrlSay)
{
    ModifiersReset reset;
    struct Case
    {
        const char* name;
        juce::uint16 hover;
        bool ctrl;
        int mode;
        const char* call;
    };
    // The hover number is the id of the block in the target cell, and a null call means that
    // nothing is reported. Ctrl turns a swap into a move that replaces: over block 62 the last
    // argument goes from 0 to 1. An empty target gives the same move without Ctrl.
    const Case cases[] = {
        {"onto the routing block", 208, false, ZQ3BlockComponent::dropNotAllowed, nullptr},
        {"with Ctrl onto a block", 62, true, ZQ3BlockComponent::dropMove, "blockMoved 0 3 1"},
        {"onto a block", 62, false, ZQ3BlockComponent::dropSwap, "blockMoved 0 3 0"},
        {"onto an empty cell", 0, false, ZQ3BlockComponent::dropMove, "blockMoved 0 3 1"},
    };

    for (const auto& c : cases)
    {
        RecordingCellListener grid;
        auto source = gridCell (0);
        auto target = gridCell (3);
        source->setListener (&grid);
        target->setListener (&grid);
        source->setBlockInfo (stateOf (58, 0, 4), false);
        target->setBlockInfo (stateOf (c.hover, 0, 1), false);

        // Set directly, as no real key is held down, and before the drag starts, so each step sees
        // the same Ctrl state.
        juce::ModifierKeys::currentModifiers =
            c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        target->itemDragEnter (dragOf (*source));
        EXPECT_EQ (grid.hover, c.hover) << c.name;
        EXPECT_TRUE (target->isDragHover()) << c.name;

        source->dragMoved();
        EXPECT_EQ (source->getCursorMode(), c.mode) << c.name;

        ASSERT_TRUE (target->isInterestedInDragSource (dragOf (*source))) << c.name;
        target->itemDropped (dragOf (*source));
        EXPECT_EQ (grid.calls, c.call != nullptr ? juce::StringArray (c.call) : juce::StringArray()) << c.name;
        EXPECT_FALSE (target->isDragHover()) << c.name;
    }
}

TEST (BlockCell, PaletteAndGridHandBlocksToEachOther)
{
    RecordingCellListener grid, palette;
    auto slot = gridCell (2);
    slot->setListener (&grid);
    auto entry = paletteCell (1, 5);
    entry->setListener (&palette);
    entry->setBlockInfo (stateOf (70, 0, 1, "Delay 1"), false);
    slot->setBlockInfo (stateOf (62, 0, 4, "Cab 1"), false);

    // The receiving cell reports to its own listener: its row and column, then the dragged block's
    // id, then 1 when it came from the palette.
    slot->itemDropped (dragOf (*entry));
    EXPECT_EQ (grid.calls, juce::StringArray ("blockDropped 0 2 70 1"));

    entry->itemDropped (dragOf (*slot));
    EXPECT_EQ (palette.calls, juce::StringArray ("blockDropped 1 5 62 0"));

    // The palette does not take blocks from the palette.
    auto other = paletteCell (0, 0);
    other->setBlockInfo (stateOf (71, 0, 1), false);
    EXPECT_FALSE (entry->isInterestedInDragSource (dragOf (*other)));

    // Nothing is placed on the routing block.
    slot->setBlockInfo (stateOf (208, 0, 1, "4CM"), false);
    grid.calls.clear();
    slot->itemDropped (dragOf (*entry));
    EXPECT_TRUE (grid.calls.isEmpty());
}

TEST (BlockCell, ItsOwnDragAndForeignSourcesAreIgnored)
{
    RecordingCellListener grid;
    auto cell = gridCell (1);
    cell->setListener (&grid);
    cell->setBlockInfo (stateOf (58, 0, 4), false);

    EXPECT_FALSE (cell->isInterestedInDragSource (dragOf (*cell)));
    // The handlers are called although the cell said it was not interested, so each one has to
    // turn its own drag away by itself.
    cell->itemDragEnter (dragOf (*cell));
    EXPECT_FALSE (cell->isDragHover());
    cell->itemDropped (dragOf (*cell));
    EXPECT_TRUE (grid.calls.isEmpty());

    // An accepted description from something that is no block cell.
    juce::Component stranger;
    // The description fits, so the refusal must rest on the source component. JUCE holds that one
    // weakly, which makes null a real case when the source is deleted during a drag.
    cell->itemDropped ({ZQ3BlockComponent::gridBlockDescription, &stranger, {0, 0}});
    cell->itemDropped ({ZQ3BlockComponent::gridBlockDescription, nullptr, {0, 0}});
    EXPECT_TRUE (grid.calls.isEmpty());

    // Another description is not wanted.
    auto source = gridCell (0);
    source->setDragDescription ("Something Else");
    EXPECT_FALSE (cell->isInterestedInDragSource (dragOf (*source)));
}

TEST (BlockCell, TheChannelLetterShowsOnlyForBlocksWithChannels)
{
    // Declared before the cell, so the depot is destroyed after the cell that was handed its
    // address.
    AmpDepot images;
    auto cell = gridCell (0, &images.depot);

    cell->setBlockInfo (stateOf (58, 0, 1), false);
    EXPECT_EQ (cell->getPaintedChannelLetter(), 0) << "one channel: no letter";

    cell->setBlockInfo (stateOf (58, 2, 4), false);
    EXPECT_EQ (cell->getPaintedChannelLetter(), 'C');

    cell->setBlockInfo (stateOf (58, 65535, 4), false);
    EXPECT_EQ (cell->getPaintedChannelLetter(), 0) << "a device value that is no channel";

    // A valid channel is put back first, so the 0 below comes from the switch and not from the
    // 65535 before it.
    cell->setBlockInfo (stateOf (58, 2, 4), false);
    cell->setShowChannelLetter (false);
    EXPECT_EQ (cell->getPaintedChannelLetter(), 0);

    // Without the block's image set nothing is painted but the frame.
    auto bare = gridCell (0);
    bare->setBlockInfo (stateOf (58, 2, 4), false);
    EXPECT_EQ (bare->getPaintedChannelLetter(), 0);
}

TEST (BlockCell, TheSameStateAgainChangesOnlyTheActiveState)
{
    auto cell = gridCell (0);
    const auto state = stateOf (58, 1, 4);
    cell->setBlockInfo (state, false);
    EXPECT_TRUE (cell->isActive());

    // Name and channel are changed without a new record. Were the same record read again, they
    // would go back to "FX1: Amp 1" and 1.
    cell->setName ("renamed by the test");
    cell->setChannel (3);
    cell->setBlockInfo (state, true);
    EXPECT_FALSE (cell->isActive());
    EXPECT_EQ (cell->getName(), "renamed by the test");
    EXPECT_EQ (cell->getChannel(), 3);

    // A changed state is taken whole.
    cell->setBlockInfo (stateOf (58, 2, 4), false);
    EXPECT_EQ (cell->getName(), "FX1: Amp 1");
    EXPECT_EQ (cell->getChannel(), 2);
    EXPECT_TRUE (cell->isActive());

    // An empty record empties the cell.
    cell->setBlockInfo (BlockState(), false);
    EXPECT_EQ (cell->getBlockId(), 0);
    // Empty counts as not active, even with the bypass argument false.
    EXPECT_FALSE (cell->isActive());
    EXPECT_EQ (cell->getName(), "FX1: Empty");
}

// The grid empties a slot by its block id alone; the block coming back with the record it
// had before must show again.
TEST (BlockCell, ABlockBackInItsSlotWithItsOldRecordShowsAgain)
{
    auto cell = gridCell (1);
    const auto cab = stateOf (62, 0, 4, "Cab");
    cell->setBlockInfo (cab, false);
    ASSERT_EQ (cell->getBlockId(), 62);

    cell->setBlockId (0);
    cell->setActive (true, true);
    EXPECT_EQ (cell->getBlockId(), 0);

    cell->setBlockInfo (cab, false);
    EXPECT_EQ (cell->getBlockId(), 62);
    EXPECT_TRUE (cell->isActive());
    EXPECT_EQ (cell->getName(), "FX2: Cab");

    // Its own record given again, without a block set between, is still only the active state.
    cell->setName ("renamed by the test");
    // Only the bypass flag differs, so the test's own name survives while the cell turns inactive.
    cell->setBlockInfo (cab, true);
    EXPECT_EQ (cell->getName(), "renamed by the test");
    EXPECT_FALSE (cell->isActive());
}

TEST (BlockCell, TextsAreReadWithinTheirFieldsWhenTheDeviceSendsNoEnd)
{
    BlockState s = stateOf (58, 0, 4);
    for (int i = 4; i < 36; ++i)
        s.bytes[(size_t)i] = 'N';
    for (int i = 36; i < 48; ++i)
        s.bytes[(size_t)i] = 'I';
    for (int i = 48; i < 50; ++i)
        s.bytes[(size_t)i] = 'X';

    auto cell = gridCell (0);
    cell->setBlockInfo (s, false);
    EXPECT_EQ (cell->getIconText(), juce::String::repeatedString ("I", 12));
    EXPECT_EQ (cell->getName(), "FX1: " + juce::String::repeatedString ("N", 32));
}

TEST (BlockCell, TheFrameShowsHoverSelectionAndTheDarkMiddleWithoutImages)
{
    auto cell = gridCell (0);
    cell->setBlockInfo (stateOf (58, 0, 4), false);

    // Each call paints the cell anew, so it sees the state of that moment. The point (38, 2) lies
    // in the frame at the top edge, (38, 47) at the centre of the 77 by 94 cell.
    const auto frameAt = [&] { return PaintHelpers::paintToImage (*cell).getPixelAt (38, 2); };
    const auto middleAt = [&] { return PaintHelpers::paintToImage (*cell).getPixelAt (38, 47); };

    EXPECT_EQ (frameAt(), juce::Colour (0xFF000000));
    EXPECT_EQ (middleAt(), juce::Colour (0xFF222222)) << "no image set: the dark middle only";

    cell->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (frameAt(), juce::Colour (0xFFFFBC00)) << "selected: orbYellow";

    auto other = gridCell (1);
    other->setBlockInfo (stateOf (62, 0, 4), false);
    // The cell is still selected here, so white shows that hover wins over selection; after the
    // exit the yellow comes back.
    cell->itemDragEnter (dragOf (*other));
    EXPECT_EQ (frameAt(), juce::Colours::white) << "a drag over it: white";
    cell->itemDragExit (dragOf (*other));
    EXPECT_EQ (frameAt(), juce::Colour (0xFFFFBC00));

    // With its image set an active block shows its colour in the middle.
    AmpDepot images;
    auto coloured = gridCell (0, &images.depot);
    coloured->setBlockInfo (stateOf (58, 0, 4), false);
    EXPECT_EQ (PaintHelpers::paintToImage (*coloured).getPixelAt (5, 47), juce::Colour (0xFF2040C0));
    // The same record again, so only the active state changes, and that alone must take the colour
    // away.
    coloured->setBlockInfo (stateOf (58, 0, 4), true);
    EXPECT_EQ (PaintHelpers::paintToImage (*coloured).getPixelAt (5, 47), juce::Colour (0xFF222222)) << "bypassed";
}

TEST (BlockCell, OneBlockFileIsTakenIntoTheLibraryAndThePreset)
{
    ScriptedUiServices ui;
    librarytest::LibraryFolder folder;
    ASSERT_TRUE (folder.started);
    folder.library.setConnectedDevice (21, 2, 5);
    RecordingInsertTarget target;
    RecordingCellListener grid;

    auto cell = gridCell (2);
    cell->setListener (&grid);
    cell->setLibraryServices (&folder.library, &target);

    const auto amp = folder.write ("amp.blk", {21, 2, 5, 10, "Lead"});
    const auto controllers = folder.write ("ctl.blk", {21, 2, 5, 2, "Tempo"});

    EXPECT_FALSE (cell->isInterestedInFileDrag (juce::StringArray (amp, controllers))) << "two files are refused";
    // Dropped all the same: filesDropped has to refuse two files without leaning on
    // isInterestedInFileDrag.
    cell->filesDropped (juce::StringArray (amp, controllers), 0, 0);
    EXPECT_TRUE (target.inserted.isEmpty());

    ASSERT_TRUE (cell->isInterestedInFileDrag (juce::StringArray (amp)));
    cell->fileDragEnter (juce::StringArray (amp), 0, 0);
    EXPECT_TRUE (cell->isDragHover());
    cell->filesDropped (juce::StringArray (amp), 0, 0);
    // The drop itself ends the hover; the test sends no fileDragExit.
    EXPECT_FALSE (cell->isDragHover());
    EXPECT_EQ (grid.calls, juce::StringArray ("selectSlot 0 2 0"));
    ASSERT_EQ (target.inserted.size(), 1);
    // What the target gets is an id in the library, so finding it shows that the file was taken in
    // there as well.
    EXPECT_NE (folder.library.findBlockById (static_cast<juce::uint16> (target.inserted[0])), nullptr);

    // A controllers entry selects the controllers block.
    grid.calls.clear();
    cell->filesDropped (juce::StringArray (controllers), 0, 0);
    EXPECT_EQ (grid.calls, juce::StringArray ("selectBlock 2 0"));
    EXPECT_EQ (target.inserted.size(), 2);

    // A damaged file is refused with the library's message; nothing is selected or inserted.
    const auto bad = folder.write ("bad.blk");
    // The file is written whole and then cut short, so it arrives as a single .blk file and fails
    // only when it is read.
    librarytest::LibraryFolder::truncate (bad, 10);
    grid.calls.clear();
    cell->filesDropped (juce::StringArray (bad), 0, 0);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].title, "Block Libary Insert");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_TRUE (ui.getCalls()[0].text.isNotEmpty());
    EXPECT_TRUE (grid.calls.isEmpty());
    EXPECT_EQ (target.inserted.size(), 2);

    // Without the library nothing happens.
    cell->setLibraryServices (nullptr, &target);
    cell->filesDropped (juce::StringArray (amp), 0, 0);
    EXPECT_EQ (target.inserted.size(), 2);
}

TEST (BlockCellStyle, TheReaderTakesBordersAndKeepsWhatIsAbsent)
{
    SkinManager skin;
    // Colours come in three spellings: a name the skin knows, eight hex digits with alpha first,
    // and a plain colour name. The bypassed border, fillColor and fontColor are absent.
    auto element = juce::parseXML (R"(<Widget name="blockProperty" borderWidth="2" borderColor="orbYellow"
        borderWidthOver="3" borderColorOver="FF00FF00" borderWidthDown="4" borderColorDown="white"
        borderRadius="5.5" fontSize="18"/>)");
    ASSERT_NE (element, nullptr);

    BlockComponentStyle style;
    // Filled beforehand, so a reader that reset absent attributes would be caught.
    style.fillColor = juce::Colours::red;
    style.textColor = juce::Colours::blue;
    readBlockComponentStyle (&skin, element.get(), style);
    EXPECT_EQ (style.borderWidth, 2);
    EXPECT_EQ (style.borderColor, juce::Colour (0xFFFFBC00));
    EXPECT_EQ (style.borderWidthOver, 3);
    EXPECT_EQ (style.borderColorOver, juce::Colour (0xFF00FF00));
    EXPECT_EQ (style.borderWidthDown, 4);
    EXPECT_EQ (style.borderColorDown, juce::Colours::white);
    EXPECT_EQ (style.borderWidthBypassed, 0);
    EXPECT_FLOAT_EQ (style.borderRadius, 5.5f);
    EXPECT_EQ (style.fontSize, 18);
    // The fontSize attribute sets both the number and the height of the font, yet hasFont stays
    // false: the element names no font.
    EXPECT_FLOAT_EQ (style.font.getHeight(), 18.0f);
    EXPECT_EQ (style.fillColor, juce::Colours::red) << "no fillColor: unchanged";
    EXPECT_EQ (style.textColor, juce::Colours::blue) << "no fontColor: unchanged";
    EXPECT_FALSE (style.hasFont);
    EXPECT_EQ (style.justification, juce::Justification::centred);

    BlockComponentStyle untouched;
    untouched.borderWidth = 9;
    // A missing skin or element makes the reader return without a change; had this call read the
    // element, the width would be 2.
    readBlockComponentStyle (nullptr, element.get(), untouched);
    readBlockComponentStyle (&skin, nullptr, untouched);
    EXPECT_EQ (untouched.borderWidth, 9);
}
