// Parameter import scripts on arbitrary bytes: whatever the file holds, the script runs to
// its end and never sends a value that is not finite, also once scaled by a definition.

#include "FuzzSupport.h"
#include "editors/pages/EditorValueScaling.h"
#include "editors/pages/ParamImportScript.h"

#include <cmath>

namespace
{
/** A request mix-in stand-in: every block available, any parameter name known, and each
    value scaled as the standard editor scales it before it is sent. */
struct RecordingRequests final : ParamImportScript::Target
{
    bool isBlockAvailable (int) const override { return true; }
    int getEffectType (int blockId) const override { return blockId; }
    int getParameterId (int, const juce::String& name) const override { return name.isEmpty() ? -1 : name.length(); }
    void sendTypedValue (juce::uint16 blockId, juce::uint16 parameterId, float value) override
    {
        if (!std::isfinite (value))
            __builtin_trap();
        const auto message = EditorValueScaling::typedValueMessage (blockId, parameterId, value, nullptr);
        if (!std::isfinite (message.value))
            __builtin_trap();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();

    // The bytes as the file holds them: the same parse as a script read from disk, without
    // writing and reading a file for every input.
    RecordingRequests requests;
    ParamImportScript::run (juce::MemoryBlock (data, size), requests);
    return 0;
}
