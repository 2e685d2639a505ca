#pragma once

#include "librarian/SlotList.h"
#include "librarian/browser/BrowserEntry.h"

#include <memory>

class GlobalConfiguration;
class IrConverter;
class LocalisedTextStore;
class PresetTranslator;

/** Fills the manager's slots from outside: the "Import..." command, files dropped on the grid
    and entries dropped from the browser. A file is checked against the tab first; an entry
    is converted into the data the slot keeps and placed as a pending change. Nothing is sent
    to the device. Refusals are warning boxes titled with the window's title.

    An entry that cannot be converted (a WAV file that no longer reads, a preset that does not
    parse for the device) is refused and leaves the slot as it was: Save would otherwise clear
    the device's slot or send a dump the device cannot use. Message thread. */
class SlotImport
{
public:
    enum Tab
    {
        presetsTab = 0,
        cabsTab = 1
    };

    /** Text ids of the refusals. */
    enum TextId
    {
        textImportPresetTitle = 22,
        textImportCabTitle = 24,
        textSystemBank = 25,
        textUserCab = 26,
        textPreset = 27,
        textWrongModel = 29,
        textUseBrowser = 31,
        textNotUserCabs = 32,
        textNotPresets = 33,
        textTooFewTargets = 53,
        textNotSupported = 62,
        textPresetBundle = 70,
        textCabBundle = 71
    };

    static constexpr const char* bundleText = "You are importing one or more Preset+Cab Bundles.\n\nTo import "
                                              "Preset+Cab Bundles, please use \"Import Preset\" from the editor's "
                                              "Preset menu.";
    static constexpr const char* omniraText =
        "Omnira(tm) IR files can not be loaded into the standard resolution User Cab bank.";

    /** The settings and the texts may be null (defaults then hold); the slots outlive this. */
    SlotImport (SlotList& slots, int tab, GlobalConfiguration* settings, const LocalisedTextStore* texts,
                const juce::String& windowTitle);
    ~SlotImport();

    void setDeviceModel (int model) noexcept { deviceModel = model; }
    int getTab() const noexcept { return tab; }

    /** "Import...": one ".syx" file chosen into the slot at `target`. True when placed. */
    bool importFile (int target);

    /** True when the file may go into this tab; otherwise shows the reason. */
    bool checkImportFile (const juce::String& path, const juce::MemoryBlock& data, bool multiple);

    /** The slot data of an entry for this tab; false, with `out` empty, when there is none. */
    bool convertBrowserEntry (const BrowserEntry& entry, juce::MemoryBlock& out);
    /** A cab, ".ir" or WAV entry as a cabinet image. */
    bool convertCabEntry (const BrowserEntry& entry, juce::MemoryBlock& out);

    /** Places an entry; false for an index without a slot or an entry refused (text 62, the
        slot unchanged). */
    bool importEntryIntoSlot (const BrowserEntry& entry, int index);

    /** Places the entries into consecutive slots from `start`; answers the slots filled (for
        the grid to select). Nothing is placed when they do not fit (text 53) or when one of
        them cannot be converted (text 62). */
    juce::Array<int> dropBrowserEntries (int start, const juce::Array<const BrowserEntry*>& entries);

    /** The text of an id from the store, else the built-in one. */
    juce::String text (int id) const;

    /** True for a cab dump of the full resolution: function 0x5A, or without a SysEx header,
        the sample count 0x10000 at byte 64. */
    static bool isFullResolutionCab (const juce::MemoryBlock& data) noexcept;

private:
    bool refuse (const juce::String& message);
    /** The name of converted slot data; false for a preset that does not parse. */
    bool nameOfSlotData (const juce::MemoryBlock& data, juce::String& name);
    IrConverter& getConverter();

    SlotList& slots;
    const int tab;
    GlobalConfiguration* settings;
    const LocalisedTextStore* texts;
    const juce::String windowTitle;
    int deviceModel = 0;
    std::unique_ptr<IrConverter> converter;
    std::unique_ptr<PresetTranslator> translator;

    JUCE_DECLARE_NON_COPYABLE (SlotImport)
};
