/*
 * Turns model ids and the contents of .syx images into what the program shows and decides on. The
 * id lookup walks the model table, and the version and file texts build on it. The count methods
 * combine the model id and firmware version with the optional system information, falling back to
 * fixed numbers for some models. File classification first tallies the messages by function byte,
 * then matches the tallies against patterns in a fixed order, so the order of those tests is part
 * of the result.
 */
#include "link/messages/DeviceModels.h"

#include "link/messages/PresetDumpMessages.h"
#include "link/wire/DumpWords.h"
#include "link/wire/SysExBlobReader.h"

// The one table of model names: file descriptions, refusals naming a file's model and the
// preset translator's log all read it. The third generation keeps the names the device family
// uses (V3, YL5, YL6, WN7, ZQ3); the older models' names are our own.
const DeviceModelName deviceModelTable[] = {
    {0, "ZQ Standard"},
    {1, "ZQ Ultra"},
    {2, "ZQ Studio"},
    {3, "ZQ2"},
    {4, "ZQ Mini"},
    {5, "ZQ Floor"},
    {10, "ZQ Floor Mk II"},
    {6, "ZQ2 Mk II"},
    {7, "ZQ2 XL"},
    {8, "ZQ2 XL+"},
    {16, "V3"},
    {17, "YL5"},
    {18, "YL6"},
    {20, "WN7"},
    {21, "ZQ3"},
    {-1, nullptr},
};

// A linear search, so row order does not matter, but a new row must stand before the -1 row that
// ends the walk. The returned text is a string literal and needs no freeing.
const char* findDeviceModelName (int modelId) noexcept
{
    for (auto* row = deviceModelTable; row->modelId != -1; ++row)
        if (row->modelId == modelId)
            return row->name;
    return nullptr;
}

namespace
{
} // namespace

bool FirmwareVersionInfo::getModelAndVersionText (juce::String& modelText, juce::String& versionText) const
{
    // The lookup comes first because an unknown id takes a separate path: both texts are still
    // filled, but the result is false.
    const auto* name = findDeviceModelName (modelId);
    if (name == nullptr)
    {
        modelText = juce::String::formatted ("Device Id %d", static_cast<int> (modelId));
        versionText = juce::String::formatted ("%.2f", static_cast<double> (version));
        return false;
    }

    modelText = name;
    const double hundredths = static_cast<double> (minor) / 100.0;
    // For models 3, 6 and 7 the major number also selects a product line, and its offset is taken
    // off before display. Major 32 with minor 5 gives "Orvan 2.05", major 23 with minor 5 gives
    // "Veltrix 3.05", and major 20 or lower falls through to the plain number.
    if (DumpWords::isOneOf (modelId, {3, 6, 7}) && major > 30)
        versionText = "Orvan" + juce::String::formatted (" %.2f", static_cast<double> (major - 30) + hundredths);
    else if (DumpWords::isOneOf (modelId, {3, 6, 7}) && major >= 21)
        versionText = "Veltrix" + juce::String::formatted (" %.2f", static_cast<double> (major - 20) + hundredths);
    else if (DumpWords::isOneOf (modelId, {16, 17, 18, 20, 21}))
        versionText = juce::String::formatted ("%d.%02d", static_cast<int> (major & ~0x40u), static_cast<int> (minor)) +
                      ((major & 0x40u) != 0 ? " - beta" : "");
    else
        versionText = juce::String::formatted ("%.2f", static_cast<double> (version));
    return true;
}

int FirmwareVersionInfo::getNumPresets (const DeviceSystemInfo* info) const
{
    switch (modelId)
    {
        case 3:
            return 384;
        case 5:
        case 10:
            return 128;
        case 6:
        case 7:
            // Firmware 15.04 is the threshold: 15.03 gives 512, while 15.04 and 16.00 give 768.
            return (major > 15 || (major == 15 && minor >= 4)) ? 768 : 512;
        case 8:
        case 17:
        case 18:
            return 512;
        case 16:
            // A reported count of 0 is treated like missing information, so this model never
            // yields 0 here.
            return info != nullptr && info->presetCount != 0 ? info->presetCount : 512;
        default:
            // Models without a case of their own, 20 and 21 among them, pass on the device's count
            // as it is, 0 included.
            return info != nullptr ? info->presetCount : -1;
    }
}

