// Arbitrary file images through the browser's per-file decision (".syx" and ".ir", every mode)
// and the manager's file check on both tabs. The first byte picks the settings.

#include "FuzzSupport.h"
#include "data/presets/PresetTranslator.h"
#include "librarian/SlotImport.h"
#include "librarian/browser/BrowserFileDecision.h"
#include "support/fakes/SilentUiServices.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    // Refusals are counted, never shown.
    static SilentUiServices ui;
    static const bool installed = (UiServices::install (&ui), true);
    (void)installed;
    if (size == 0)
        return 0;

    const auto settings = data[0];
    const juce::MemoryBlock blob (data + 1, size - 1);

    BrowserFileDecision::Options options;
    options.mode = settings & 3;
    options.bankFiles = (settings & 4) != 0;
    options.wavImportFormat = 1 + ((settings >> 3) & 3);
    options.deviceModel = (settings & 0x20) != 0 ? 16 : 21;

    PresetTranslator translator;
    for (const char* extension : {".syx", ".ir"})
    {
        std::vector<BrowserFileDecision::Found> found;
        BrowserFileDecision::decide (blob, extension, options, translator, found);
        for (const auto& f : found)
        {
            if (f.kind < browserEntryPreset || f.kind > browserEntryOmniraIr || f.name.isEmpty())
                __builtin_trap();
            // Every entry's data is the file or a piece of it.
            if (f.data.getSize() > blob.getSize())
                __builtin_trap();
        }
    }

    std::vector<BrowserFileDecision::Found> wav;
    BrowserFileDecision::decideWav (std::make_unique<juce::MemoryInputStream> (blob, false), "f.wav", options, wav);
    if (wav.size() > 2)
        __builtin_trap();

    SlotList slots;
    for (int tab : {SlotImport::presetsTab, SlotImport::cabsTab})
    {
        slots.resize ((juce::uint32)tab, 4);
        SlotImport import (slots, tab, nullptr, nullptr, "Fuzz");
        import.setDeviceModel (options.deviceModel);
        const auto before = ui.messages;
        const bool accepted =
            import.checkImportFile ((settings & 0x40) != 0 ? "/f/x.ir" : "/f/x.syx", blob, (settings & 0x80) != 0);
        // A refusal always says why; an acceptance says nothing.
        if (accepted != (ui.messages == before))
            __builtin_trap();
    }
    return 0;
}
