/*
 * Starts a child process with posix_spawn, sends its output to a temporary log and follows it by
 * polling. The constructor builds the child's arguments and environment; after that isRunning() is
 * the one place that collects the exit status, and signalling, waiting and destruction go through
 * it. The static helpers are independent of any instance: they run a command under a time limit
 * and use xdotool to look up windows by title.
 */
#include "support/processes/LaunchedProgram.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

LaunchedProgram::LaunchedProgram (const juce::String& executable, const juce::StringArray& arguments,
                                  const juce::StringArray& environment)
    : logFile (juce::File::createTempFile (".log"))
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open above: file actions run in order, and stderr has to copy the stdout
    // that already points at the log.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<std::string> args{executable.toStdString()};
    for (const auto& a : arguments)
        args.push_back (a.toStdString());
    // The pointers refer into the strings of `args`, which must not be changed or resized until
    // the spawn is done. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    // Leaks inside the X libraries that JUCE loads and unloads at run time cannot be
    // attributed or fixed here; the unit tests keep leak detection for the program's code.
    std::vector<std::string> env;
    bool sawAsan = false;
    const auto overridden = [&environment] (const std::string& entry)
    {
        // The "=" stays in the name, so an entry for "PATH=" does not also replace "PATHEXT=".
        const auto name = juce::String (entry).upToFirstOccurrenceOf ("=", true, false);
        for (const auto& e : environment)
            if (e.startsWith (name))
                return true;
        return false;
    };
    for (const auto& e : environment)
        env.push_back (e.toStdString());
    for (char** e = environ; *e != nullptr; ++e)
    {
        std::string entry (*e);
        if (overridden (entry))
            continue;
        if (entry.rfind ("ASAN_OPTIONS=", 0) == 0)
        {
            entry += ":detect_leaks=0";
            sawAsan = true;
        }
        env.push_back (entry);
    }
    if (!sawAsan)
        env.push_back ("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // A failed start leaves -1, which isRunning() treats as not running, so waitForExit() returns
    // nothing at once.
    if (posix_spawn (&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
}

LaunchedProgram::~LaunchedProgram()
{
    if (isRunning())
    {
        sendSignal (SIGKILL);
        // Waiting also reaps the killed child, so it does not linger as a zombie.
        waitForExit (5000);
    }
    logFile.deleteFile();
}

bool LaunchedProgram::isRunning()
{
    // Once the status is collected the system may reuse the pid, so it is not queried again.
    if (pid <= 0 || exitCode.has_value())
        return false;

    int status = 0;
    const auto r = waitpid (pid, &status, WNOHANG);
    if (r == 0)
        return true;

    // Exit code 3 gives 3, death by signal 9 gives 128 + 9 = 137, and a failed waitpid gives 128.
    exitCode =
        r == pid && WIFEXITED (status) ? WEXITSTATUS (status) : 128 + (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    return false;
}

void LaunchedProgram::sendSignal (int signal)
{
    // The check keeps a signal from reaching another process that has since been given the same
    // pid.
    if (isRunning())
        ::kill (pid, signal);
}

std::optional<int> LaunchedProgram::waitForExit (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return std::nullopt;
        juce::Thread::sleep (20);
    }
    return exitCode;
}

juce::String LaunchedProgram::runAndRead (const juce::StringArray& command, int timeoutMs)
{
    // coreutils' timeout kills a command that hangs, which closes the pipe being read.
    juce::StringArray bounded{"timeout", "-s", "KILL", juce::String (timeoutMs / 1000.0, 1)};
    bounded.addArray (command);
    juce::ChildProcess process;
    if (!process.start (bounded, juce::ChildProcess::wantStdOut))
        return {};
    return process.readAllProcessOutput();
}

juce::StringArray LaunchedProgram::findVisibleWindows (const juce::String& title)
{
    // The anchors demand the whole title, which xdotool reads as a regular expression.
    auto ids = juce::StringArray::fromLines (
        runAndRead ({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).trim());
    ids.removeEmptyStrings();
    return ids;
}

juce::String LaunchedProgram::waitForWindow (const juce::String& title, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    // The search runs at least once, even with a zero timeout. Hidden windows count too, and the
    // first id wins if several match.
    do
    {
        const auto ids = runAndRead ({"xdotool", "search", "--name", "^" + title + "$"}).trim();
        if (ids.isNotEmpty())
            return juce::StringArray::fromLines (ids)[0];
        juce::Thread::sleep (100);
    } while (juce::Time::getMillisecondCounter() < deadline);
    return {};
}