int FirmwareVersionInfo::getSecondaryCount (const DeviceSystemInfo* info) const
{
    const int fromDevice = info != nullptr ? info->value2 : 0;
    // Below major 20 these models have fixed counts, and whatever the device reported is ignored.
    // These tests must precede the general one below, which lists the same models.
    if (modelId == 3 && major < 20)
        return 100;
    if ((modelId == 6 || modelId == 7) && major < 20)
        return 512;
    if (DumpWords::isOneOf (modelId, {3, 6, 7, 16, 17, 18}))
        return fromDevice;
    // Model 8 differs from the group above only when no information came: it assumes 512 where
    // they give 0.
    if (modelId == 8)
        return info != nullptr ? info->value2 : 512;
    return 0;
}

int FirmwareVersionInfo::getTotalSecondaryCount (const DeviceSystemInfo* info) const
{
    // From id 16 up the total adds value1 to value2, so 1024 and 2048 give 3072. Older models have
    // no separate total and reuse the secondary count.
    if (modelId >= 16)
        return info != nullptr ? static_cast<juce::uint16> (info->value1 + info->value2) : 4096;
    return getSecondaryCount (info);
}

juce::String getSysExFileKindText (SysExFileKind kind)
{
    switch (kind)
    {
        case SysExFileKind::cabinet:
            return "Cab File";
        case SysExFileKind::cabinetBank:
            return "Cab-Bank File";
        case SysExFileKind::preset:
            return "Preset File";
        case SysExFileKind::presetBank:
            return "Preset-Bank File";
        case SysExFileKind::system:
            return "System File";
        case SysExFileKind::presetWithCabinets:
            return "Preset-Cab File";
        case SysExFileKind::presetBankWithCabinets:
            return "Preset-Cab-Bank File";
        case SysExFileKind::firmware:
            return "Firmware File";
        case SysExFileKind::none:
            break;
    }
    return "<unknown file type>";
}

bool canTranslatePresetModels (int sourceModel, int targetModel, bool& translationNeeded)
{
    // Equality is tested before the list, so a model outside it, such as 5, still accepts its own
    // presets. Between two different models both must be listed: 3 to 16 needs translation, 5 to
    // 10 is refused. On refusal translationNeeded is not written.
    if (sourceModel == targetModel)
    {
        translationNeeded = false;
        return true;
    }
    const std::initializer_list<int> translatable{3, 6, 7, 8, 16, 17, 18, 21, 20};
    if (DumpWords::isOneOf (sourceModel, translatable) && DumpWords::isOneOf (targetModel, translatable))
    {
        translationNeeded = true;
        return true;
    }
    return false;
}

bool isSameModelFamily (int firstModel, int secondModel, bool& different)
{
    if (firstModel == secondModel)
    {
        different = false;
        return true;
    }
    // The pairs are ordered, first model then second: (6, 3) is listed and (3, 6) is not, so
    // swapping the arguments can change the answer.
    static const std::pair<int, int> relatives[] = {{5, 10},  {10, 5},  {6, 3},   {6, 7},   {7, 3},   {7, 6},
                                                    {16, 17}, {16, 18}, {17, 16}, {17, 18}, {18, 16}, {18, 17}};
    for (const auto& [a, b] : relatives)
        if (a == firstModel && b == secondModel)
        {
            different = true;
            return true;
        }
    return false;
}

