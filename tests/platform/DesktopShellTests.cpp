// The desktop shell's reveal says whether anything could show the folder.
#include "platform/Shell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** PATH set to one folder for the test's length. */
class ScopedPath
{
public:
    explicit ScopedPath (const juce::File& folder)
        : previous (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedPath() { ::setenv ("PATH", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};

/** A stand-in for the desktop's folder opener that ends with `exitCode`. */
void writeOpener (const juce::File& bin, int exitCode)
{
    const auto opener = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nexit " + juce::String (exitCode) + "\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
}
} // namespace

TEST (DesktopShell, RevealSaysWhetherAnOpenerTookTheFolder)
{
    TempFolder home;
    const auto bin = home.file ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto shown = home.file ("backups");
    ASSERT_TRUE (shown.createDirectory());
    DesktopShell shell;
    const ScopedPath path (bin);

    // No opener at all: nothing shows the folder.
    EXPECT_FALSE (shell.revealFile (shown));
    // An opener that has nothing to show folders with turns it down.
    writeOpener (bin, 3);
    EXPECT_FALSE (shell.revealFile (shown));
    // One that takes it.
    writeOpener (bin, 0);
    EXPECT_TRUE (shell.revealFile (shown));
    // A missing file is never shown.
    EXPECT_FALSE (shell.revealFile (home.file ("gone")));
}
