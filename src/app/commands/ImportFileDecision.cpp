/*
 * Turns a file's name and bytes into a Result that says what to do with it. decideForFile()
 * settles what the extension alone decides, reads other files through readWholeFile() and hands
 * the bytes to decideForData(), which classifies them and checks the model byte. A Result starts
 * out as a refusal, so only the paths that accept a file set another action.
 */
#include "ImportFileDecision.h"

#include "link/wire/SysExFraming.h"
#include "platform/RegularFile.h"

#include <cstring>

namespace
{
constexpr int presetDumpFunction = 0x77;

ImportFileDecision::Result refusal (int textId)
{
    ImportFileDecision::Result r;
    r.textId = textId;
    return r;
}

// Works on a copy of the caller's result: kind and fileModel survive for the message, while the
// dumps are dropped so that a refusal carries nothing to paste.
ImportFileDecision::Result wrongModel (ImportFileDecision::Result r)
{
    r.action = ImportFileDecision::Action::refuse;
    r.textId = ImportFileDecision::textWrongModel;
    r.dumps.clear();
    if (const auto* name = findDeviceModelName (r.fileModel))
        r.modelName = name;
    return r;
}
} // namespace

int ImportFileDecision::readFileModel (const juce::MemoryBlock& data) noexcept
{
    const auto* b = static_cast<const juce::uint8*> (data.getData());
    // The size test has to come first, since it keeps the byte tests from reading past short or
    // empty data.
    if (data.getSize() < 6 || b[0] != 0xF0 || b[1] != 0x00 || b[2] != 0x5E || b[3] != 0x21)
        return 0;
    return b[4];
}

// Equal models are not a pair here, so (5, 5) gives false and callers compare for equality first.
// The relation is not symmetric either: device 6 takes files of model 3, but device 3 takes none
// of another model.
bool ImportFileDecision::isCompatibleModelPair (int deviceModel, int fileModel) noexcept
{
    switch (deviceModel)
    {
        case 5:
            return fileModel == 10;
        case 10:
            return fileModel == 5;
        case 6:
            return fileModel == 3 || fileModel == 7;
        case 7:
            return fileModel == 3 || fileModel == 6;
        case 16:
            return fileModel == 17 || fileModel == 18;
        case 17:
            return fileModel == 16 || fileModel == 18;
        case 18:
            return fileModel == 16 || fileModel == 17;
        default:
            return false;
    }
}

void ImportFileDecision::splitPresetDumps (const juce::MemoryBlock& data, int model,
                                           std::vector<juce::MemoryBlock>& dumps)
{
    std::vector<std::unique_ptr<juce::MemoryBlock>> pieces;
    splitSysExBlob (data, presetDumpFunction, model, pieces);

    const juce::uint8 header[] = {0xF0, 0x00, 0x5E, 0x21, static_cast<juce::uint8> (model), presetDumpFunction};
    // The size check guards memcmp, which reads all six header bytes.
    for (const auto& piece : pieces)
        if (piece != nullptr && piece->getSize() >= sizeof (header) &&
            std::memcmp (piece->getData(), header, sizeof (header)) == 0)
            dumps.push_back (*piece);
}

ImportFileDecision::Result ImportFileDecision::decideForData (const juce::MemoryBlock& data, int deviceModel)
{
    Result r;
    r.kind = classifySysExFile (data);
    r.fileModel = readFileModel (data);

    switch (r.kind)
    {
        case SysExFileKind::cabinet:
        case SysExFileKind::cabinetBank:
            r.textId = textUserCab;
            return r;

        case SysExFileKind::preset:
        case SysExFileKind::presetBank:
            if (r.fileModel != deviceModel && !isCompatibleModelPair (deviceModel, r.fileModel))
                return wrongModel (r);
            // Splits by the file's model, not the device's: a compatible file still carries its
            // own model byte in each header.
            splitPresetDumps (data, r.fileModel, r.dumps);
            r.action = r.dumps.size() == 1 ? Action::pastePreset : Action::showBank;
            return r;

        case SysExFileKind::system:
            r.textId = textSystemBank;
            return r;

        case SysExFileKind::firmware:
            // Firmware needs the exact model; a compatible pair is not enough. Device 16 takes
            // presets of model 17 but refuses its firmware.
            if (r.fileModel != deviceModel)
                return wrongModel (r);
            r.action = Action::offerFirmware;
            return r;

        default:
            r.textId = textNotSupported;
            return r;
    }
}

ImportFileDecision::Result ImportFileDecision::decideForFile (const juce::File& file, int deviceModel)
{
    // The extension is taken from the file's own name: a dot in a folder name is none.
    const auto extension = file.getFileExtension();
    if (extension.equalsIgnoreCase (".xml"))
    {
        Result r;
        r.action = Action::runScript;
        return r;
    }
    if (extension.equalsIgnoreCase (".orbBundle"))
        return refusal (textNoMessage);

    juce::MemoryBlock data;
    switch (readWholeFile (file, data))
    {
        case ReadResult::tooLarge:
            return refusal (textNotSupported);
        case ReadResult::unreadable:
        {
            Result r;
            r.fixedText = "Unable to locate file: " + file.getFullPathName();
            return r;
        }
        case ReadResult::ok:
            break;
    }
    return decideForData (data, deviceModel);
}

ImportFileDecision::ReadResult ImportFileDecision::readWholeFile (const juce::File& file, juce::MemoryBlock& data)
{
    // Missing, non-regular and unreadable files all end as `unreadable`, so decideForFile()
    // reports them with one text.
    switch (RegularFile::read (file, data, maxFileSize))
    {
        case RegularFile::ReadResult::ok:
            return ReadResult::ok;
        case RegularFile::ReadResult::tooLarge:
            return ReadResult::tooLarge;
        case RegularFile::ReadResult::missing:
        case RegularFile::ReadResult::notRegular:
        case RegularFile::ReadResult::unreadable:
            break;
    }
    return ReadResult::unreadable;
}
