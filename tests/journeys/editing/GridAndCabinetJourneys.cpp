// The grid and the effect editor's title after a cut and a move, and the cabinet picker with
// the cabinet name label: what the user sees follows what the device holds.

#include "journeys/JourneyFixture.h"

#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "controls/picker/PickerWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/pages/EffectStandardEditor.h"

namespace journey
{
namespace
{
constexpr int amp = 58, cab = 62, compressor = 46;
constexpr int cabNumber1 = 12; // the first cabinet's number in its bank
constexpr int cabinetType = 11;

class GridAndCabinetJourney : public Journey
{
protected:
    int devicePreset() const
    {
        return onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); });
    }

    /** The effect editor's title, as the user reads it above the block's picture. */
    ::testing::AssertionResult titleReads (const juce::String& title)
    {
        auto result = waitFor ([&] { return effectEditor().getTitleText() == title; }, "the title reads " + title);
        if (!result)
            result << " (it reads \"" << effectEditor().getTitleText() << "\")";
        return result;
    }

    /** The name label of the cabinet page's first cabinet, once the page shows. */
    ZQ3CabNameLabel* firstCabinetName() const
    {
        auto* page = effectEditor().getStandardEditor();
        if (page == nullptr)
            return nullptr;
        for (auto* c : page->getControls())
            if (c->getBlockId() == cab && (c->getParameterId() & 0xFFFF) == 0xFF04)
                if (auto* label = dynamic_cast<ZQ3CabNameLabel*> (c); label != nullptr && label->isShowing())
                    return label;
        return nullptr;
    }

    ::testing::AssertionResult nameShows (const juce::String& name)
    {
        auto result = waitFor (
            [&]
            {
                auto* label = firstCabinetName();
                return label != nullptr && shownText (*label) == name;
            },
            "the cabinet name reads " + name);
        if (!result)
            if (auto* label = firstCabinetName())
                result << " (it reads \"" << shownText (*label) << "\")";
        return result;
    }

    /** Clicks the cabinet's name and waits until the picker lists the cabinets and takes clicks. */
    ::testing::AssertionResult openCabinetPicker()
    {
        auto* label = firstCabinetName();
        if (label == nullptr)
            return ::testing::AssertionFailure() << "the cabinet page shows no cabinet name";
        if (auto clicked = click (*label); !clicked)
            return clicked;
        auto* picker = mainScreen().getPicker();
        if (auto opened = waitFor ([&] { return picker->isShowing() && pickerEntry ("User Cab 12") != nullptr; },
                                   "the picker lists the user cabinets");
            !opened)
            return opened;
        // It takes no choice in its first moments.
        const auto at = juce::Time::getMillisecondCounter();
        return waitFor ([&] { return juce::Time::getMillisecondCounter() > at + PickerWindow::openingGuardMs; },
                        "the picker takes clicks");
    }

    /** The picker's entry of that name. */
    juce::Component* pickerEntry (const juce::String& name) const
    {
        auto* picker = mainScreen().getPicker();
        for (auto* c : screen::findNamed (name))
            if (picker->isParentOf (c))
                return c;
        return nullptr;
    }

    int deviceCabinet() const { return static_cast<int> (deviceValue (cab, cabNumber1)); }
};
} // namespace

