#include "platform/Shell.h"

#include "platform/ServiceSlot.h"

Shell& Shell::get() { return ServiceSlot<Shell, DesktopShell>::get(); }

void Shell::install (Shell* shell) noexcept { ServiceSlot<Shell, DesktopShell>::install (shell); }

bool DesktopShell::revealFile (const juce::File& file)
{
    if (!file.exists())
        return false;
    file.revealToUser();
    return true;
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
