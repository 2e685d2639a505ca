// The backup tool's handling of a file before it is sent: kind detection, the sending check
// and the send plan of a 104-preset all-banks file and of a 256-cab bank. vs_classify: the
// time over the link's own file classification of the same bytes, in the same run.

#include "CpuTime.h"
#include "link/messages/DeviceModels.h"
#include "support/device/ToolFileSamples.h"
#include "support/fakes/SilentUiServices.h"
#include "updates/tool/device/ZQ3Device.h"

#include <benchmark/benchmark.h>

namespace
{
/** Presses Send in whichever dialog the plan asks with. */
class SendingDevice final : public ZQ3Device
{
protected:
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
    ToolTest::loadToolSkin (skin);
    SilentUiServices ui;
    UiServices::install (&ui);
    SendingDevice device;
    device.buildSendDialogs (&skin);
    device.setConnectedDevice (21, ToolTest::zq3Version(), ToolTest::zq3SystemInfo());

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
            break;
        }
        benchmark::DoNotOptimize (plan.data.getData());
        toolSeconds += threadSeconds() - start;
    }
    UiServices::install (nullptr);

    const auto iterations = juce::jmax<std::int64_t> (1, state.iterations());
    double classifySeconds = 1e300;
    for (int round = 0; round < 5; ++round)
    {
        const double start = threadSeconds();
        benchmark::DoNotOptimize (classifySysExFile (blob));
        classifySeconds = std::min (classifySeconds, threadSeconds() - start);
    }
    state.SetBytesProcessed (iterations * static_cast<std::int64_t> (blob.getSize()));
    state.counters["vs_classify"] = toolSeconds / static_cast<double> (iterations) / std::max (classifySeconds, 1e-9);
}
} // namespace

static void BM_ToolFilePlan (benchmark::State& state)
{
    // Presets of 2500 words and cabs of 2048 samples, as the device's own are.
    static const auto allBanks = ToolTest::presetFile (104, 21, 2500);
    static const auto cabBank = ToolTest::cabFile (256, -1, 2048);
    runToolFilePlan (state, state.range (0) == 0 ? allBanks : cabBank);
    state.SetLabel (state.range (0) == 0 ? "104 presets" : "256 cabs");
}
BENCHMARK (BM_ToolFilePlan)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
