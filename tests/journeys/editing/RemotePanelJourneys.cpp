// The MIDI remote-assignment panel on the setup page: a choice made there with the mouse
// reaches the device, on the panel's first tab and on one the user switched to.

#include "journeys/JourneyFixture.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/frame/RemoteAssignmentView.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"

namespace journey
{
namespace
{
class RemotePanelJourney : public Journey
{
protected:
    EffectStandardEditor* page() const { return effectEditor().getStandardEditor(); }

    RemoteAssignmentView* remoteView() const
    {
        auto* p = page();
        return p != nullptr ? p->getRemoteView() : nullptr;
    }

    /** Opens the setup block from the strip and its "MIDI/Remote" page with the mouse. */
    ::testing::AssertionResult openRemotePanel()
    {
        auto* setup = strip().getWidget ("btnSetup");
        if (setup == nullptr)
            return ::testing::AssertionFailure() << "the strip has no setup button";
        if (auto clicked = click (*setup); !clicked)
            return clicked;
        if (auto shown = waitFor (
                [&]
                {
                    return page() != nullptr && page()->getBlockId() == ID_GLOBAL &&
                           page()->findPageButtonByName (EffectStandardEditor::remotePageName) >= 0;
                },
                "the setup block's pages show");
            !shown)
            return shown;
        const int index = page()->findPageButtonByName (EffectStandardEditor::remotePageName);
        if (auto clicked = click (*page()->getPageButton (index).button); !clicked)
            return clicked;
        return waitFor ([&] { return remoteView() != nullptr && remoteView()->getComponent().isShowing(); },
                        "the remote panel shows");
    }

    /** The drop-downs of the panel's current tab that the user sees and that stand for a
        parameter of the device. */
    std::vector<ZQ3DropDownCtrl*> visibleDropDowns() const
    {
        std::vector<ZQ3DropDownCtrl*> found;
        juce::Array<ORBEffectParam*> tab;
        if (auto* view = remoteView())
            view->getCurrentTabControls (tab);
        for (auto* w : tab)
            if (auto* d = dynamic_cast<ZQ3DropDownCtrl*> (w);
                d != nullptr && w->getParameterId() >= 0 && isSeenByUser (*d))
                found.push_back (d);
        return found;
    }

    /** An entry of the open picker the user sees, other than the current value. */
    std::pair<juce::Component*, int> otherVisiblePickerEntry() const
    {
        auto* picker = mainScreen().getPicker();
        for (const auto& item : picker->getItems())
            if (item.id != picker->getCurrentItemId() && item.nameText.isNotEmpty())
                for (auto* c : screen::findNamed (item.nameText))
                    if (picker->isParentOf (c) && screen::isSeenByUser (*c))
                        return {c, item.id};
        return {nullptr, 0};
    }

    /** Clicks the drop-down, chooses another value in the picker it opens and waits until the
        device holds it. */
    ::testing::AssertionResult chooseAnotherValue (ZQ3DropDownCtrl& dropDown)
    {
        const int parameter = dropDown.getParameterId();
        juce::Array<ValueLabel> labels;
        dropDown.getValueLabelList (labels);
        const auto before = juce::roundToInt (deviceValue (ID_GLOBAL, parameter));

        // The panel's lists are long (a controller number or none): they open in the picker.
        if (labels.size() < ZQ3DropDownCtrl::pickerThreshold)
            return ::testing::AssertionFailure() << "the drop-down offers only " << labels.size() << " values";
        if (auto clicked = click (dropDown); !clicked)
            return clicked;
        auto* picker = mainScreen().getPicker();
        if (auto opened = waitFor ([&] { return picker->isShowing() && otherVisiblePickerEntry().first != nullptr; },
                                   "the picker lists the drop-down's values");
            !opened)
            return opened;
        const auto at = juce::Time::getMillisecondCounter();
        if (auto ready =
                waitFor ([&] { return juce::Time::getMillisecondCounter() > at + PickerWindow::openingGuardMs; },
                         "the picker takes clicks");
            !ready)
            return ready;
        auto [entry, chosen] = otherVisiblePickerEntry();
        if (auto clicked = click (*entry); !clicked)
            return clicked;
        if (auto closed = waitFor ([&] { return !picker->isShowing(); }, "the picker closes"); !closed)
            return closed;

        auto reached = waitFor ([&] { return juce::roundToInt (deviceValue (ID_GLOBAL, parameter)) == chosen; },
                                "the device holds the chosen value");
        if (!reached)
            reached << " (parameter " << parameter << " holds " << deviceValue (ID_GLOBAL, parameter) << ", chosen "
                    << chosen << ", before " << before << ")";
        return reached;
    }
};
} // namespace

// The user opens the setup block, its MIDI/Remote page, and chooses a value in a drop-down of the
// first tab, then of the Control tab: each reaches the device and shows in its box.
TEST_F (RemotePanelJourney, AValueChosenWithTheMouseReachesTheDeviceOnEveryTab)
{
    ASSERT_TRUE (openRemotePanel());

    for (const juce::String tab : {"", "Control"})
    {
        SCOPED_TRACE (tab.isEmpty() ? juce::String ("first tab") : tab);
        if (tab.isNotEmpty())
        {
            ASSERT_TRUE (click (tab));
            ASSERT_TRUE (waitFor (
                [&]
                {
                    auto& panel = dynamic_cast<juce::TabbedComponent&> (remoteView()->getComponent());
                    return panel.getCurrentTabName() == tab && !visibleDropDowns().empty();
                },
                "the " + tab + " tab shows"));
        }
        const auto dropDowns = visibleDropDowns();
        ASSERT_FALSE (dropDowns.empty());
        auto* dropDown = dropDowns.front();
        const int parameter = dropDown->getParameterId();
        ASSERT_TRUE (chooseAnotherValue (*dropDown));
        ASSERT_TRUE (waitUntilIdle());

        // The box shows the value the device holds.
        juce::Array<ValueLabel> labels;
        dropDown->getValueLabelList (labels);
        juce::String expected;
        for (const auto& l : labels)
            if (l.value == juce::roundToInt (deviceValue (ID_GLOBAL, parameter)))
                expected = l.label.trim();
        EXPECT_TRUE (waitFor ([&] { return shownText (*dropDown).trim() == expected; }, "the box shows " + expected))
            << shownText (*dropDown);
    }
}
} // namespace journey
