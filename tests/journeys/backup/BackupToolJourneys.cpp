// The backup and firmware tool over the editor: F10 opens it, a preset file is sent through it,
// Escape closes it and the editor takes up polling again.

#include "journeys/JourneyFixture.h"

#include "app/content/MainContentComponent.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ControlUnitContent.h"
#include "link/DumpFixtures.h"
#include "sim/SimDeviceState.h"
#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"
#include "updates/tool/window/CorvaneBotDialog.h"

namespace journey
{
namespace
{
constexpr int deviceCommandFunction = 0x01;
constexpr int presetDumpFunction = 0x77;

/** A preset file of a preset named `name`, as another ZQ3 saved it. */
juce::File presetFileNamed (const TempFolder& folder, const juce::String& name)
{
    SimDeviceState donor;
    donor.renamePreset (7, name);
    const auto bytes = linktest::joined (linktest::makePresetDump (donor.presetImage (7), 21, 0, 7));
    auto file = folder.file ("journey preset.syx");
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}
} // namespace

TEST_F (Journey, F10OpensTheToolAPresetFileGoesToTheEditBufferAndPollingResumesAfterEscape)
{
    TempFolder folder;
    const auto file = presetFileNamed (folder, "Sent By The Bot");

    ASSERT_TRUE (pressKeys ("F10"));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().isBackupToolOpen() && find ("Browse") != nullptr; },
                          "the tool opens over the editor"));
    auto* tool = mainScreen().getBackupTool();
    ASSERT_NE (tool, nullptr);
    ASSERT_TRUE (waitFor ([&] { return tool->isIdentified(); }, "the tool has found the ZQ3 on the editor's ports"));
    const auto openMark = requestMark();

    ui.chooseNextFile (file);
    ASSERT_TRUE (click ("Browse"));
    ASSERT_TRUE (waitFor ([&] { return shownText ("editorDirectory") == "journey preset.syx"; },
                          "the tool shows the chosen file"));
    ASSERT_TRUE (click ("Begin"));
    ASSERT_TRUE (waitFor (
        [&] { return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) == "Sent By The Bot"; },
        "the preset reaches the device's edit buffer"));
    ASSERT_TRUE (waitFor ([&] { return ui.last ("message").text.contains ("edit buffer"); }, "the tool says so"));

    // Only the tool's own traffic went out while it was open.
    EXPECT_EQ (countRequests (deviceCommandFunction, openMark), 0);
    EXPECT_GT (countRequests (presetDumpFunction, openMark), 0);

    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return !mainScreen().isBackupToolOpen(); }, "Escape closes the idle tool"));
    const auto closedMark = requestMark();
    EXPECT_TRUE (waitFor ([&] { return countRequests (deviceCommandFunction, closedMark) >= 3; },
                          "the editor polls the device again"));

    // The preset went to the edit buffer only: no slot took its name, in the list the user
    // sees or in the names read again from the device (the names kept on disk).
    ASSERT_TRUE (waitFor ([&] { return onDevice ([] (SimDeviceState& d) { return d.isEdited(); }); },
                          "the device plays the sent preset as an edit"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (presetNamesNotOnTheDevice (false).joinIntoString ("; "), "");
    EXPECT_TRUE (waitFor ([&] { return presetNamesNotOnTheDevice (true).isEmpty(); },
                          "the strip lists the device's names, the edited preset under the sent name"))
        << presetNamesNotOnTheDevice (true).joinIntoString ("; ");
    const auto readMark = requestMark();
    ASSERT_TRUE (click (*strip().getWidget ("btnPresetsRefresh")));
    ASSERT_TRUE (waitFor ([&] { return countPresetNameQueries (readMark) >= 104; }, "the names are read again"));
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (presetNamesNotOnTheDevice (false).joinIntoString ("; "), "");
    EXPECT_EQ (presetNamesNotOnTheDevice (true).joinIntoString ("; "), "");
}
} // namespace journey

namespace journey
{
namespace
{
/** The screen's pixel at a point, as X shows it (not as a fresh paint would). */
juce::Colour screenPixelAt (const TempFolder& folder, juce::Point<int> p)
{
    const auto shot = folder.file ("screen.png");
    shot.deleteFile();
    LaunchedProgram::runAndRead ({"import", "-window", "root", shot.getFullPathName()});
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    return image.isValid() ? image.getPixelAt (p.x, p.y) : juce::Colour();
}
} // namespace

TEST_F (Journey, EscapeClosesTheToolAndTheEditorIsDrawnAgainWhereTheToolStood)
{
    TempFolder folder;
    ASSERT_TRUE (pressKeys ("F10"));
    ASSERT_TRUE (waitFor ([&] { return mainScreen().isBackupToolOpen() && find ("Browse") != nullptr; },
                          "the tool opens over the editor"));
    auto* tool = mainScreen().getBackupTool();
    ASSERT_NE (tool, nullptr);
    // Inside the tool's light field, where the editor is dark.
    const auto probe = tool->getScreenBounds().getTopLeft() + juce::Point<int> (700, 480);
    const auto field = juce::Colour (0xFFE4E6E8);
    ASSERT_TRUE (waitFor ([&] { return screenPixelAt (folder, probe) == field; }, "the tool's field shows"));

    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return !mainScreen().isBackupToolOpen(); }, "Escape closes the idle tool"));
    EXPECT_TRUE (waitFor ([&] { return screenPixelAt (folder, probe).getBrightness() < 0.5f; },
                          "the editor is drawn again where the tool stood"));
}
} // namespace journey
