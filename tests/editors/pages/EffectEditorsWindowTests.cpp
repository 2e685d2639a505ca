// The standard editor in a real window against the simulated ZQ3: a knob dragged with the
// real mouse reaches the device, Tab, handed to the window, walks the page's controls in
// their focus order, and the page-button column stands beside its page.

#include "editors/frame/EffectEditorTestSupport.h"

#include "skin/widgets/ORBControlField.h"
#include "support/windows/WindowTestSupport.h"

using namespace effecttest;

namespace
{
constexpr int editorWindowX = 40, editorWindowY = 40;

class EffectEditorsWindow : public EffectEditorsOnDevice
{
protected:
    void TearDown() override
    {
        if (standard != nullptr)
            window.removeChildComponent (standard.get());
        window.removeFromDesktop();
        EffectEditorsOnDevice::TearDown();
    }

    /** The standard editor at the frame's size in a focused desktop window. */
    EffectStandardEditor& showStandard()
    {
        auto& editor = makeStandard();
        window.setSize (editor.getWidth(), editor.getHeight());
        window.addAndMakeVisible (editor);
        window.setTopLeftPosition (editorWindowX, editorWindowY);
        EXPECT_TRUE (showFocusedTestWindow (window));
        window.setTopLeftPosition (editorWindowX, editorWindowY);
        return editor;
    }

    /** The amp's first standard page in a focused desktop window, its values read. */
    EffectStandardEditor& showAmpPage()
    {
        presetWithAmp (0);
        auto& editor = showStandard();
        editor.setEffect (ID_DISTORT1, true);
        return editor;
    }

    /** Which page control holds the keyboard focus (itself or one of its parts). */
    ORBEffectParam* focusedControl() const
    {
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (auto* binding = dynamic_cast<ORBEffectParam*> (c);
                binding != nullptr && standard->getControls().contains (binding))
                return binding;
        return nullptr;
    }

    juce::Component window;
};
} // namespace

TEST_F (EffectEditorsWindow, AKnobDraggedWithTheMouseReachesTheDevice)
{
    auto& editor = showAmpPage();

    ORBRotaryKnob* knob = nullptr;
    for (auto* c : editor.getControls())
        if (auto* k = dynamic_cast<ORBRotaryKnob*> (c); k != nullptr && knob == nullptr && k->isShowing())
            if (const auto* def = SimContent::findParameter (ID_DISTORT1, k->getParameterId());
                def != nullptr && def->isContinuous() && k->getBlockId() == ID_DISTORT1)
                knob = k;
    ASSERT_NE (knob, nullptr);
    const int parameter = knob->getParameterId();
    ASSERT_TRUE (tickUntil (editor, [&] { return knob->editHold.replyCount > 0; }));
    const float before = deviceValue (ID_DISTORT1, parameter);

    // Up when the value is low, down when it is high: the drag must move it either way.
    const auto centre = knob->localPointToGlobal (knob->getLocalBounds().getCentre());
    const int dy = before < 0.5f ? -60 : 60;
    ASSERT_TRUE (runXdotool (pointerTo (centre)));
    ASSERT_TRUE (runXdotool ({"mousedown", "1"}));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE (runXdotool (pointerTo (centre + juce::Point<int> (0, dy * step / 6))));
    ASSERT_TRUE (runXdotool ({"mouseup", "1"}));

    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            editor.poll();
            return std::abs (deviceValue (ID_DISTORT1, parameter) - before) > 0.01f;
        }))
        << "the device still holds " << before;
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            editor.poll();
            return std::abs (deviceValue (ID_DISTORT1, parameter) - knob->getNormalisedValue()) < 1.0e-3f;
        }))
        << "the device ends where the knob was left";
    EXPECT_EQ (before<0.5f, deviceValue (ID_DISTORT1, parameter)> before) << "dragged up raises the value";
}

TEST_F (EffectEditorsWindow, TabWalksTheControlsInTheirFocusOrder)
{
    auto& editor = showAmpPage();

    std::vector<ORBEffectParam*> expected;
    for (auto* c : editor.getControls())
        if (auto* component = dynamic_cast<juce::Component*> (c);
            component != nullptr && component->getWantsKeyboardFocus() && component->isShowing())
            expected.push_back (c);
    ASSERT_GE (expected.size(), 3u);
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT (dynamic_cast<juce::Component*> (expected[i - 1])->getExplicitFocusOrder(),
                   dynamic_cast<juce::Component*> (expected[i])->getExplicitFocusOrder());

    dynamic_cast<juce::Component*> (expected[0])->grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return focusedControl() == expected[0]; }));

    for (size_t i = 1; i < juce::jmin<size_t> (expected.size(), 6); ++i)
    {
        SCOPED_TRACE (i);
        // The key goes in through the window's peer, as the window system hands it over (X
        // under a loaded sanitizer run may lose a synthetic key press).
        ASSERT_NE (window.getPeer(), nullptr);
        window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_TRUE (runMessageLoopUntil ([&] { return focusedControl() == expected[i]; }))
            << "focus is on " << (focusedControl() != nullptr ? focusedControl()->getName() : juce::String ("nothing"))
            << ", not " << expected[i]->getName();
    }
}

