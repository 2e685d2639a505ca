#include "platform/Shell.h"

#include "platform/ServiceSlot.h"
#include "platform/web/WebAddressRule.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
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

/** Starts a program with its arguments and no shell, detached (a grandchild of this process,
    so nothing is left to reap) with its output going nowhere. True when it was started. */
bool startDetached (const juce::StringArray& commandAndArguments)
{
    // Everything the children need is made before the fork: after it only calls that are
    // safe in a copy of a threaded process.
    std::vector<std::string> strings;
    for (const auto& a : commandAndArguments)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& a : strings)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    int status[2];
    if (::pipe2 (status, O_CLOEXEC) != 0)
        return false;
    const int devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);

    const auto child = ::fork();
    if (child == 0)
    {
        ::setsid();
        if (::fork() != 0)
            ::_exit (0);
        if (devNull >= 0)
        {
            ::dup2 (devNull, STDIN_FILENO);
            ::dup2 (devNull, STDOUT_FILENO);
            ::dup2 (devNull, STDERR_FILENO);
        }
        ::execv (argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const auto written = ::write (status[1], &error, sizeof (error));
        ::_exit (127);
    }

    ::close (status[1]);
    if (devNull >= 0)
        ::close (devNull);
    bool started = false;
    if (child > 0)
    {
        int childStatus = 0;
        while (::waitpid (child, &childStatus, 0) < 0 && errno == EINTR)
        {
        }
        // The pipe closes on a successful exec; an error number comes through it otherwise.
        int error = 0;
        ssize_t got = 0;
        while ((got = ::read (status[0], &error, sizeof (error))) < 0 && errno == EINTR)
        {
        }
        started = got == 0 && WIFEXITED (childStatus) && WEXITSTATUS (childStatus) == 0;
    }
    ::close (status[0]);
    return started;
}

/** Hands one address or path to the desktop's opener as a single argument. */
bool openWithDesktop (const juce::String& target)
{
    const auto opener = findProgramOnPath ("xdg-open");
    if (opener == juce::File())
        return false;
    return startDetached (juce::StringArray (opener.getFullPathName(), target));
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
    // Only web addresses that pass the rule: anything else would let a feed or reply run a
    // local handler, or hand the opener characters it reads its own way.
    const auto address = url.toString (true);
    if (WebAddressRule::check (address).isNotEmpty())
        return false;
#if JUCE_LINUX || JUCE_BSD
    return openWithDesktop (address);
#else
    return url.launchInDefaultBrowser();
#endif
}

bool DesktopShell::openDocument (const juce::File& file)
{
    if (!file.exists())
        return false;
#if JUCE_LINUX || JUCE_BSD
    // Always through the opener, as a document: an executable file is never run from here.
    return openWithDesktop (file.getFullPathName());
#else
    return juce::URL (file).launchInDefaultBrowser();
#endif
}

bool DesktopShell::startProcess (const juce::StringArray& commandAndArguments)
{
    if (commandAndArguments.isEmpty())
        return false;
    juce::ChildProcess process;
    return process.start (commandAndArguments, 0);
}
