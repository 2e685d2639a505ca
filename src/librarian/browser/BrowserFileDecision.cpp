/*
 * Works out from a file's contents which browser entries it yields and appends them to `found`; an
 * unwanted or unreadable file simply adds none. `decide` routes bytes by extension: a ".syx" file
 * is classified, filtered by mode and device model, and cut into single dumps if it is a bank or a
 * bundle, while an ".ir" file gives one entry at most. WAV files take a separate way through
 * `decideWav`, which needs a stream rather than the bytes. The translator passed in is working
 * storage that is reset for each preset.
 */
#include "librarian/browser/BrowserFileDecision.h"

#include "data/CabinetData.h"
#include "data/cabinets/IrConverter.h"
#include "data/presets/PresetTranslator.h"
#include "link/messages/BundleMessages.h"
#include "link/messages/DeviceModels.h"
#include "link/wire/SysExFraming.h"
#include "platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int presetHeaderFunction = 0x77;
constexpr int cabHeaderFunction = 0x7A;
constexpr int omniraCabHeaderFunction = 0x5A;
constexpr juce::uint32 omniraSampleCount = 0x10000;
} // namespace

juce::String BrowserFileDecision::filePatternForMode (int mode)
{
    // Both cab modes search the same files, because only the contents tell a marked cabinet from
    // an unmarked one.
    switch (mode)
    {
        case browserModePresets:
            return "*.syx";
        case browserModeUserCabs:
        case browserModeOmniraCabs:
            return "*.syx;*.wav;*.ir";
        default:
            return {};
    }
}

static bool isCabMode (int mode) noexcept { return mode == browserModeUserCabs || mode == browserModeOmniraCabs; }

bool BrowserFileDecision::readsWholeFile (const juce::String& extension, int mode)
{
    // Has to agree with `decide`, which ignores an ".ir" file outside the cab modes; reading it
    // there would be wasted.
    return extension.equalsIgnoreCase (".syx") || (extension.equalsIgnoreCase (".ir") && isCabMode (mode));
}

bool BrowserFileDecision::readsWavFile (const juce::String& extension, int mode)
{
    return extension.equalsIgnoreCase (".wav") && isCabMode (mode);
}

juce::String BrowserFileDecision::extensionOf (const juce::String& fileName)
{
    // The dot must come after the last separator of either style: "a.b/file" has its dot at 1 and
    // its slash at 3 and so gives no extension, while "bank.old.syx" gives ".syx". The dot is part
    // of the result.
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto slash = juce::jmax (fileName.lastIndexOfChar ('/'), fileName.lastIndexOfChar ('\\'));
    return dot >= 0 && dot > slash ? fileName.substring (dot) : juce::String();
}

int BrowserFileDecision::fileModelOf (const juce::MemoryBlock& blob) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    // The size is tested first so that a short or empty block is never read. 0 stands for "no
    // model", for want of a full header.
    return blob.getSize() >= 6 && hasMakerHeader (bytes, blob.getSize()) ? bytes[4] : 0;
}

// Handles two layouts: a dump with the maker header carries the mark as its function byte,
// anything else as a sample count. A false result means "unmarked" only if `known` is true.
bool BrowserFileDecision::hasOmniraMark (const juce::MemoryBlock& blob, bool& known) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    known = true;
    if (blob.getSize() >= 6 && hasMakerHeader (bytes, blob.getSize()))
        return bytes[5] == omniraCabHeaderFunction;
    // 68 is the offset 64 plus the four bytes of the count. The bytes 00 00 01 00 read as 0x10000
    // and so count as marked.
    if (blob.getSize() >= 68)
        return juce::ByteOrder::littleEndianInt (bytes + 64) == omniraSampleCount;
    known = false;
    return false;
}

