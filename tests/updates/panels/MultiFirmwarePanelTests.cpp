/*
 * Tests the panel that installs a firmware package of several files, from listing them to sending,
 * cancelling, closing and opening release notes. setPackage() turns the zip bytes and the update
 * entry into rows, beginRow() unpacks one row's file, hands it to the host and makes that row
 * current, and setTransferState() then moves the buttons, bars and texts along. One fixture wires
 * the panel to a recording host and a settable progress value. The last test feeds extractFile()
 * zips that are damaged or give false sizes.
 */
#include "updates/panels/FirmwarePanelTestSupport.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "skin/ORBProgressBar.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/panels/cbMultiFirmwarePanel.h"

#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/windows/PaintHelpers.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The stream copies its bytes (the true argument) and the builder takes ownership of each stream,
// so the blocks passed in need not outlive the call. Level 0 stores entries uncompressed.
juce::MemoryBlock zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& files, int level = 9)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : files)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), level, name, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

ZipAsset asset (const char* file, const char* name, const char* notes = "")
{
    return {file, name, juce::String ("About ") + name, notes};
}

FirmwareUpdateInfo packageEntry (std::vector<ZipAsset> assets, const juce::String& name = "ZQ3")
{
    FirmwareUpdateInfo e;
    e.modelId = 16;
    e.name = name;
    e.major = 3;
    e.revision = 4;
    e.compatibility = true;
    e.file.isZip = true;
    e.file.assets = std::move (assets);
    return e;
}

// The zip holds four entries but the panel lists three files: rows 0 and 1 are in the zip, while
// row 2 names gone.bin, which is not. fake.pdf is in the zip but holds HTML, for the test of notes
// that are no PDF.
struct PanelFixture
{
    PanelFixture()
    {
        package = zipOf ({{"boot.bin", bytesOf ("BOOT")},
                          {"main.bin", bytesOf ("MAIN-FIRMWARE")},
                          {"notes.pdf", bytesOf ("%PDF-1.4 notes")},
                          {"fake.pdf", bytesOf ("<html>")}});
        panel.buildFromSkin (&toolSkin());
        panel.setPackage (package, packageEntry ({asset ("boot.bin", "Boot loader", "notes.pdf"),
                                                  asset ("main.bin", "Main firmware"), asset ("gone.bin", "Missing")}));
        // The panel reads the progress through this callback, so a test changes the member and
        // then calls setTransferState(). The lambda holds this, so the fixture must not be moved
        // or copied.
        panel.setTransferSource ([this] { return progress; });
        panel.setListener (&host);
        panel.setVisible (true);
    }

    ORBProgressBar& bar (int row) { return *panel.getRow (row)->progressBar; }

    juce::MemoryBlock package;
    cbMultiFirmwarePanel panel;
    RecordingPanelHost host;
    ScriptedUiServices ui;
    double progress = 0.0;
};

TEST (MultiFirmwarePanel, RowsStartEveryFiftyPixels)
{
    PanelFixture f;
    ASSERT_EQ (f.panel.getNumRows(), 3);
    for (int j = 0; j < 3; ++j)
    {
        // Rows are 40 high at a step of 50, which leaves 10 pixels between them: row 2 spans y 240
        // to 280.
        EXPECT_EQ (f.panel.getRow (j)->getBounds(), juce::Rectangle<int> (0, 140 + 50 * j, 550, 40)) << j;
        EXPECT_EQ (f.panel.getRow (j)->numberLabel->getText(), juce::String (j + 1));
        EXPECT_FALSE (f.panel.getRow (j)->infoButton->getWantsKeyboardFocus());
        EXPECT_EQ (f.panel.getRow (j)->progressBar->findColour (juce::ProgressBar::foregroundColourId),
                   juce::Colour (0xFF29AA29));
    }
    EXPECT_EQ (f.panel.getRow (1)->nameLabel->getText(), "Main firmware");
    // Only a file with release notes has the notes button.
    ASSERT_NE (f.panel.getRow (0)->releaseNotesButton, nullptr);
    EXPECT_TRUE (f.panel.getRow (0)->releaseNotesButton->isVisible());
    EXPECT_EQ (f.panel.getRow (1)->releaseNotesButton, nullptr);
    EXPECT_FALSE (f.panel.getRow (0)->cancelButton->isVisible());

    // A new package rebuilds the rows.
    f.panel.setPackage (f.package, packageEntry ({asset ("main.bin", "Main firmware")}));
    EXPECT_EQ (f.panel.getNumRows(), 1);
}

