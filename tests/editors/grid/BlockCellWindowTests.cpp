// The block cell and the amp colour palette with the real mouse and keyboard: a window on
// the desktop, runXdotool moving the pointer and pressing buttons and keys.

#include "controls/blocks/AmpChannelColorPalette.h"
#include "controls/blocks/ZQ3BlockComponent.h"
#include "controls/buttons/RectTextButton.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Two tests drive real components in a desktop window: one drags a block cell onto another, one
// clicks a colour palette and moves the focus away from it. Each test waits for its window to
// show, sends pointer and key input through runXdotool, then runs the message loop until the
// effect arrives, because input and callbacks are delivered as messages. The listeners only record
// what the components report and change no block or colour, so the tests compare those records
// with the components' own drag and cursor state.
constexpr int cellWindowX = 60, cellWindowY = 60;

juce::Point<int> screenCentreOf (const juce::Component& c)
{
    return c.localPointToGlobal (c.getLocalBounds().getCentre());
}

class CellGridListener : public ZQ3BlockComponent::Listener
{
public:
    juce::uint16 getHoverBlockId() override { return hover; }
    void setHoverBlockId (juce::uint16 id) override { hover = id; }
    void selectBlock (juce::uint16, bool) override {}
    void selectSlot (int, int, bool) override {}
    void blockMoved (int from, int to, bool replace) override
    {
        // One string holds the direction and the flag, so a drop from cell 0 on cell 1 with
        // replace set reads "0>1 replace".
        moves.add (juce::String (from) + ">" + juce::String (to) + (replace ? " replace" : " swap"));
    }
    void blockDropped (int, int, juce::uint16, bool) override {}
    void cellContextMenu (ZQ3BlockComponent*) override {}

    juce::uint16 hover = 0;
    juce::StringArray moves;
};

BlockState cellStateOf (juce::int16 id)
{
    BlockState s;
    s.setBlockId (id);
    s.setChannelCount (4);
    return s;
}

/** Two grid cells side by side in a window that runs their drags. */
struct CellGridWindow : juce::Component, juce::DragAndDropContainer
{
    CellGridWindow()
    {
        for (int i = 0; i < 2; ++i)
        {
            auto& cell = cells[(size_t)i];
            cell = std::make_unique<ZQ3BlockComponent> (0, i, juce::Rectangle<int> (20 + 120 * i, 20, 77, 94), &depot);
            // Both cells carry and accept the same description, so either can be the source or the
            // target of a drag.
            cell->setDragDescription (ZQ3BlockComponent::gridBlockDescription);
            cell->addAcceptedDragDescription (ZQ3BlockComponent::gridBlockDescription);
            cell->setListener (&listener);
            // The cells hold blocks 58 and 62 (58 + 4 * 1); the drag test recognises the target by
            // the 62.
            cell->setBlockInfo (cellStateOf (static_cast<juce::int16> (58 + 4 * i)), false);
            addAndMakeVisible (*cell);
        }
        setSize (280, 140);
        addToDesktop (0);
        setTopLeftPosition (cellWindowX, cellWindowY);
        setVisible (true);
        toFront (true);
    }
    ~CellGridWindow() override { removeFromDesktop(); }

    // The cells keep pointers to the depot and the listener, so they are declared last and
    // destroyed first.
    ZQ3ImageDepot depot;
    CellGridListener listener;
    std::array<std::unique_ptr<ZQ3BlockComponent>, 2> cells;
};

class CellPaletteListener : public AmpChannelColorPalette::Listener
{
public:
    void channelColourChosen (int channel, int index) override
    {
        chosen.add (juce::String (channel) + ":" + juce::String (index));
    }
    void paletteDismissed() override { ++dismissals; }

    juce::StringArray chosen;
    int dismissals = 0;
};

/** A palette over an editor area that takes the keyboard focus. */
struct CellPaletteWindow : juce::Component
{
    CellPaletteWindow()
    {
        editor.setWantsKeyboardFocus (true);
        editor.setBounds (0, 0, 300, 200);
        // The editor is added before the palette, which therefore lies in front of it and gets the
        // clicks where the two overlap.
        addAndMakeVisible (editor);
        palette.setTopLeftPosition (20, 20);
        palette.addListener (&listener);
        addAndMakeVisible (palette);
        setSize (300, 200);
        setWantsKeyboardFocus (true);
    }
    ~CellPaletteWindow() override { removeFromDesktop(); }

