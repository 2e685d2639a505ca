// Arbitrary file images through the browser's per-file decision (".syx" and ".ir", every mode)
// and the manager's file check on both tabs. The first byte picks the settings.

#include "FuzzSupport.h"
#include "data/presets/PresetTranslator.h"
#include "librarian/SlotImport.h"
#include "librarian/browser/BrowserFileDecision.h"
#include "platform/UiServices.h"

namespace
{
/** Refusals are counted, never shown. */
class SilentUi final : public UiServices
{
public:
    // Both message calls raise this count, so a caller can tell whether anything was reported by
    // comparing it before and after.
    int messages = 0;
    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override { ++messages; }
    // Counted at once rather than later, so the comparison right after a check also sees
    // asynchronous messages.
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override { ++messages; }
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override
    {
        // Every question gets the declining answer, and the choosers below return an empty result
        // as if cancelled, so no input can wait for a user.
        return false;
    }
    bool askYesNo (Icon, const juce::String&, const juce::String&, juce::Component*) override { return false; }
    Choice askYesNoCancel (Icon, const juce::String&, const juce::String&, juce::Component*) override
    {
        return Choice::cancel;
    }
    int showPopupMenu (const juce::PopupMenu&, juce::Component*) override { return 0; }
    juce::File chooseFileToOpen (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::Array<juce::File> chooseFilesToOpen (const juce::String&, const juce::File&, const juce::String&) override
    {
        return {};
    }
    juce::File chooseFileToSave (const juce::String&, const juce::File&, const juce::String&) override { return {}; }
    juce::File chooseFolder (const juce::String&, const juce::File&) override { return {}; }
    std::optional<juce::String> promptForText (const juce::String&, const juce::String&, const juce::String&) override
    {
        return std::nullopt;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    static SilentUi ui;
    // The comma expression installs the object once, on the first input. Being static, ui outlives
    // each call, so the installed pointer stays valid for later inputs.
    static const bool installed = (UiServices::install (&ui), true);
    (void)installed;
    if (size == 0)
        return 0;

    // Bits 0-1 give the mode, bit 2 bankFiles, bits 3-4 the WAV format, bit 5 the model, bit 6 the
    // extension and bit 7 the last argument of checkImportFile. For example 0x2D gives mode 1,
    // bankFiles true, format 2, model 16, a ".syx" path and false.
    const auto settings = data[0];
    // A one-byte input leaves an empty blob, which still runs through every check below.
    const juce::MemoryBlock blob (data + 1, size - 1);

    BrowserFileDecision::Options options;
    options.mode = settings & 3;
    options.bankFiles = (settings & 4) != 0;
    options.wavImportFormat = 1 + ((settings >> 3) & 3);
    options.deviceModel = (settings & 0x20) != 0 ? 16 : 21;

    PresetTranslator translator;
    for (const char* extension : {".syx", ".ir"})
    {
        // A fresh list for each extension keeps the entries of one pass out of the checks of the
        // next; the translator is shared by both.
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
    // Passing false makes the stream read from blob without copying it; blob lives until this
    // function returns.
    BrowserFileDecision::decideWav (std::make_unique<juce::MemoryInputStream> (blob, false), "f.wav", options, wav);
    if (wav.size() > 2)
        __builtin_trap();

    SlotList slots;
    for (int tab : {SlotImport::presetsTab, SlotImport::cabsTab})
    {
        // The tab's slots are sized before the import object is made on the list.
        slots.resize ((juce::uint32)tab, 4);
        SlotImport import (slots, tab, nullptr, nullptr, "Fuzz");
        import.setDeviceModel (options.deviceModel);
        // The count carries over between tabs and inputs, so only its change matters. From 7, a
        // refusal that reports once gives 8 and passes; a silent refusal leaves 7 and traps, as
        // does an acceptance that shows a message.
        const auto before = ui.messages;
        const bool accepted =
            import.checkImportFile ((settings & 0x40) != 0 ? "/f/x.ir" : "/f/x.syx", blob, (settings & 0x80) != 0);
        // A refusal always says why; an acceptance says nothing.
        if (accepted != (ui.messages == before))
            __builtin_trap();
    }
    return 0;
}
