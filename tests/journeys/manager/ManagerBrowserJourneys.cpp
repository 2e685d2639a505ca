// The preset manager's browser: shown beside the slots, a folder of ".syx" presets scanned
// into it, its entries dragged onto slots with the mouse and saved to the device.

#include "ManagerJourneyFixture.h"

#include "librarian/browser/ZQ3BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "link/DumpFixtures.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"

namespace journey
{
namespace
{
// Scans two generated preset files into the manager's browser, then checks dragging them to slots
// with a save to the device, and how a favourite entry is drawn. SetUp builds the files from
// presets of the simulated device and keeps their contents by name, so that what is saved can be
// compared with what was scanned. Both tests open the manager, scan the folder through the chooser
// dialog, wait for two entries in the list and close the manager at the end. Slots are addressed
// by index, B2 being 5 and B3 the next.
constexpr int b2 = 5;

// Holds the temporary folder with the preset files and, under each preset's name, the words its
// file was made from.
class ManagerBrowserJourney : public ManagerJourneyFixture
{
protected:
    void SetUp() override
    {
        ManagerJourneyFixture::SetUp();
        // Two preset files made from the device's own presets 20 and 21 under new names.
        const std::pair<int, const char*> made[] = {{20, "Browser Tone"}, {21, "Second Tone"}};
        // The preset is renamed on the device, its image read, and the old name put back. The
        // image thus carries the new name while the device keeps its own names, and a new name
        // found there later can only have come from the browser.
        for (const auto& [number, name] : made)
        {
            const auto oldName = onDevice ([number = number] (SimDeviceState& d) { return d.getPresetName (number); });
            device().frontPanelEdit ([&] (SimDeviceState& d) { d.renamePreset (number, name); });
            const auto words = onDevice ([number = number] (SimDeviceState& d) { return d.presetImage (number); });
            device().frontPanelEdit ([&] (SimDeviceState& d) { d.renamePreset (number, oldName); });
            // Keyed by name because the order in which the browser lists the files is not assumed.
            images[name] = words;
            const auto dump = linktest::joined (linktest::makePresetDump (words, 21, 0, 0));
            // The directory has to exist before the file is written; on the second pass it is
            // already there and the call changes nothing.
            folder.file ("presets/" + juce::String (name) + ".syx").getParentDirectory().createDirectory();
            folder.file ("presets/" + juce::String (name) + ".syx").replaceWithData (dump.data(), dump.size());
        }
    }

    ZQ3BrowserList& browser() const { return *manager().getBrowserPanel(); }

