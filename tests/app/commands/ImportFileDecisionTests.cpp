// The file opener's decision: extension, size, kind, model and the preset dumps split out.

#include "SysExFileFixtures.h"
#include "app/commands/ImportFileDecision.h"
#include "support/processes/NamedPipeGuard.h"
#include "support/processes/TempFolder.h"

#include <filesystem>

using namespace filetest;
using Action = ImportFileDecision::Action;

// Each row is written to a real file and decided for a device of model 21. The text ids tell the
// refusals apart: 62 for bytes that are not recognised, 29 for another model, 26 for cabs, 25 for
// system files and 28 for an extension that is refused whatever the bytes are.
TEST (ImportFileDecision, EveryKindOfFileOnAModel21Device)
{
    TempFolder temp;
    struct Case
    {
        const char* name;
        Bytes data;
        Action action;
        int textId;
        const char* modelName;
        size_t dumps;
    };
    // The last three rows hold a plain model 21 preset, so their outcome depends on the path. The
    // bundle is refused and the script is run in spite of their bytes, which means the extension
    // is settled before the content and without regard to case. In "dot.in folder/noextension" the
    // dot belongs to the folder, so an extension must be taken from the file name and not from the
    // whole path.
    const Case cases[] = {
        {"preset.syx", presetFile (21), Action::pastePreset, 0, "", 1},
        {"bank.syx", presetBankFile (21, 3), Action::showBank, 0, "", 3},
        {"other model.syx", presetFile (20), Action::refuse, 29, "WN7", 0},
        {"model outside the table.syx", presetFile (9), Action::refuse, 29, "", 0},
        {"sibling model.syx", presetFile (17), Action::refuse, 29, "YL5", 0},
        {"cab.syx", cabFile (21), Action::refuse, 26, "", 0},
        {"cab bank.syx", linktest::concat ({cabFile (21, 1), cabFile (21, 2)}), Action::refuse, 26, "", 0},
        {"system.syx", systemFile (21), Action::refuse, 25, "", 0},
        {"firmware.syx", firmwareFile (21), Action::offerFirmware, 0, "", 0},
        {"other firmware.syx", firmwareFile (20), Action::refuse, 29, "WN7", 0},
        {"unknown.syx", Bytes{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x01, 0xF7}, Action::refuse, 62, "", 0},
        {"empty.syx", Bytes{}, Action::refuse, 62, "", 0},
        {"dot.in folder/noextension", presetFile (21), Action::pastePreset, 0, "", 1},
        {"preset.ORBBUNDLE", presetFile (21), Action::refuse, 28, "", 0},
        {"script.XML", presetFile (21), Action::runScript, 0, "", 0},
    };

    for (const auto& c : cases)
    {
        const auto file = writeFile (temp.file (c.name), c.data);
        const auto r = ImportFileDecision::decideForFile (file, 21);
        EXPECT_EQ (r.action, c.action) << c.name;
        // The text id counts for refusals alone; the 0 in the other rows is filler and is not
        // compared.
        if (c.action == Action::refuse)
        {
            EXPECT_EQ (r.textId, c.textId) << c.name;
            EXPECT_TRUE (r.fixedText.isEmpty()) << c.name;
        }
        // The name and the dump count are compared for accepted files too. Text 29 can come with
        // an empty name: model 9 is refused as another model but has no name to show.
        EXPECT_EQ (r.modelName, c.modelName) << c.name;
        EXPECT_EQ (r.dumps.size(), c.dumps) << c.name;
    }
}

