/*
 * Brings a file or browser entry into a slot in three stages: check, convert, place. A chosen file
 * is checked against the tab and then wrapped as a browser entry, so that it shares the conversion
 * and placing of dropped entries. Conversion yields a preset dump or a cabinet image, from which
 * the slot's name is read. Slots are touched only after both have succeeded. The device model has
 * to be set before presets are handled, because checking and parsing compare against it.
 */
#include "librarian/SlotImport.h"

#include "data/CabinetData.h"
#include "data/cabinets/IrConverter.h"
#include "data/presets/PresetTranslator.h"
#include "librarian/LibrarianTexts.h"
#include "librarian/browser/BrowserFileDecision.h"
#include "link/messages/DeviceModels.h"
#include "link/wire/SysExFraming.h"
#include "model/settings/GlobalConfiguration.h"
#include "platform/UiServices.h"

SlotImport::SlotImport (SlotList& slotList, int whichTab, GlobalConfiguration* config,
                        const LocalisedTextStore* textStore, const juce::String& title)
    : slots (slotList)
    , tab (whichTab)
    , settings (config)
    , texts (textStore)
    , windowTitle (title)
    , translator (std::make_unique<PresetTranslator>())
{
}

// Defined here because the unique_ptr members need the complete IrConverter and PresetTranslator
// types, which the header only declares.
SlotImport::~SlotImport() = default;

juce::String SlotImport::text (int id) const { return librarianText (texts, id); }

// Always answers false, so that a caller can show the reason and fail in one return statement.
bool SlotImport::refuse (const juce::String& message)
{
    UiServices::get().showMessage (UiServices::Icon::warning, windowTitle, message);
    return false;
}

IrConverter& SlotImport::getConverter()
{
    // Made on first use and then kept, so a tab that converts no cabinets never creates one.
    if (converter == nullptr)
        converter = std::make_unique<IrConverter>();
    return *converter;
}

bool SlotImport::isFullResolutionCab (const juce::MemoryBlock& data) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    // Six bytes are needed to read the function byte at index 5. With a header that byte alone
    // decides, and the word at byte 64 is not looked at.
    if (size >= 6 && hasMakerHeader (bytes, size))
        return bytes[5] == 0x5A;
    // The word at byte 64 must lie inside the data to be read.
    return size >= 68 && juce::ByteOrder::littleEndianInt (bytes + 64) == 0x10000u;
}

//==============================================================================
bool SlotImport::importFile (int target)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::String folder = settings != nullptr ? settings->mruDirImport : juce::String();
    defaultToDocumentsFolder (folder);
    const auto chosen = UiServices::get().chooseFileToOpen (
        text (tab == cabsTab ? textImportCabTitle : textImportPresetTitle), juce::File (folder), "*.syx");
    // An empty File means that nothing was chosen, which ends the import without a message.
    if (chosen == juce::File())
        return false;
    // Remembered before the file is checked, so a refused file still sets the folder for the next
    // import.
    if (settings != nullptr)
        settings->mruDirImport = chosen.getParentDirectory().getFullPathName();

    // The size is tested before reading, so that an oversized file is not loaded into memory
    // first.
    if (chosen.getSize() > BrowserFileDecision::maxFileSize)
        return refuse (text (textNotSupported));
    juce::MemoryBlock data;
    if (!BrowserFileDecision::readWholeFile (chosen, data))
        return false; // an unreadable file is skipped without a word
    if (!checkImportFile (chosen.getFullPathName(), data, false))
        return false;

    // The entry's kind follows the tab, not the content; convertBrowserEntry classifies the data
    // again before using it.
    BrowserEntry entry;
    entry.path = chosen.getFullPathName();
    entry.name = chosen.getFileNameWithoutExtension();
    entry.data = data;
    entry.kind = tab == cabsTab ? browserEntryUserCab : browserEntryPreset;
    return importEntryIntoSlot (entry, target);
}