    TempFolder folder;
    std::map<juce::String, std::vector<std::uint16_t>> images;
};
} // namespace

TEST_F (ManagerBrowserJourney, PresetsScannedFromAFolderAreDraggedOntoSlotsAndSavedToTheDevice)
{
    ASSERT_TRUE (openManager());

    // The browser beside the slots: Ctrl+B hides it, its button shows it again.
    ASSERT_TRUE (waitFor ([&] { return browser().isShowing() && browser().getWidth() > 0; },
                          "the browser panel shows left of the slots"));
    ASSERT_TRUE (pressKeys ("ctrl+b"));
    // Hidden is judged by a width of zero, and shown by a positive width as well as isShowing.
    ASSERT_TRUE (waitFor ([&] { return browser().getWidth() == 0; }, "the browser panel hides"));
    ASSERT_TRUE (click (*manager().getBrowserPanelButton()));
    ASSERT_TRUE (
        waitFor ([&] { return browser().isShowing() && browser().getWidth() > 0; }, "the browser panel shows again"));

    // Browser > Open Folder..., then Browse to the folder of presets.
    ui.pickNextMenuItem ("Open Folder...");
    // The menu choice is set up before the click that opens the menu, and likewise the folder
    // before the click on Browse, so each answer is ready when it is asked for.
    ASSERT_TRUE (click (*manager().getBrowserMenuButton()));
    auto& chooser = *mainScreen().getBrowserChooser();
    ASSERT_TRUE (waitFor ([&] { return chooser.isShowing(); }, "the scan dialog asks for a folder"));
    // Reads the menu just opened, while the browser is still empty.
    const auto showInFolder = ui.findLastMenuItem ("Show in Folder");
    ASSERT_TRUE (showInFolder.has_value());
    EXPECT_FALSE (showInFolder->enabled) << "nothing is selected in the browser";
    ui.chooseNextFile (folder.file ("presets"));
    ASSERT_TRUE (click (*chooser.getBrowseButton()));
    // Not scanning could also be true before the scan has begun, so the Close button must be
    // enabled too.
    ASSERT_TRUE (
        waitFor ([&] { return !chooser.isScanning() && chooser.getCloseButton()->isEnabled(); }, "the scan ends"));
    EXPECT_EQ (chooser.getProgressLabel()->getText(), "2 Presets Found");
    ASSERT_TRUE (click (*chooser.getCloseButton()));
    auto& list = *browser().getListControl();
    ASSERT_TRUE (
        waitFor ([&] { return !chooser.isShowing() && list.getNumCells() == 2; }, "the browser lists the two presets"));
    // Kept in the list's own order, which decides the slot each preset lands in; only the copy
    // compared with the expected names is sorted.
    const juce::String first = nameOf (list.getCell (0)), second = nameOf (list.getCell (1));
    juce::StringArray found{first, second};
    found.sort (false);
    EXPECT_EQ (found, juce::StringArray ({"Browser Tone", "Second Tone"}));

    // Browser > Select > All, and both dragged onto B2.
    ui.pickNextMenuItem ("Select/All");
    ASSERT_TRUE (click (*manager().getBrowserMenuButton()));
    ASSERT_TRUE (waitFor ([&] { return list.getNumSelectedCells() == 2; }, "both entries are selected"));
    // With a selection the favourite rows are offered: both marked.
    ui.pickNextMenuItem ("Favorites/Mark selected as Favorite(s)");
    ASSERT_TRUE (click (*manager().getBrowserMenuButton()));
    ASSERT_TRUE (waitFor ([&] { return list.getCell (0)->getItem().favorite && list.getCell (1)->getItem().favorite; },
                          "both entries show the favourite mark"));
    const auto before = deviceName (b2);
    // Only the first cell is dragged, but both are selected, so the second preset goes to the slot
    // after the target.
    ASSERT_TRUE (dragTo (*list.getCell (0), *slotCell (b2)));
    ASSERT_TRUE (waitFor ([&] { return nameOf (slotCell (b2)) == first && nameOf (slotCell (b2 + 1)) == second; },
                          "B2 and B3 show the dragged presets"));
    // In a slot cell the favorite field stands for the dot of an unsaved change, unlike in a
    // browser cell, where it is the favourite mark.
    EXPECT_TRUE (slotCell (b2)->getItem().favorite) << "a change shows its dot";
    EXPECT_EQ (deviceName (b2), before) << "nothing reaches the device before Save";

    ASSERT_TRUE (clickSaveAndWait ([&] { return deviceName (b2) == first && deviceName (b2 + 1) == second; },
                                   "the device holds both presets"));
    // The whole image is compared, so the right name over another preset's content fails, as do
    // two presets saved in swapped slots.
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.presetImage (b2); }), images[first]);
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.presetImage (b2 + 1); }), images[second]);

    ASSERT_TRUE (closeManager());
}