TEST (MultiFirmwarePanel, DescriptionAndConnectionTexts)
{
    PanelFixture f;
    EXPECT_TRUE (f.panel.getDescriptionText().startsWith ("ZQ3 firmware version 3.04 contains 3 file(s).\n\n"));
    EXPECT_TRUE (f.panel.getDescriptionText().endsWith ("You must reboot your ZQ3 after each file completes."));
    EXPECT_EQ (f.panel.getConnectionText(), "");
    f.panel.setTransferState (false, false, false);
    EXPECT_EQ (f.panel.getConnectionText(), "[Not connected: ZQ3]");

    FirmwareVersionInfo device;
    device.modelId = 16;
    device.major = 3;
    device.minor = 1;
    f.panel.setDeviceInfo (device, {});
    f.panel.setTransferState (true, false, false);
    juce::String model, version;
    device.getModelAndVersionText (model, version);
    EXPECT_EQ (f.panel.getConnectionText(), "[Connected: " + model + " firmware 3.01]");

    // No files and no name: the device is "device", and nothing is listed.
    f.panel.setPackage (f.package, packageEntry ({}, "  "));
    f.panel.setTransferState (false, false, false);
    EXPECT_TRUE (f.panel.getDescriptionText().startsWith ("device firmware version 3.04 contains 0 file(s)."));
    EXPECT_TRUE (f.panel.getDescriptionText().endsWith ("You must reboot your device after each file completes."));
    EXPECT_EQ (f.panel.getNumRows(), 0);
    EXPECT_EQ (f.panel.getConnectionText(), "[Not connected]");
}

TEST (MultiFirmwarePanel, BeginAndCancelFollowTheTransferState)
{
    PanelFixture f;
    f.panel.setTransferState (true, false, false);
    f.panel.beginRow (1);
    ASSERT_EQ (f.host.sent.size(), 1u);
    EXPECT_EQ (f.panel.getCurrentRow(), 1);

    // The steps run in order on one panel, because a result depends on the row still current from
    // the step before. At "back" the reboot has ended: the current row falls to -1 and its bar to
    // 0, but its begin button is still hidden. It returns with the next call, in "idle".
    const struct
    {
        const char* name;
        bool connected, transferring, rebootWait;
        double progress;
        bool beginVisible[3], beginEnabled, cancelVisible[3];
        double currentBar;
        const char* currentStatus;
        int currentAfter;
    } steps[] = {
        {"sending", true, true, false, 0.5, {false, false, false}, true, {false, true, false}, 0.5, "", 1},
        {"all sent, device busy",
         true,
         true,
         false,
         1.0,
         {false, false, false},
         true,
         {false, true, false},
         1.0,
         "Please wait...",
         1},
        {"rebooting",
         false,
         false,
         true,
         1.0,
         {true, false, true},
         false,
         {false, false, false},
         1.0,
         "Please wait...",
         1},
        {"still rebooting",
         false,
         false,
         true,
         1.0,
         {true, false, true},
         false,
         {false, false, false},
         1.0,
         "Please wait...",
         1},
        {"back", true, false, false, 0.0, {true, false, true}, true, {false, false, false}, 0.0, "", -1},
        {"idle", true, false, false, 0.0, {true, true, true}, true, {false, false, false}, 0.0, "", -1},
        {"idle, unplugged", false, false, false, 0.0, {true, true, true}, false, {false, false, false}, 0.0, "", -1},
    };
    for (const auto& s : steps)
    {
        // Set before the state changes, since setTransferState() brings the progress to the
        // current row's bar; set afterwards, the value would show up one step late.
        f.progress = s.progress;
        f.panel.setTransferState (s.connected, s.transferring, s.rebootWait);
        for (int j = 0; j < 3; ++j)
        {
            const auto& row = *f.panel.getRow (j);
            EXPECT_EQ (row.beginButton->isVisible(), s.beginVisible[j]) << s.name << " row " << j;
            // Enabled follows the connection alone: during "sending" the hidden begin buttons stay
            // enabled, and while rebooting the visible ones are disabled.
            EXPECT_EQ (row.beginButton->isEnabled(), s.beginEnabled) << s.name << " row " << j;
            EXPECT_EQ (row.cancelButton->isVisible(), s.cancelVisible[j]) << s.name << " row " << j;
            EXPECT_EQ (row.cancelButton->isEnabled(), s.cancelVisible[j]) << s.name << " row " << j;
            if (j != 1)
            {
                EXPECT_EQ (row.progressBar->progress, 0.0) << s.name << " row " << j;
            }
        }
        EXPECT_EQ (f.bar (1).progress, s.currentBar) << s.name;
        EXPECT_EQ (f.bar (1).getStatusText(), s.currentStatus) << s.name;
        EXPECT_EQ (f.panel.getCurrentRow(), s.currentAfter) << s.name;
    }
}