// The accepted cases come first, and everything after them only picks the message. The tests run
// from the specific to the general, so moving one changes which reason is shown. `multiple`
// affects the message alone: a file that fits is accepted either way.
bool SlotImport::checkImportFile (const juce::String& path, const juce::MemoryBlock& data, bool multiple)
{
    const auto extension = BrowserFileDecision::extensionOf (path);
    if (extension.equalsIgnoreCase (".orbBundle"))
        return refuse (bundleText);

    const auto kind = classifySysExFile (data);
    const auto fileModel = BrowserFileDecision::fileModelOf (data);
    bool translationNeeded = false;

    // A cabinet may come from another model as long as the models can be translated; whether
    // translation is needed is not used here. A preset has to match the device model exactly.
    if (tab == cabsTab && kind == SysExFileKind::cabinet && !isFullResolutionCab (data) &&
        canTranslatePresetModels (deviceModel, fileModel, translationNeeded))
        return true;
    if (tab == presetsTab && kind == SysExFileKind::preset && fileModel == deviceModel)
        return true;

    if (kind == SysExFileKind::system)
        return refuse (text (textSystemBank));
    const bool bundle = kind == SysExFileKind::presetWithCabinets || kind == SysExFileKind::presetBankWithCabinets;

    if (tab == cabsTab)
    {
        // With several files one general message stands for the separate reasons below.
        if (multiple)
            return refuse (text (textNotUserCabs));
        if (kind == SysExFileKind::preset)
            return refuse (text (textPreset));
        if (bundle)
            return refuse (text (textCabBundle));
        if (kind == SysExFileKind::none && (extension.equalsIgnoreCase (".ir") || extension.equalsIgnoreCase (".wav")))
            return refuse (text (textUseBrowser));
        if (kind == SysExFileKind::cabinet && isFullResolutionCab (data))
            return refuse (omniraText);
        return refuse (text (textNotSupported));
    }

    if (multiple)
        return refuse (text (textNotPresets));
    if (kind == SysExFileKind::cabinet)
        return refuse (text (textUserCab));
    if (bundle)
        return refuse (text (textPresetBundle));
    // A preset for the right model has already been accepted above, so one that gets here was made
    // for another model.
    if (kind == SysExFileKind::preset)
    {
        const auto* modelName = findDeviceModelName (fileModel);
        // A model without a known name leaves the placeholder's position blank.
        return refuse (text (textWrongModel).replace ("<ORBMODEL>", modelName != nullptr ? modelName : ""));
    }
    if (kind == SysExFileKind::presetBank)
        return refuse (text (textUseBrowser));
    return refuse (text (textNotSupported));
}

//==============================================================================
bool SlotImport::convertCabEntry (const BrowserEntry& entry, juce::MemoryBlock& out)
{
    out.reset();
    auto& conv = getConverter();
    const auto key = CabinetCipher::keyFromText (
        settings != nullptr ? settings->cabCipherKey : juce::String (GlobalConfiguration::defaultCabCipherKey));
    // Set again on each call because the converter is kept between calls while the key in the
    // settings may change.
    conv.setCipherKey (key);

    IrFileInfo info;
    info.path = entry.path;
    // Each group of kinds fills `info` by its own reader, so that the checks and the conversion
    // below are the same for all. A kind outside these groups has no cabinet form and is refused.
    switch (entry.kind)
    {
        case browserEntryUserCabIr:
        case browserEntryOmniraIr:
            info.fileType = IrFileInfo::irFile;
            info.examined = true;
            if (readIrFile (entry.data, info.samples1, info.sampleCount, info.processed, info.name, key))
            {
                info.channelCount = 1;
                info.readFlag = true;
                info.ok = true;
            }
            break;
        case browserEntryMonoWav:
        case browserEntryWavLeft:
        case browserEntryWavRight:
            // Read from the path and not from the entry's data, so the WAV file must still be on
            // disk at this moment.
            conv.readWavFile (entry.path, info);
            info.fileType = IrFileInfo::wavFile;
            // Mono and left files both take channel 1; only the right one takes channel 2.
            info.channel = entry.kind == browserEntryWavRight ? 2 : 1;
            info.name = entry.name;
            break;
        case browserEntryUserCab:
        case browserEntryOmniraCab:
            conv.loadFromSysEx (entry.data, info);
            info.fileType = IrFileInfo::sysExFile;
            break;
        default:
            return false;
    }
    // A result of highResolution is let through although `ok` is not set; other failures end here.
    if (!info.ok && info.resultCode != IrFileInfo::highResolution)
        return false;

    // Stored settings are held to their ranges when read; these are held here as well.
    int mode = settings != nullptr ? settings->irProcessingMode : IrConverter::minimumPhaseMode;
    // A stored mode outside the range turns processing off, whereas missing settings give minimum
    // phase.
    if (mode < IrConverter::noProcessing || mode > IrConverter::minimumPhaseMode)
        mode = IrConverter::noProcessing;
    int format = settings != nullptr ? settings->irOutputFormat : IrConverter::highResolutionFormat;
    if (format != IrConverter::standardFormat)
        format = IrConverter::highResolutionFormat;

    // A failed conversion may have written part of the image, so `out` is emptied to keep the
    // promise that false means no data.
    if (!conv.convertToCab (info, mode, format, out))
    {
        out.reset();
        return false;
    }
    return !out.isEmpty();
}