TEST (ImportFileDecision, CompatibleModelPairs)
{
    struct Case
    {
        int device, file;
        bool compatible;
    };
    // The device comes first and the relation is not symmetric: a model 6 device takes a model 3
    // file, yet {3, 6} is false. Equal models such as {5, 5} are false as well, so this function
    // alone cannot decide whether a file is accepted.
    const Case cases[] = {
        {5, 10, true},   {10, 5, true},   {6, 3, true},    {6, 7, true},   {7, 3, true},   {7, 6, true},
        {16, 17, true},  {16, 18, true},  {17, 16, true},  {17, 18, true}, {18, 16, true}, {18, 17, true},
        {21, 20, false}, {21, 16, false}, {20, 21, false}, {3, 6, false},  {5, 5, false},  {16, 21, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ImportFileDecision::isCompatibleModelPair (c.device, c.file), c.compatible)
            << c.device << " " << c.file;

    // A compatible file is taken as it is: its own model's dumps.
    const auto r = ImportFileDecision::decideForData (blockOf (presetFile (18)), 16);
    EXPECT_EQ (r.action, Action::pastePreset);
    EXPECT_EQ (r.fileModel, 18);
    ASSERT_EQ (r.dumps.size(), 1u);
    EXPECT_EQ (r.dumps[0], blockOf (presetFile (18)));
}

TEST (ImportFileDecision, DumpsAreThePresetsOfTheFileAndNothingBeforeThem)
{
    const Bytes junk{0x01, 0x02, 0x03};
    const auto first = presetFile (21, 1), second = presetFile (21, 2);
    const auto r = ImportFileDecision::decideForData (blockOf (linktest::concat ({junk, first, second})), 21);
    // The leading junk hides the maker header, so the file is not recognised at all.
    EXPECT_EQ (r.action, Action::refuse);
    EXPECT_EQ (r.textId, 62);

    std::vector<juce::MemoryBlock> dumps;
    // Called directly, the splitter skips the three junk bytes and returns both presets in file
    // order, although the decision above refused the same data.
    ImportFileDecision::splitPresetDumps (blockOf (linktest::concat ({junk, first, second})), 21, dumps);
    ASSERT_EQ (dumps.size(), 2u);
    EXPECT_EQ (dumps[0], blockOf (first));
    EXPECT_EQ (dumps[1], blockOf (second));

    const auto bank = ImportFileDecision::decideForData (blockOf (linktest::concat ({first, second})), 21);
    EXPECT_EQ (bank.action, Action::showBank);
    EXPECT_EQ (bank.kind, SysExFileKind::presetBank);
    ASSERT_EQ (bank.dumps.size(), 2u);
    EXPECT_EQ (bank.dumps[1], blockOf (second));
}

TEST (ImportFileDecision, FileModelNeedsTheMakerHeaderAndSixBytes)
{
    // The model is the fifth byte, decimal 21; the 0x21 in front of it belongs to the header.
    EXPECT_EQ (ImportFileDecision::readFileModel (blockOf ({0xF0, 0x00, 0x5E, 0x21, 21, 0x77})), 21);
    // Header and model are present, but five bytes are one too few, which gives 0, the answer for
    // no model.
    EXPECT_EQ (ImportFileDecision::readFileModel (blockOf ({0xF0, 0x00, 0x5E, 0x21, 21})), 0);
    EXPECT_EQ (ImportFileDecision::readFileModel (blockOf ({0xF0, 0x00, 0x5E, 0x22, 21, 0x77})), 0);
    EXPECT_EQ (ImportFileDecision::readFileModel ({}), 0);
}

TEST (ImportFileDecision, MissingAndOversizedFiles)
{
    TempFolder temp;
    const auto missing = temp.file ("gone.syx");
    auto r = ImportFileDecision::decideForFile (missing, 21);
    EXPECT_EQ (r.action, Action::refuse);
    // This refusal carries its text ready made, with the path in it, instead of relying on a text
    // id.
    EXPECT_EQ (r.fixedText, "Unable to locate file: " + missing.getFullPathName());

    // A folder is no file either.
    r = ImportFileDecision::decideForFile (temp.get(), 21);
    EXPECT_EQ (r.fixedText, "Unable to locate file: " + temp.get().getFullPathName());

    // A sparse file just over the cap, beginning like a preset: refused without reading it.
    const auto big = writeFile (temp.file ("big.syx"), presetFile (21));
    std::filesystem::resize_file (big.getFullPathName().toStdString(), ImportFileDecision::maxFileSize + 1);
    r = ImportFileDecision::decideForFile (big, 21);
    EXPECT_EQ (r.action, Action::refuse);
    EXPECT_EQ (r.textId, 62);
    EXPECT_TRUE (r.fixedText.isEmpty());
    juce::MemoryBlock data;
    EXPECT_EQ (ImportFileDecision::readWholeFile (big, data), ImportFileDecision::ReadResult::tooLarge);
    // A refused read leaves the caller's block empty, so no partial content can be mistaken for a
    // file.
    EXPECT_EQ (data.getSize(), 0u);

    // Cut back by one byte the same file is read in full: the cap itself is still allowed.
    std::filesystem::resize_file (big.getFullPathName().toStdString(), ImportFileDecision::maxFileSize);
    EXPECT_EQ (ImportFileDecision::readWholeFile (big, data), ImportFileDecision::ReadResult::ok);
    EXPECT_EQ ((juce::int64)data.getSize(), ImportFileDecision::maxFileSize);
}

TEST (ImportFileDecision, ANamedPipeIsRefusedWithoutBeingOpened)
{
    TempFolder temp;
    // Opening a pipe for reading normally blocks until a writer appears, so the file type has to
    // be checked before any open. Declared after the folder, the guard is destroyed before it.
    NamedPipeGuard pipe (temp.file ("evil.syx"));
    ASSERT_TRUE (pipe.isMade());
    const auto r = ImportFileDecision::decideForFile (temp.file ("evil.syx"), 21);
    EXPECT_FALSE (pipe.hadToRelease()) << "the import waited on a named pipe";
    EXPECT_EQ (r.action, Action::refuse);
    juce::MemoryBlock data;
    // The reader has to make this check itself, since it can be called without the decision in
    // front of it.
    EXPECT_EQ (ImportFileDecision::readWholeFile (temp.file ("evil.syx"), data),
               ImportFileDecision::ReadResult::unreadable);
}