// The page-button column belongs to the page beside it: on every page of these blocks the
// page's controls start a short step right of the column and none lies under it, each page
// fits the editor's width, and the column's buttons (and the Output page's amp channel
// buttons) take the clicks on them: the view lies behind them. The last page of the Patch
// Control block is "Scene MIDI", placed exactly.
TEST_F (EffectEditorsWindow, ThePageColumnStandsBesideItsPageAndEveryPageFitsTheEditor)
{
    constexpr int largestStep = 40;
    presetWithAmp (0);
    auto& editor = showStandard();
    const auto editorArea = editor.getScreenBounds();

    for (const int block : {ID_INPUT1, ID_GLOBAL, ID_PATCHCTRL, ID_DISTORT1, ID_OUTPUT1})
    {
        editor.setEffect (static_cast<juce::uint16> (block), false);
        int pages = 0;
        while (pages < ParameterEditor::numPageButtons && editor.getPageButton (pages).button != nullptr &&
               editor.getPageButton (pages).button->isVisible())
            ++pages;
        ASSERT_GT (pages, 0) << block;

        for (int p = 0; p < pages; ++p)
        {
            ASSERT_TRUE (editor.selectPageByIndex (p));
            ASSERT_NE (editor.getPage(), nullptr);
            SCOPED_TRACE (juce::String (block) + " " + editor.getPage()->name);

            juce::Rectangle<int> column;
            for (int b = 0; b < pages; ++b)
            {
                auto& button = *editor.getPageButton (b).button;
                column = b == 0 ? button.getScreenBounds() : column.getUnion (button.getScreenBounds());
                const auto centre = button.getBounds().getCentre();
                auto* hit = editor.getComponentAt (centre);
                EXPECT_TRUE (hit == &button || button.isParentOf (hit)) << "page button " << b;
            }

            int left = editorArea.getRight();
            for (auto* control : editor.getControls())
            {
                auto* component = dynamic_cast<juce::Component*> (control);
                if (component == nullptr || !component->isShowing())
                    continue;
                const auto area = component->getScreenBounds();
                left = juce::jmin (left, area.getX());
                EXPECT_FALSE (area.intersects (column)) << control->getName() << " lies under the page buttons";
                EXPECT_LE (area.getRight(), editorArea.getRight()) << control->getName() << " lies past the editor";
            }
            ASSERT_LT (left, editorArea.getRight()) << "no control shows";
            EXPECT_GE (left - column.getRight(), 0);
            EXPECT_LE (left - column.getRight(), largestStep) << "the page starts apart from its column";
        }
    }

    // The amp channel buttons of the Output block's first page, in front of the view as well.
    editor.setEffect (static_cast<juce::uint16> (ID_OUTPUT1), false);
    ASSERT_TRUE (editor.selectPageByIndex (0));
    editor.updateFromDevice();
    ASSERT_NE (editor.getChannelField(), nullptr);
    ASSERT_TRUE (editor.getChannelField()->isShowing());
    ASSERT_EQ (editor.getNumChannelButtons(), 4);
    for (int i = 0; i < editor.getNumChannelButtons(); ++i)
    {
        auto* channel = editor.getChannelButton (i);
        auto* hit = editor.getComponentAt (editor.getLocalPoint (channel, channel->getLocalBounds().getCentre()));
        EXPECT_TRUE (hit == channel || channel->isParentOf (hit)) << "channel button " << i;
    }

    // A real click on the Patch Control block's last page button opens that page.
    editor.setEffect (static_cast<juce::uint16> (ID_PATCHCTRL), false);
    const int last = editor.findPageButtonByName ("Scene MIDI");
    ASSERT_GT (last, 0);
    ASSERT_TRUE (editor.selectPageByIndex (0));
    auto& button = *editor.getPageButton (last).button;
    ASSERT_TRUE (moveRealPointerOnto (button, button.getLocalBounds().getCentre()));
    ASSERT_TRUE (runXdotool ({"click", "1"}));
    EXPECT_TRUE (
        runMessageLoopUntil ([&] { return editor.getPage() != nullptr && editor.getPage()->name == "Scene MIDI"; }));
}