    juce::Component editor;
    AmpChannelColorPalette palette;
    CellPaletteListener listener;
};
} // namespace

class BlockCellWindow : public ::testing::Test
{
protected:
    void SetUp() override { prepareBareXDisplay(); }

    // A button or key pressed through xdotool stays down after a failed ASSERT leaves the test
    // early. The drag test never releases Ctrl itself, so this is also its normal release.
    void TearDown() override
    {
        runXdotool ({"mouseup", "1"});
        runXdotool ({"keyup", "ctrl"});
    }
};

TEST_F (BlockCellWindow, DraggingACellOntoAnotherSwapsThemAndCtrlMovesInstead)
{
    CellGridWindow window;
    // Screen positions mean nothing until the window is showing and has its native peer.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    auto& source = *window.cells[0];
    auto& target = *window.cells[1];

    const auto from = screenCentreOf (source), to = screenCentreOf (target);
    ASSERT_TRUE (runXdotool (pointerTo (from)));
    ASSERT_TRUE (runXdotool ({"mousedown", "1"}));
    // The centres are 120 pixels apart, so the pointer moves 15 pixels a step. Multiplying before
    // dividing makes step 8 land exactly on the target's centre.
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE (runXdotool (pointerTo (from + (to - from) * step / 8)));
    ASSERT_TRUE (runXdotool (pointerTo (to + juce::Point<int> (2, 2))));

    EXPECT_TRUE (runMessageLoopUntil ([&] { return source.isDragging() && target.isDragHover(); }));
    // The hover id starts at 0, so 62 shows that the drag reported the second cell's block to the
    // listener.
    EXPECT_EQ (window.listener.hover, 62);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return source.getCursorMode() == ZQ3BlockComponent::dropSwap; }, 5000))
        << source.getCursorMode();

    // Ctrl turns the swap into a move while the drag goes on.
    ASSERT_TRUE (runXdotool ({"keydown", "ctrl"}));
    // Another move after the key press gives the running drag a mouse event with Ctrl held.
    ASSERT_TRUE (runXdotool (pointerTo (to + juce::Point<int> (4, 4))));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return source.getCursorMode() == ZQ3BlockComponent::dropMove; }, 5000))
        << source.getCursorMode();

    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !window.listener.moves.isEmpty(); }));
    // Comparing the whole array also proves that the drop was reported exactly once.
    EXPECT_EQ (window.listener.moves, juce::StringArray ("0>1 replace"));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !source.isDragging() && !target.isDragHover(); }));
    EXPECT_EQ (source.getCursorMode(), ZQ3BlockComponent::cursorNone);
}

TEST_F (BlockCellWindow, ThePaletteIsDismissedByAClickElsewhereAndByAFocusChange)
{
    CellPaletteWindow window;
    ASSERT_TRUE (showFocusedTestWindow (window));
    // The window taking the focus was a focus change outside the palette already.
    runMessageLoopUntil ([] { return false; }, 200);
    // Later checks compare with this count, not with zero. The wait before it has a condition that
    // is never true, so it runs its full time and lets late focus messages be counted first.
    const int shown = window.listener.dismissals;

    // A click on a swatch chooses and does not dismiss.
    ASSERT_TRUE (runXdotool (pointerTo (screenCentreOf (*window.palette.getSwatch (2)))));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !window.listener.chosen.isEmpty(); }));
    EXPECT_EQ (window.listener.chosen, juce::StringArray ("0:2"));
    EXPECT_EQ (window.listener.dismissals, shown);

    // A click on the editor under it dismisses it.
    ASSERT_TRUE (runXdotool (pointerTo (window.editor.localPointToGlobal (juce::Point<int> (250, 150)))));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.listener.dismissals > shown; }));

    // So does the focus moving to the editor.
    const int before = window.listener.dismissals;
    // The click has already brought the focus to the editor, so grabbing it there again would
    // change nothing. Moving it to a swatch first makes the later grab a real change from inside
    // the palette to outside.
    window.palette.getSwatch (0)->grabKeyboardFocus();
    // That no dismissal comes can only be seen by letting the loop run for a while.
    runMessageLoopUntil ([] { return false; }, 200);
    const int afterSwatchFocus = window.listener.dismissals;
    EXPECT_EQ (afterSwatchFocus, before) << "its own swatch taking the focus is no dismissal";
    window.editor.grabKeyboardFocus();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return window.listener.dismissals > afterSwatchFocus; }));
}
