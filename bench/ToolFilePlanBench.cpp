// The backup tool's handling of a file before it is sent: kind detection, the sending check
// and the send plan of a 104-preset all-banks file and of a 256-cab bank. vs_classify: the
// time over the link's own file classification of the same bytes, in the same run.

#include "CpuTime.h"
#include "app/startup/EmbeddedResources.h"
#include "data/CabinetData.h"
#include "link/messages/CabinetDumpMessages.h"
#include "link/messages/DeviceModels.h"
#include "link/messages/PresetDumpMessages.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "updates/tool/ZQ3Device.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds two synthetic SysEx files in memory and measures how much thread CPU time the tool's
// device object needs to detect, check and plan each one. The file builders join complete MIDI
// messages into one blob, which the runner passes to a device whose dialogs and message boxes
// answer themselves, so no user is needed. The runner then times plain classification of the same
// blob and reports the ratio of the two. The skin must be loaded before the send dialogs are
// built, and the connected model and version must be set before planning starts.
void appendMessage (juce::MemoryBlock& out, const juce::MidiMessage& m)
{
    out.append (m.getRawData(), static_cast<size_t> (m.getRawDataSize()));
}

juce::MemoryBlock allBanksFile()
{
    juce::MemoryBlock out;
    juce::MidiMessage m;
    constexpr int words = 2500;
    for (int p = 0; p < 104; ++p)
    {
        buildPresetDumpHeader (m, {0, static_cast<juce::uint16> (p), words}, 21);
        appendMessage (out, m);
        // The check value starts again at zero for each preset and is the XOR of all its words, so
        // it has to run across the chunks and go out in the footer after the last one.
        juce::uint16 check = 0;
        for (int first = 0; first < words; first += 1024)
        {
            WordChunk chunk;
            // 2500 words split into chunks of 1024, 1024 and 452, so a preset takes five messages
            // with its header and footer.
            chunk.count = juce::jmin (1024, words - first);
            chunk.words.setSize (static_cast<size_t> (chunk.count) * 2);
            auto* w = static_cast<juce::uint16*> (chunk.words.getData());
            // Words differ by preset and position: preset 1, word 1024 gives 131 + 7168 = 7299.
            // The largest, 103 * 131 + 2499 * 7 = 30986, still fits 16 bits, so the cast loses
            // nothing.
            for (int k = 0; k < chunk.count; ++k)
                check ^= (w[k] = static_cast<juce::uint16> (p * 131 + (first + k) * 7));
            buildPresetDumpData (m, chunk, 21);
            appendMessage (out, m);
        }
        buildPresetDumpFooter (m, check, 21);
        appendMessage (out, m);
    }
    return out;
}

// Used both to build the cab dumps and as the connected device's version, so file and device
// agree. Its model id matches the 21 given to the preset messages.
FirmwareVersionInfo zq3Version()
{
    FirmwareVersionInfo v;
    v.modelId = 21;
    v.major = 5;
    return v;
}

juce::MemoryBlock cabBankFile()
{
    juce::MemoryBlock out;
    const auto version = zq3Version();
    DeviceSystemInfo info;
    for (int c = 0; c < 256; ++c)
    {
        // Zero-filled, 2056 words of four bytes. The sample loop starts at word 8 and leaves the
        // first eight alone, so it does not overwrite what was packed there.
        juce::MemoryBlock words (static_cast<size_t> (8 + 2048) * 4, true);
        packCabName (words, "Cab " + juce::String (c));
        auto* w = static_cast<juce::uint32*> (words.getData());
        // The product is unsigned and wraps modulo 2^32, which is well defined: cab 2 starts from
        // 1013904226, so its word 8 is 1013904234. Each cab thus gets different data.
        for (int k = 8; k < 8 + 2048; ++k)
            w[k] = static_cast<juce::uint32> (c * 2654435761u + static_cast<juce::uint32> (k));
        buildCabDump7A (words, cabDestinationUserBank, c, version, &info, out);
    }
    return out;
}

/** Asks nothing: every box is dismissed, no menu item chosen. */
class SilentUi final : public UiServices
{
public:
    void showMessage (Icon, const juce::String&, const juce::String&, juce::Component*) override {}
    void showMessageAsync (Icon, const juce::String&, const juce::String&, juce::Component*) override {}
    bool askOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      juce::Component*) override
    {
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

/** Presses Send in whichever dialog the plan asks with. */
class SendingDevice final : public ZQ3Device
{
protected:
    // No modal loop runs. The dialog is recognised by its address, its button handler is called
    // directly, and the code it closed with is returned, or 0 if nothing closed it.
    int runDialog (juce::Component& dialog, const juce::String&) override
    {
        for (auto which : {Dialog::bank, Dialog::system, Dialog::cab})
            if (getDialog (which) == &dialog)
                if (auto* send = dynamic_cast<juce::Button*> (findDialogWidget (which, "btnSend")))
                    buttonClicked (send);
        return getClosedCode().value_or (0);
    }
};

void runToolFilePlan (benchmark::State& state, const juce::MemoryBlock& blob)
{
    SkinManager skin;
    {
        const auto bytes = EmbeddedResources::toolSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        skin.loadArchive (zip, "__components.xml", 2.0);
    }
    SilentUi ui;
    // The installed pointer refers to a local object, so it must be cleared before this function
    // returns.
    UiServices::install (&ui);
    SendingDevice device;
    device.buildSendDialogs (&skin);
    device.setConnectedDevice (21, zq3Version(), DeviceSystemInfo());

    double toolSeconds = 0;
    for (auto _ : state)
    {
        const double start = threadSeconds();
        juce::String error, why;
        const auto kind = device.detectFileKind (blob, error);
        SendPlan plan;
        if (!device.checkFileForSending (blob, kind, why) || !device.buildSendPlan ("bench.syx", blob, plan))
        {
            state.SkipWithError ("the file was refused");
            // Leaves only the loop, not the function, so the UI services are still uninstalled
            // below.
            break;
        }
        benchmark::DoNotOptimize (plan.data.getData());
        toolSeconds += threadSeconds() - start;
    }
    UiServices::install (nullptr);

    const auto iterations = juce::jmax<std::int64_t> (1, state.iterations());
    // The fastest of five rounds is kept, so one disturbed round does not raise the baseline.
    double classifySeconds = 1e300;
    for (int round = 0; round < 5; ++round)
    {
        const double start = threadSeconds();
        benchmark::DoNotOptimize (classifySysExFile (blob));
        classifySeconds = std::min (classifySeconds, threadSeconds() - start);
    }
    state.SetBytesProcessed (iterations * static_cast<std::int64_t> (blob.getSize()));
    // Mean tool time over best classification time: 0.6 s across 30 iterations is 0.02 s each, and
    // against 0.005 s gives 4. The floors of one iteration and 1e-9 s prevent a division by zero.
    state.counters["vs_classify"] = toolSeconds / static_cast<double> (iterations) / std::max (classifySeconds, 1e-9);
}
} // namespace

static void BM_ToolFilePlan (benchmark::State& state)
{
    // Static, because the library may call this function several times while settling on an
    // iteration count. Both files are built on the first call, whichever argument it has, and
    // outside the measured loop.
    static const auto allBanks = allBanksFile();
    static const auto cabBank = cabBankFile();
    runToolFilePlan (state, state.range (0) == 0 ? allBanks : cabBank);
    state.SetLabel (state.range (0) == 0 ? "104 presets" : "256 cabs");
}
BENCHMARK (BM_ToolFilePlan)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
