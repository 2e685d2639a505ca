// The block library: a block saved under a name, changed, and recalled from the library.

#include "journeys/JourneyFixture.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "data/ZQ3BlockLibraryManager.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/library/ZQ3BlockLibrarySaveDlg.h"

namespace journey
{
namespace
{
constexpr int libraryAmp = 58, libraryBass = 12;
} // namespace

TEST_F (Journey, AnAmpSavedToTheLibraryComesBackWhenRecalled)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows Bass at 5.00"));
    // One move: the device gets one value, so the one recorded is the one the block saves.
    ASSERT_TRUE (dragBy ("Bass", {0, -40}, 1));
    ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") != "5.00"; }, "Bass has moved"));
    ASSERT_TRUE (waitUntilIdle());
    const auto saved = deviceValue (libraryAmp, libraryBass);
    const auto savedText = shownText ("Bass");
    ASSERT_NE (savedText, "5.00");

    // Save from the library's menu opens the save dialog (Save As... is for a block that has an
    // entry already); the user names the block.
    ui.pickNextMenuItem ("Save");
    ASSERT_TRUE (click (*effectEditor().getLibraryArrow()));
    auto& dialog = *mainScreen().getLibrarySaveDialog();
    ASSERT_TRUE (waitFor ([&] { return dialog.isShowing(); }, "the library's save dialog opens"));
    ASSERT_TRUE (click (*dialog.getNameEditor()));
    ASSERT_TRUE (pressKeys ("ctrl+a"));
    ASSERT_TRUE (typeText ("Warm Amp"));
    ASSERT_TRUE (click (*dialog.getSaveButton()));
    ASSERT_TRUE (waitFor ([&] { return !dialog.isShowing(); }, "the dialog closes"));
    ASSERT_TRUE (waitUntilIdle());
    auto& library = *context().blockLibraryManager;
    EXPECT_TRUE (waitFor ([&] { return shownText (*effectEditor().getLibraryDropDown()) == "Warm Amp"; },
                          "the library box shows Warm Amp"))
        << shownText (*effectEditor().getLibraryDropDown());
    // The library holds it, in a file of its folder.
    ASSERT_EQ (library.getNumBlocks(), 1);
    const auto block = library.getBlock (0);
    ASSERT_NE (block, nullptr);
    EXPECT_EQ (block->name, "Warm Amp");
    EXPECT_TRUE (
        waitFor ([&] { return !library.getLibraryFolder().findChildFiles (juce::File::findFiles, true).isEmpty(); },
                 "the library's folder holds the block's file"))
        << library.getLibraryFolder().getFullPathName();

    // The user turns Bass further, then recalls the saved block from the library box.
    ASSERT_TRUE (dragBy ("Bass", {0, -40}));
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_GT (deviceValue (libraryAmp, libraryBass), saved);

    // With few entries the library box opens a menu of them.
    ui.pickNextMenuItem ("Warm Amp");
    ASSERT_TRUE (click (*effectEditor().getLibraryDropDown()));
    ASSERT_TRUE (waitFor ([&] { return ui.last ("menu").kind.isNotEmpty(); }, "the library's entries show"));

    // (A block file keeps a value to a 16th bit.)
    EXPECT_TRUE (waitFor ([&] { return std::abs (deviceValue (libraryAmp, libraryBass) - saved) < 1.0e-4f; },
                          "the device's Bass is the saved one again"))
        << deviceValue (libraryAmp, libraryBass) << " instead of " << saved;
    EXPECT_TRUE (waitFor ([&] { return shownText ("Bass") == savedText; }, "the knob shows the saved value"))
        << shownText ("Bass") << " instead of " << savedText;
}
} // namespace journey