TEST (MultiFirmwarePanel, BeginSendsTheExactFile)
{
    PanelFixture f;
    ASSERT_TRUE (clickAndWait (*f.panel.getRow (1)->beginButton, [&] { return f.host.sent.size() == 1; }));
    EXPECT_EQ (f.host.sent[0], bytesOf ("MAIN-FIRMWARE"));
    EXPECT_EQ (f.panel.getCurrentRow(), 1);

    f.panel.setTransferState (true, true, false);
    ASSERT_TRUE (clickAndWait (*f.panel.getRow (1)->cancelButton, [&] { return f.host.cancelled.size() == 1; }));
    EXPECT_EQ (f.host.cancelled[0], 1);
}

TEST (MultiFirmwarePanel, BeginOnAMissingFileWarnsAndSendsNothing)
{
    PanelFixture f;
    f.panel.beginRow (2);
    EXPECT_TRUE (f.host.sent.empty());
    EXPECT_EQ (f.panel.getCurrentRow(), -1);
    ASSERT_EQ (f.ui.getCalls().size(), 1u);
    EXPECT_EQ (f.ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_TRUE (f.ui.getCalls()[0].text.contains ("gone.bin"));

    // An empty file is not sent either.
    f.panel.setPackage (zipOf ({{"empty.bin", {}}}), packageEntry ({asset ("empty.bin", "Empty")}));
    f.panel.beginRow (0);
    EXPECT_TRUE (f.host.sent.empty());
    EXPECT_EQ (f.ui.getCalls().size(), 2u);
}

TEST (MultiFirmwarePanel, RowButtonsNeedAListenerAndARow)
{
    PanelFixture f;
    f.panel.clearListener();
    f.panel.beginRow (1);
    f.panel.cancelRow (1);
    f.panel.setListener (&f.host);
    // All outside rows 0 to 2: 3 is one past the last, and -1 is also what getCurrentRow() gives
    // when no row is current, so it must not be used as an index.
    f.panel.beginRow (3);
    f.panel.beginRow (-1);
    f.panel.cancelRow (7);
    EXPECT_TRUE (f.host.sent.empty());
    EXPECT_TRUE (f.host.cancelled.empty());
    EXPECT_TRUE (f.ui.getCalls().empty());
}

TEST (MultiFirmwarePanel, CloseIsRefusedWhileSending)
{
    PanelFixture f;
    f.panel.setTransferState (true, true, false);
    // There is no host event to wait for here, so the loop runs until the click has been handled;
    // checking at once would pass before the panel had seen it.
    clickAndSettle (*f.panel.getCloseButton());
    EXPECT_TRUE (f.host.accepted.empty());
    ASSERT_EQ (f.ui.getCalls().size(), 1u);
    EXPECT_EQ (f.ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (f.ui.getCalls()[0].text,
               "A file is currently being sent to the ZQ3.\nPlease cancel the transmission before closing the panel.");

    f.panel.setTransferState (true, false, false);
    EXPECT_TRUE (clickAndWait (*f.panel.getCloseButton(), [&] { return f.host.accepted.size() == 1; }));
    EXPECT_EQ (f.ui.getCalls().size(), 1u);
}

TEST (MultiFirmwarePanel, InfoButtonShowsTheDescription)
{
    PanelFixture f;
    ASSERT_TRUE (clickAndWait (*f.panel.getRow (1)->infoButton, [&] { return !f.ui.getCalls().empty(); }));
    EXPECT_EQ (f.ui.getCalls()[0].icon, UiServices::Icon::info);
    EXPECT_EQ (f.ui.getCalls()[0].title, "ZQ3-Edit");
    EXPECT_EQ (f.ui.getCalls()[0].text, "About Main firmware");
}

TEST (MultiFirmwarePanel, ReleaseNotesOpenOnlyAsAPdfOfTheirOwnName)
{
    PanelFixture f;
    RecordingShell shell;
    f.panel.openReleaseNotes (0);
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "document");
    const juce::File opened (shell.calls[0].target);
    EXPECT_TRUE (opened.hasFileExtension ("pdf"));
    // The package's own name is not used for the file on disk, so an entry's name cannot decide
    // where the panel writes.
    EXPECT_NE (opened.getFileName(), "notes.pdf");
    juce::MemoryBlock written;
    EXPECT_TRUE (opened.loadFileAsData (written));
    EXPECT_EQ (written, bytesOf ("%PDF-1.4 notes"));
    opened.deleteFile();

    // Notes that are not a PDF are not opened.
    f.panel.setPackage (f.package, packageEntry ({asset ("boot.bin", "Boot loader", "fake.pdf"),
                                                  asset ("main.bin", "Main", "missing.pdf")}));
    // Row 0 names an entry that ends in .pdf but holds HTML, so the content decides and not the
    // extension; row 1 names an entry the zip lacks.
    f.panel.openReleaseNotes (0);
    f.panel.openReleaseNotes (1);
    EXPECT_EQ (shell.calls.size(), 1u);
}

TEST (MultiFirmwarePanel, ReleaseNotesAreWrittenAsANewPrivateFile)
{
    TempFolder runtime;
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    // Kept apart from the text, since an unset variable and an empty one both read as an empty
    // string yet must be restored differently.
    const bool hadPrevious = std::getenv ("XDG_RUNTIME_DIR") != nullptr;
    ::setenv ("XDG_RUNTIME_DIR", runtime.get().getFullPathName().toRawUTF8(), 1);

    // A link planted where the notes would go is neither followed nor replaced.
    const auto folder = runtime.file ("ZQ3-Edit");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0700), 0);
    const auto victim = runtime.file ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep"));
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(),
                          folder.getChildFile ("ZQ3-Edit-Release-Notes.pdf").getFullPathName().toRawUTF8()),
               0);

    PanelFixture f;
    RecordingShell shell;
    f.panel.openReleaseNotes (0);
    // Restored ahead of the checks below, because a failing ASSERT leaves the test at once and
    // later tests would inherit this test's folder.
    if (hadPrevious)
        ::setenv ("XDG_RUNTIME_DIR", previous.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_RUNTIME_DIR");

    ASSERT_EQ (shell.calls.size(), 1u);
    const juce::File opened (shell.calls[0].target);
    EXPECT_EQ (opened.getParentDirectory(), folder);
    struct stat info
    {
    };
    // lstat() looks at the path itself. stat() would follow a link and describe its target, so the
    // regular-file check would pass even if a link had been opened.
    ASSERT_EQ (::lstat (opened.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISREG (info.st_mode));
    // 077 covers the group and other bits: 0600 passes, while 0644 leaves 044 and fails.
    EXPECT_EQ (info.st_mode & 077, 0u);
    juce::MemoryBlock written;
    EXPECT_TRUE (opened.loadFileAsData (written));
    EXPECT_EQ (written, bytesOf ("%PDF-1.4 notes"));
    EXPECT_EQ (victim.loadFileAsString(), "keep");
}

TEST (MultiFirmwarePanel, PaintsItsButtonStrip)
{
    PanelFixture f;
    const auto image = PaintHelpers::paintToImage (f.panel);
    EXPECT_EQ (image.getPixelAt (5, 432), juce::Colour (0xFFB0B0B0));
    EXPECT_EQ (image.getPixelAt (5, 100), juce::Colour (0xFFD2D2D2));
}

//==============================================================================
juce::MemoryBlock withClaimedSize (juce::MemoryBlock zip, juce::uint32 claimed)
{
    // The central directory's record is what the reader trusts.
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    // 0x02014b50 opens a central directory record, whose fixed part is 46 bytes; the + 46 limit
    // keeps the read here and the write below inside the block.
    for (size_t i = 0; i + 46 <= zip.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (bytes + i) == 0x02014b50)
        {
            // The unpacked size sits 24 bytes into the record, low byte first: 1000 (0x3E8) is
            // written as E8 03 00 00.
            for (int b = 0; b < 4; ++b)
                bytes[i + 24 + static_cast<size_t> (b)] = static_cast<juce::uint8> (claimed >> (8 * b));
            break;
        }
    return zip;
}

// Overwrites the first entry's packed data and leaves the headers alone, so the entry is still
// found and only unpacking can fail. The data follows 30 fixed header bytes, the name and the
// extra field: for fw/main.bin (11 characters) and no extra field it starts at 41. Bytes of 0xFF
// begin a deflate block of the reserved type 3, which cannot be inflated.
juce::MemoryBlock withDamagedData (juce::MemoryBlock zip)
{
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    const int nameLength = juce::ByteOrder::littleEndianShort (bytes + 26);
    const int extraLength = juce::ByteOrder::littleEndianShort (bytes + 28);
    const auto compressed = juce::ByteOrder::littleEndianInt (bytes + 18);
    std::memset (bytes + 30 + nameLength + extraLength, 0xFF, compressed);
    return zip;
}

TEST (FirmwarePackage, ExtractFileCases)
{
    // Filled in place: appending byte by byte reallocates at every byte.
    juce::MemoryBlock firmware (100000);
    for (size_t i = 0; i < firmware.getSize(); ++i)
        firmware[i] = static_cast<char> (i);
    const auto package = zipOf ({{"fw/main.bin", firmware}, {"other.bin", bytesOf ("x")}});
    const auto stored = zipOf ({{"main.bin", firmware}}, 0);
    // 4096 zero bytes over the cap, yet a small package, because zeros compress well.
    const auto oversized =
        zipOf ({{"main.bin", juce::MemoryBlock (cbMultiFirmwarePanel::maxEntryBytes + 4096, true)}}, 1);
    // The same data with a claimed 1000 bytes: a check of the claimed size alone would let it
    // pass, so the cap must also hold for the bytes that come out while inflating.
    const auto bomb = withClaimedSize (oversized, 1000);

    // Names match only in full, with folder and case. The entry claiming 10 bytes holds 100000 and
    // is refused, not cut off at 10.
    const struct
    {
        const char* name;
        juce::MemoryBlock zip;
        juce::String entry;
        bool found;
    } cases[] = {
        {"exact name", package, "fw/main.bin", true},
        {"stored entry", stored, "main.bin", true},
        {"missing", package, "fw/boot.bin", false},
        {"other case", package, "FW/Main.bin", false},
        {"name without folder", package, "main.bin", false},
        {"claims 1 GB", withClaimedSize (stored, 1024u * 1024u * 1024u), "main.bin", false},
        {"claims less than it holds", withClaimedSize (stored, 10), "main.bin", false},
        {"inflates past the cap", bomb, "main.bin", false},
        {"holds and claims more than the cap", oversized, "main.bin", false},
        {"corrupt data", withDamagedData (package), "fw/main.bin", false},
        {"not a zip", bytesOf ("PK but not really"), "main.bin", false},
        {"empty package", {}, "main.bin", false},
    };
    for (const auto& c : cases)
    {
        // The block starts with four bytes to show that a found file is appended (4 + 100000 =
        // 100004 bytes) and that a failure leaves the block as it was, with no partly unpacked
        // data.
        juce::MemoryBlock out (bytesOf ("head"));
        EXPECT_EQ (cbMultiFirmwarePanel::extractFile (c.zip, c.entry, out), c.found) << c.name;
        juce::MemoryBlock expected (bytesOf ("head"));
        if (c.found)
            expected.append (firmware.getData(), firmware.getSize());
        EXPECT_EQ (out, expected) << c.name;
    }
}
} // namespace