bool BrowserFileDecision::isWantedPresetModel (int deviceModel, int fileModel) noexcept
{
    if (fileModel == deviceModel)
        return true;
    // Models accepted besides the device's own. The groups 5/10, 6/7 and 16/17/18 accept each
    // other, but model 3 works one way: devices 6 and 7 take its files, while device 3 takes only
    // its own.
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

bool BrowserFileDecision::isWantedSysExFile (const juce::MemoryBlock& blob, const Options& options)
{
    // For callers that have not classified the file; `decideSysEx` already knows the kind and
    // calls `isWantedKind` directly.
    return isWantedKind (blob, classifySysExFile (blob), options);
}

bool BrowserFileDecision::isWantedKind (const juce::MemoryBlock& blob, SysExFileKind kind, const Options& options)
{
    const auto fileModel = fileModelOf (blob);
    switch (kind)
    {
        case SysExFileKind::cabinet:
        case SysExFileKind::cabinetBank:
        {
            bool known = false;
            // A bank is judged by its first bytes alone, and a missing mark counts as unmarked.
            const bool omnira = hasOmniraMark (blob, known);
            const bool wanted =
                (options.mode == browserModeUserCabs && !omnira) || (options.mode == browserModeOmniraCabs && omnira);
            bool translationNeeded = false;
            // It matters only whether the models go together; a cabinet that first needs
            // translating is wanted too, so the flag is not looked at.
            return wanted && canTranslatePresetModels (options.deviceModel, fileModel, translationNeeded);
        }
        case SysExFileKind::preset:
        case SysExFileKind::presetBank:
            return options.mode == browserModePresets && isWantedPresetModel (options.deviceModel, fileModel);
        case SysExFileKind::presetWithCabinets:
        case SysExFileKind::presetBankWithCabinets:
            // The mode is not tested because a bundle holds presets and cabinets; `decideSysEx`
            // picks the part that fits the mode.
            return isWantedPresetModel (options.deviceModel, fileModel);
        default:
            return false;
    }
}

void BrowserFileDecision::addCab (const juce::MemoryBlock& blob, std::vector<Found>& found)
{
    juce::MemoryBlock words;
    if (!parseCabDump (blob, words))
        return;

    juce::String name;
    // A first word of 0xFFFF is listed as "EMPTY" without unpacking a name. For any other dump, a
    // name that cannot be unpacked drops the entry.
    if (words.getSize() >= 2 && juce::ByteOrder::littleEndianShort (words.getData()) == 0xFFFF)
        name = "EMPTY";
    else if (!unpackCabName (words, name))
        return;
    // A cabinet without a name (or only spaces) is listed as the impulse responses are.
    if (name.trim().isEmpty())
        name = "EMPTY";

    bool known = false;
    const bool omnira = hasOmniraMark (blob, known);
    found.push_back ({name, omnira ? browserEntryOmniraCab : browserEntryUserCab, blob});
}

void BrowserFileDecision::addPreset (const juce::MemoryBlock& blob, int model, PresetTranslator& translator,
                                     std::vector<Found>& found)
{
    // One translator serves every piece of a bank, so it is cleared before each dump.
    translator.reset();
    if (translator.parsePresetDump (blob, model))
        found.push_back ({translator.getPresetName(), browserEntryPreset, blob});
}

void BrowserFileDecision::decideSysEx (const juce::MemoryBlock& bytes, const Options& options,
                                       PresetTranslator& translator, std::vector<Found>& found)
{
    // Classified once: the classification reads every message of the file.
    const auto kind = classifySysExFile (bytes);
    if (!isWantedKind (bytes, kind, options))
        return;

    const auto model = fileModelOf (bytes);
    std::vector<std::unique_ptr<juce::MemoryBlock>> pieces;
    switch (kind)
    {
        case SysExFileKind::cabinet:
            addCab (bytes, found);
            break;
        case SysExFileKind::cabinetBank:
        {
            // With bank files switched off the whole bank is skipped; files with a single dump are
            // still listed.
            if (!options.bankFiles)
                break;
            bool known = false;
            // The cutting needs the function number of the dumps, and the mark at the start of the
            // file decides which of the two applies.
            const auto function = hasOmniraMark (bytes, known) ? omniraCabHeaderFunction : cabHeaderFunction;
            splitSysExBlob (bytes, function, model, pieces);
            for (const auto& piece : pieces)
                addCab (*piece, found);
            break;
        }
        case SysExFileKind::preset:
            addPreset (bytes, model, translator, found);
            break;
        case SysExFileKind::presetBank:
            if (!options.bankFiles)
                break;
            splitSysExBlob (bytes, presetHeaderFunction, model, pieces);
            for (const auto& piece : pieces)
                addPreset (*piece, model, translator, found);
            break;
        case SysExFileKind::presetWithCabinets:
        {
            std::array<juce::uint8, 2> header{};
            DumpList dumps;
            // The first dump is the preset and the rest are cabinets: of three dumps, preset mode
            // lists one and user cab mode two, while Omnira mode lists none. The test for an empty
            // list protects `front()`. The bank file choice has no effect on bundles.
            if (!parseBundleBlob (bytes, model, header, dumps) || dumps.empty())
                break;
            if (options.mode == browserModePresets)
                addPreset (*dumps.front(), model, translator, found);
            else if (options.mode == browserModeUserCabs)
                for (size_t i = 1; i < dumps.size(); ++i)
                    addCab (*dumps[i], found);
            break;
        }
        default:
            break;
    }
}

void BrowserFileDecision::decideIr (const juce::MemoryBlock& bytes, std::vector<Found>& found)
{
    juce::String name;
    if (!readIrFileName (bytes, name))
        return;
    bool known = false;
    const bool omnira = hasOmniraMark (bytes, known);
    // Data without a header and shorter than 68 bytes cannot be told apart as marked or unmarked,
    // so it is not listed.
    if (!known)
        return;
    // Here the trimmed name is the one stored, whereas `addCab` trims only to test for an empty
    // one.
    name = name.trim();
    if (name.isEmpty())
        name = "EMPTY";
    found.push_back ({name, omnira ? browserEntryOmniraIr : browserEntryUserCabIr, bytes});
}

void BrowserFileDecision::decide (const juce::MemoryBlock& bytes, const juce::String& extension, const Options& options,
                                  PresetTranslator& translator, std::vector<Found>& found)
{
    if (extension.equalsIgnoreCase (".syx"))
        decideSysEx (bytes, options, translator, found);
    else if (extension.equalsIgnoreCase (".ir") && isCabMode (options.mode))
        decideIr (bytes, found);
}

void BrowserFileDecision::decideWav (std::unique_ptr<juce::InputStream> stream, const juce::String& fileName,
                                     const Options& options, std::vector<Found>& found)
{
    if (stream == nullptr || !isCabMode (options.mode))
        return;

    juce::WavAudioFormat format;
    // With `false` a failed open leaves the stream to the `unique_ptr`. On success the reader
    // deletes it, so it has to be released below or it would be deleted twice.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.get(), false));
    if (reader == nullptr)
        return;
    stream.release(); // the reader owns it now

    const auto dot = fileName.lastIndexOfChar ('.');
    // Only the last extension goes: "amp.v2.wav" becomes "amp.v2". A name whose only dot comes
    // first, such as ".wav", is kept whole rather than left empty.
    const auto name = dot > 0 ? fileName.substring (0, dot) : fileName;
    if (reader->numChannels == 1)
    {
        found.push_back ({name, browserEntryMonoWav, {}});
    }
    else if (reader->numChannels == 2)
    {
        // Format 2 takes the right channel, 3 takes both and any other value the left: "amp.wav"
        // with 3 gives "amp (L)" and "amp (R)". Mono files ignore the setting, and files with more
        // than two channels add nothing.
        if (options.wavImportFormat != 2)
            found.push_back ({name + " (L)", browserEntryWavLeft, {}});
        if (options.wavImportFormat == 2 || options.wavImportFormat == 3)
            found.push_back ({name + " (R)", browserEntryWavRight, {}});
    }
}

bool BrowserFileDecision::readWholeFile (const juce::File& file, juce::MemoryBlock& data)
{
    // Every outcome other than `ok` becomes false, so the caller cannot tell the reasons apart.
    return RegularFile::read (file, data, maxFileSize) == RegularFile::ReadResult::ok;
}