SysExFileKind classifySysExFile (const juce::MemoryBlock& blob)
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    if (!hasMakerHeader (bytes, blob.getSize()))
        return SysExFileKind::none;

    // The filter is the first header's model byte as it stands. 255 and 254 are the wide
    // filters; any other byte of 0x80 and above is no model at all (a SysEx data byte never
    // has its top bit set), so no message of the file matches it.
    const int model = bytes[4];
    if (model >= 0x80 && model != SysExBlobReader::anyMessage && model != SysExBlobReader::anyMakerModel)
        return SysExFileKind::none;

    SysExBlobReader reader;
    reader.setData (bytes, blob.getSize(), model);

    int bundles = 0, presets = 0, footers = 0, cabHeaders = 0, cabFooters = 0, notes = 0, words = 0;
    bool system = false;
    juce::MemoryBlock message;
    for (;;)
    {
        message.setSize (0);
        if (!reader.readNextMessage (message))
            break;
        // The function id is byte 5, so a shorter message has none to read. It is skipped without
        // ending the scan.
        if (message.getSize() < 6)
            continue;

        const auto* m = static_cast<const juce::uint8*> (message.getData());
        switch (m[5])
        {
            case 0x46:
                ++bundles;
                break;
            case 0x79:
                ++footers;
                break;
            case 0x5A:
            case 0x7A:
                ++cabHeaders;
                break;
            case 0x5C:
            case 0x7C:
                ++cabFooters;
                break;
            case 0x7D:
                ++notes;
                break;
            case 0x7F:
                ++words;
                break;
            case 0x61:
                system = true;
                break;
            case 0x77:
            {
                ++presets;
                PresetDumpHeader header;
                // The preset is counted before its header is parsed, so an unreadable header still
                // counts. This break leaves the switch, not the message loop.
                if (!parsePresetDumpHeader (juce::MidiMessage (m, static_cast<int> (message.getSize()), 0.0), header))
                    break;
                // Certain banks mark system data rather than a preset: bank 3 on model 3, bank 6
                // on models 6 and 7. The model compared is the first header's, so the wide filters
                // 254 and 255 never match.
                if ((model == 3 && header.bank == 3) || ((model == 6 || model == 7) && header.bank == 6))
                    system = true;
                break;
            }
            default:
                break;
        }
    }

    const bool noCabinets = cabHeaders == 0 && cabFooters == 0;
    // One system message outweighs every tally, so this test must stay ahead of the preset
    // patterns, which the same file could also satisfy.
    if (system)
        return SysExFileKind::system;
    if (bundles == 1 && presets == 1 && footers == 1)
        return SysExFileKind::presetWithCabinets;
    // Every preset needs its footer: 3 bundles, 3 presets and 3 footers make a bank, while a
    // missing footer rules it out.
    if (bundles > 1 && presets >= 1 && footers == presets)
        return SysExFileKind::presetBankWithCabinets;
    if (presets == 1 && footers == 1 && noCabinets)
        return SysExFileKind::preset;
    if (presets > 1 && footers == presets && noCabinets)
        return SysExFileKind::presetBank;
    if (presets == 0 && footers == 0 && cabHeaders == 1 && cabFooters == 1)
        return SysExFileKind::cabinet;
    // The lower bound of 2 matters: with no cabinet messages the two tallies are also equal, at 0.
    if (presets == 0 && footers == 0 && cabHeaders == cabFooters && cabHeaders >= 2)
        return SysExFileKind::cabinetBank;
    if (notes == 1 && words == 1 && presets == 0 && cabHeaders == 0)
        return SysExFileKind::firmware;
    return SysExFileKind::none;
}

void describeSysExFile (const juce::MemoryBlock& blob, juce::String& text)
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    juce::String device = "<unknown device>";
    // The size test stands first so that an empty or short image is never indexed.
    if (blob.getSize() > 5 && bytes[0] == 0xF0 && bytes[1] == sysExMakerId[0] && bytes[2] == sysExMakerId[1] &&
        bytes[3] == sysExMakerId[2])
    {
        const auto* name = findDeviceModelName (bytes[4]);
        // With the maker's header but an id missing from the table, the device text is left blank;
        // "<unknown device>" is kept for images without that header.
        device = name != nullptr ? juce::String (name) : juce::String();
    }
    text = "Device:        " + device + "\n" + "File Type:    " + getSysExFileKindText (classifySysExFile (blob));
}