bool SlotImport::convertBrowserEntry (const BrowserEntry& entry, juce::MemoryBlock& out)
{
    out.reset();
    // SysEx entries are judged by their content, not their declared kind. A preset dump passes
    // unchanged on the presets tab and is refused on the cabinets tab; a cabinet goes on to the
    // conversion below, which only the cabinets tab allows.
    if (BrowserEntry::isSysExKind (entry.kind))
    {
        const auto kind = classifySysExFile (entry.data);
        if (kind == SysExFileKind::preset && tab == presetsTab)
        {
            out = entry.data;
            return true;
        }
        if (kind != SysExFileKind::cabinet)
            return false;
    }
    return tab == cabsTab && convertCabEntry (entry, out);
}

bool SlotImport::nameOfSlotData (const juce::MemoryBlock& data, juce::String& name)
{
    name.clear();
    if (tab == cabsTab)
    {
        unpackCabName (data, name); // a cabinet without a readable name is still a cabinet
        return true;
    }

    // The translator is reused for every preset, so what the last dump left in it is cleared
    // first.
    translator->reset();
    if (!translator->parsePresetDump (data, deviceModel))
        return false;
    name = translator->getPresetName();
    return true;
}

bool SlotImport::importEntryIntoSlot (const BrowserEntry& entry, int index)
{
    if (index < 0 || index >= slots.getCount())
        return false;

    // Conversion and name reading work on local copies, so a refusal leaves the slot untouched.
    juce::MemoryBlock data;
    juce::String name;
    if (!convertBrowserEntry (entry, data) || !nameOfSlotData (data, name))
        return refuse (text (textNotSupported));

    // Clearing comes first because it wipes the record and sets SLOT_EMPTY; setSlotData with
    // `fill` then replaces that flag with SLOT_MODIFIED. The name is not marked as changed, since
    // it was read from the data being stored.
    slots.clearSlot (index);
    slots.setSlotName (index, name, false);
    slots.setSlotData (index, data, true);
    return true;
}

juce::Array<int> SlotImport::dropBrowserEntries (int start, const juce::Array<const BrowserEntry*>& entries)
{
    juce::Array<int> filled;
    if (start < 0 || entries.isEmpty())
        return filled;
    // The sum is taken in 64 bits so that a large start cannot overflow. With 128 slots and start
    // 126, two entries fit (128), while three need 129 and are refused.
    if ((juce::int64)slots.getCount() < (juce::int64)start + entries.size())
    {
        refuse (text (textTooFewTargets));
        return filled;
    }

    // Every entry is converted before any slot changes: one that cannot be used stops the drop.
    std::vector<std::pair<juce::MemoryBlock, juce::String>> converted;
    for (const auto* entry : entries)
    {
        juce::MemoryBlock data;
        juce::String name;
        // A null entry counts as unusable and stops the whole drop, like one that fails to
        // convert.
        if (entry == nullptr || !convertBrowserEntry (*entry, data) || !nameOfSlotData (data, name))
        {
            refuse (text (textNotSupported));
            return filled;
        }
        converted.emplace_back (std::move (data), name);
    }

    for (size_t k = 0; k < converted.size(); ++k)
    {
        // Stays below the slot count because of the check on the sum above.
        const auto index = start + (int)k;
        slots.clearSlot (index);
        slots.setSlotName (index, converted[k].second, false);
        slots.setSlotData (index, converted[k].first, true);
        filled.add (index);
    }
    return filled;
}