TEST_F (ManagerBrowserJourney, AFavouriteShowsItsMarkBesideItsNumberNotOverIt)
{
    ASSERT_TRUE (openManager());
    ASSERT_TRUE (waitFor ([&] { return browser().isShowing() && browser().getWidth() > 0; },
                          "the browser panel shows left of the slots"));
    ui.pickNextMenuItem ("Open Folder...");
    ASSERT_TRUE (click (*manager().getBrowserMenuButton()));
    auto& chooser = *mainScreen().getBrowserChooser();
    ASSERT_TRUE (waitFor ([&] { return chooser.isShowing(); }, "the scan dialog asks for a folder"));
    ui.chooseNextFile (folder.file ("presets"));
    ASSERT_TRUE (click (*chooser.getBrowseButton()));
    ASSERT_TRUE (
        waitFor ([&] { return !chooser.isScanning() && chooser.getCloseButton()->isEnabled(); }, "the scan ends"));
    ASSERT_TRUE (click (*chooser.getCloseButton()));
    auto& list = *browser().getListControl();
    ASSERT_TRUE (
        waitFor ([&] { return !chooser.isShowing() && list.getNumCells() == 2; }, "the browser lists the two presets"));

    // The first entry marked, then the second clicked, so the first shows as any entry does.
    ASSERT_TRUE (click (*list.getCell (0)));
    ui.pickNextMenuItem ("Favorites/Mark selected as Favorite(s)");
    ASSERT_TRUE (click (*manager().getBrowserMenuButton()));
    ASSERT_TRUE (waitFor ([&] { return list.getCell (0)->getItem().favorite; }, "the entry is a favourite"));
    ASSERT_TRUE (click (*list.getCell (1)));
    ASSERT_TRUE (waitFor ([&] { return !list.getCell (0)->isSelected(); }, "the first entry is no longer selected"));
    // Takes the pointer off the entry, so that it is not over the pixels read below.
    ASSERT_TRUE (input.moveTo (manager().getSaveButton()->getScreenBounds().getCentre()));

    // What the screen shows of the entry: the red mark, then the number's light digits.
    const auto area = list.getCell (0)->getScreenBounds();
    // Strong red with little green and blue: (200, 60, 60) counts, while a pale (220, 150, 150) is
    // neither mark nor digit, as its red and blue are 70 apart.
    const auto isMark = [] (juce::Colour c) { return c.getRed() > 170 && c.getGreen() < 110 && c.getBlue() < 110; };
    const auto isDigit = [] (juce::Colour c)
    { return c.getRed() > 140 && c.getGreen() > 140 && c.getBlue() > 140 && std::abs (c.getRed() - c.getBlue()) < 40; };
    // markRight is the column just past the mark and digitsLeft the first column of the digits; -1
    // means not found.
    int markRight = -1, digitsLeft = -1;
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto shot = folder.file ("screen.png");
            // Without this, a failed capture would leave the previous picture to be read as if it
            // were new.
            shot.deleteFile();
            LaunchedProgram::runAndRead ({"import", "-window", "root", shot.getFullPathName()});
            const auto image = juce::ImageFileFormat::loadFrom (shot);
            if (!image.isValid())
                return false;
            // Each try starts afresh, so an edge found in an earlier picture is not mixed with one
            // from this picture.
            markRight = digitsLeft = -1;
            // Going column by column from the left makes the last mark pixel met the rightmost and
            // the first digit pixel the leftmost, whatever their rows.
            for (int x = area.getX(); x < area.getRight(); ++x)
                for (int y = area.getY(); y < area.getBottom(); ++y)
                {
                    const auto c = image.getPixelAt (x, y);
                    if (isMark (c))
                        markRight = x + 1;
                    if (isDigit (c) && digitsLeft < 0)
                        digitsLeft = x;
                }
            return markRight > 0 && digitsLeft >= 0;
        },
        "the screen shows the entry's mark and number"));
    // Touching is allowed: a mark whose last column is 12 gives 13, and digits may begin at 13.
    EXPECT_LE (markRight, digitsLeft) << "the mark is drawn over the number (mark to " << markRight << ", digits from "
                                      << digitsLeft << ", entry at " << area.getX() << ")";
    ASSERT_TRUE (closeManager());
}
} // namespace journey