// A cut leaves a slot empty, the amp is dragged into another empty slot, then the user goes on
// to the next preset: the device holds what the user did and nothing else goes missing, the
// grid shows every block the device holds, and the title names the slot the amp is in.
TEST_F (GridAndCabinetJourney, AfterACutAndAMoveTheGridAndTheTitleFollowTheDevice)
{
    const std::array<int, 4> start{amp, cab, compressor, 0}; // Preset A1
    ASSERT_EQ (deviceSlots(), start);
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (titleReads ("FX1: Amp"));

    ui.pickNextMenuItem ("Edit/Cut Block");
    ASSERT_TRUE (rightClick (*gridCell (2)));
    ASSERT_TRUE (deviceAndGridShow ({amp, 0, compressor, 0}));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (deviceManager().getBlockClipboardType(), cabinetType) << "the cut cabinet is on the clipboard";

    // The amp passes the slots on its way to the last one, which move up one.
    ASSERT_TRUE (dragTo (*gridCell (1), *gridCell (4)));
    EXPECT_TRUE (deviceAndGridShow ({0, compressor, 0, amp}));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_TRUE (titleReads ("FX4: Amp"));

    // The next preset holds its amp and cabinet in the first two slots: both show.
    ui.answerNextQuestion (Answer::ok); // discard the cut and the move
    ASSERT_TRUE (click (">"));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == 1; }, "the device changes to A2"));
    const auto a2 = deviceSlots();
    EXPECT_EQ (a2[0], amp);
    EXPECT_EQ (a2[1], cab);
    EXPECT_TRUE (deviceAndGridShow (a2));
    EXPECT_TRUE (titleReads ("FX1: Amp"));

    // And back on A1 it is as it was stored.
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (click ("<"));
    ASSERT_TRUE (waitFor ([&] { return devicePreset() == 0; }, "the device is back on A1"));
    EXPECT_TRUE (deviceAndGridShow (start));
}

// The cabinet's name shows on its page; a quick click, and a double click, on an entry of the
// picker choose that cabinet on the device, and nothing else happens; the name's menu offers
// import and export for a user cabinet, and an export writes the cabinet's file.
TEST_F (GridAndCabinetJourney, TheCabinetPickerChoosesByClickAndDoubleClickAndTheNameFollows)
{
    ASSERT_TRUE (clickGridCell (2));
    ASSERT_TRUE (titleReads ("FX2: Cab"));
    ASSERT_TRUE (nameShows ("User Cab 1"));
    ASSERT_EQ (deviceCabinet(), 0);

    // A quick click, as a user's click comes when the editor is busy.
    ASSERT_TRUE (openCabinetPicker());
    auto* entry = pickerEntry ("User Cab 3");
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (input.clickUnconfirmed (screen::centreOf (*entry)));
    EXPECT_TRUE (waitFor ([&] { return deviceCabinet() == 2; }, "the device's first cabinet is User Cab 3"));
    EXPECT_TRUE (nameShows ("User Cab 3"));
    EXPECT_TRUE (waitFor ([&] { return !mainScreen().getPicker()->isShowing(); }, "the picker closes"));
    ASSERT_TRUE (waitUntilIdle());

    // A double click chooses as well, and its second click lands on nothing behind the picker.
    ASSERT_TRUE (openCabinetPicker());
    entry = pickerEntry ("User Cab 5");
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (doubleClick (*entry));
    EXPECT_TRUE (waitFor ([&] { return deviceCabinet() == 4; }, "the device's first cabinet is User Cab 5"));
    EXPECT_TRUE (nameShows ("User Cab 5"));
    EXPECT_TRUE (waitFor ([&] { return !mainScreen().getPicker()->isShowing(); }, "the picker closes"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (devicePreset(), 0) << "the second click reached the preset list";
    EXPECT_TRUE (ui.getShown().empty()) << "asked: " << ui.lastQuestion().text;

    // The name's menu: import and export for this user cabinet; the export writes its file.
    const auto file = editor->getHome().getChildFile ("Journey Cab 5.syx"); // this journey's alone
    file.deleteFile();
    ui.pickNextMenuItem ("Export Cab...");
    ui.chooseNextFile (file);
    ASSERT_TRUE (rightClick (*firstCabinetName()));
    const auto import = ui.findLastMenuItem ("Import Cab...");
    ASSERT_TRUE (import.has_value());
    EXPECT_TRUE (import->enabled);
    EXPECT_TRUE (waitFor ([&] { return file.existsAsFile() && file.getSize() > 0; }, "the cabinet's file is written"));
    file.deleteFile();

    // Once the menu has closed the picker opens, as on a click of the name: Escape closes it.
    ASSERT_TRUE (waitFor ([&] { return mainScreen().getPicker()->isShowing(); }, "the picker opens"));
    ASSERT_TRUE (pressKeys ("Escape"));
    EXPECT_TRUE (waitFor ([&] { return !mainScreen().getPicker()->isShowing(); }, "the picker closes"));
    EXPECT_EQ (deviceCabinet(), 4);
}
} // namespace journey
