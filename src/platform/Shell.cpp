#include "platform/Shell.h"

#include "platform/ServiceSlot.h"

#if JUCE_LINUX || JUCE_BSD
#include <unistd.h>
#endif

Shell& Shell::get() { return ServiceSlot<Shell, DesktopShell>::get(); }

void Shell::install (Shell* shell) noexcept { ServiceSlot<Shell, DesktopShell>::install (shell); }

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** How long a folder opener may take to turn the folder down before it counts as showing it. */
constexpr int revealRefusalWaitMs = 2000;

juce::File findProgramOnPath (const juce::String& name)
{
    for (const auto& dir :
         juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
    {
        if (dir.isEmpty() || !juce::File::isAbsolutePath (dir))
            continue;
        const auto candidate = juce::File (dir).getChildFile (name);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}
} // namespace
#endif

bool DesktopShell::revealFile (const juce::File& file)
{
    if (!file.exists())
        return false;
#if JUCE_LINUX || JUCE_BSD
    // The desktop's opener shows the folder; without one (or when it has nothing to show it
    // with) the caller is told, rather than nothing happening.
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    const auto opener = findProgramOnPath ("xdg-open");
    if (opener == juce::File())
        return false;
    juce::ChildProcess process;
    if (!process.start (juce::StringArray (opener.getFullPathName(), folder.getFullPathName()), 0))
        return false;
    if (process.waitForProcessToFinish (revealRefusalWaitMs))
        return process.getExitCode() == 0;
    return true;
#else
    file.revealToUser();
    return true;
#endif
}

bool DesktopShell::openUrl (const juce::URL& url)
{
    // Only web addresses: anything else would let a feed or reply run a local handler.
    if (!url.isWellFormed() || !(url.getScheme() == "https" || url.getScheme() == "http"))
        return false;
    return url.launchInDefaultBrowser();
}

bool DesktopShell::openDocument (const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    return juce::URL (file).launchInDefaultBrowser();
}

bool DesktopShell::startProcess (const juce::StringArray& commandAndArguments)
{
    if (commandAndArguments.isEmpty())
        return false;
    juce::ChildProcess process;
    return process.start (commandAndArguments, 0);
}
