#include "platform/Shell.h"

#include <atomic>

namespace
{
std::atomic<Shell*> installedShell { nullptr };
}

Shell& Shell::get()
{
    if (auto* s = installedShell.load (std::memory_order_acquire))
        return *s;

    static DesktopShell desktop;
    return desktop;
}

void Shell::install (Shell* shell) noexcept
{
    installedShell.store (shell, std::memory_order_release);
}

bool DesktopShell::revealFile (const juce::File& file)
{
    if (! file.exists())
        return false;
    file.revealToUser();
    return true;
}

bool DesktopShell::openUrl (const juce::URL& url)
{
    // Only web addresses: anything else would let a feed or reply run a local handler.
    if (! url.isWellFormed() || ! (url.getScheme() == "https" || url.getScheme() == "http"))
        return false;
    return url.launchInDefaultBrowser();
}

bool DesktopShell::openDocument (const juce::File& file)
{
    if (! file.existsAsFile())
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
