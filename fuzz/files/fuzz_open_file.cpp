// The file opener's decision on arbitrary file contents, for devices of several models:
// the kind, the file's model, the model pair and the preset dumps split out. A recorder
// stands in for the device manager and keeps what would be pasted.

#include "FuzzSupport.h"
#include "app/commands/ImportFileDecision.h"

#include <algorithm>
#include <vector>

namespace
{
/** What the device manager would be asked to paste into the edit buffer. */
struct PasteRecorder
{
    void pastePreset (int bank, int number, const juce::MemoryBlock& dump)
    {
        if (bank != 127 || number != 127)
            __builtin_trap();
        pasted.push_back (dump);
    }

    std::vector<juce::MemoryBlock> pasted;
};

void checkDecision (const std::uint8_t* data, std::size_t size, int deviceModel)
{
    const juce::MemoryBlock blob (data, size);
    const auto r = ImportFileDecision::decideForData (blob, deviceModel);

    if (static_cast<int> (r.kind) < 0 || static_cast<int> (r.kind) > 8)
        __builtin_trap();
    if (r.fileModel != ImportFileDecision::readFileModel (blob))
        __builtin_trap();

    const bool presetKind = r.kind == SysExFileKind::preset || r.kind == SysExFileKind::presetBank;
    const bool modelTaken =
        r.fileModel == deviceModel || ImportFileDecision::isCompatibleModelPair (deviceModel, r.fileModel);

    switch (r.action)
    {
        case ImportFileDecision::Action::pastePreset:
            if (!presetKind || !modelTaken || r.dumps.size() != 1)
                __builtin_trap();
            break;
        case ImportFileDecision::Action::showBank:
            if (!presetKind || !modelTaken || r.dumps.size() == 1)
                __builtin_trap();
            break;
        case ImportFileDecision::Action::offerFirmware:
            if (r.kind != SysExFileKind::firmware || r.fileModel != deviceModel || !r.dumps.empty())
                __builtin_trap();
            break;
        case ImportFileDecision::Action::refuse:
            if (!r.dumps.empty() || r.textId <= 0)
                __builtin_trap();
            if (presetKind && modelTaken)
                __builtin_trap();
            break;
        case ImportFileDecision::Action::runScript:
            __builtin_trap(); // contents never make a script
    }

    // Every dump is a piece of the data, in order, without overlap, starting at a header of
    // the file's model.
    const juce::uint8 header[] = {0xF0, 0x00, 0x5E, 0x21, static_cast<juce::uint8> (r.fileModel), 0x77};
    const auto* end = data + size;
    const auto* from = data;
    for (const auto& dump : r.dumps)
    {
        const auto* d = static_cast<const std::uint8_t*> (dump.getData());
        if (dump.getSize() < sizeof (header) || dump.getSize() > size || !std::equal (header, header + 6, d))
            __builtin_trap();
        const auto* at = std::search (from, end, d, d + dump.getSize());
        if (at == end)
            __builtin_trap();
        from = at + dump.getSize();
    }

    PasteRecorder device;
    if (r.action == ImportFileDecision::Action::pastePreset)
        device.pastePreset (127, 127, r.dumps.front());
    if (device.pasted.size() > 1)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    for (int model : {21, 16, 17, 6, 5})
        checkDecision (data, size, model);

    // The dumps of any model byte, as a bank split would ask for them.
    if (size > 0)
    {
        std::vector<juce::MemoryBlock> dumps;
        ImportFileDecision::splitPresetDumps (juce::MemoryBlock (data, size), data[0] & 0x7F, dumps);
        juce::uint64 total = 0;
        for (const auto& d : dumps)
            total += d.getSize();
        if (total > size)
            __builtin_trap();
    }
    return 0;
}
