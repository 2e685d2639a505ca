// The backup tool's naming of a received file on arbitrary replies: whatever name the bytes
// carry (a preset's or a cab's, with separators, dots, controls or bytes past 7-bit), the
// path is a ".syx" file directly inside the receive folder. (SKIP_FW's reading belongs to the
// firmware offer's own target.)

#include "FuzzSupport.h"
#include "updates/tool/ToolBackupSession.h"
#include "updates/tool/ZQ3Device.h"

namespace
{
const juce::File& fuzzReceiveFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("zq3-fuzz-backup-" + juce::String (juce::Time::currentTimeMillis()));
        f.createDirectory();
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ensureJuceForFuzzing();
    if (size < 2)
        return 0;

    static ZQ3Device device;
    static ToolBackupSession session (nullptr, device, {});
    const auto& folder = fuzzReceiveFolder();
    session.setReceiveFolder (folder.getFullPathName());

    const juce::String prefix = (data[0] & 1) != 0 ? "ZQ3-" : "";
    const juce::MemoryBlock bytes (data + 2, size - 2);
    const auto file = session.makeBackupFileName (bytes, prefix);

    if (file.getParentDirectory() != folder)
        __builtin_trap(); // the name left the receive folder
    const auto name = file.getFileName();
    if (!name.endsWith (".syx") || name.length() <= 4 || name.containsAnyOf ("/\\"))
        __builtin_trap();
    if (prefix.isNotEmpty() && !name.startsWith (prefix))
        __builtin_trap();
    return 0;
}
