// The desktop shell's reveal says whether anything could show the folder.
#include "platform/Shell.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"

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

/** A stand-in opener that writes each argument it was given on a line of "args". */
void writeRecordingOpener (const juce::File& bin)
{
    const auto opener = bin.getChildFile ("xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"${0%/*}/args.tmp\"\n"
                                         "PATH=/usr/bin:/bin mv \"${0%/*}/args.tmp\" \"${0%/*}/args\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
}

/** The arguments the recording opener was started with, once it has written them. */
juce::StringArray recordedArguments (const juce::File& bin)
{
    const auto args = bin.getChildFile ("args");
    if (!waitUntil ([&] { return args.existsAsFile(); }, std::chrono::seconds (10)))
        return {"(the opener was not started)"};
    juce::StringArray lines;
    lines.addLines (args.loadFileAsString());
    lines.removeEmptyStrings();
    args.deleteFile();
    return lines;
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

TEST (DesktopShell, AddressesAndDocumentsReachTheOpenerAsOneArgumentWithoutAShell)
{
    TempFolder home;
    const auto bin = home.file ("bin");
    ASSERT_TRUE (bin.createDirectory());
    writeRecordingOpener (bin);
    DesktopShell shell;
    const ScopedPath path (bin);

    // Characters a shell would expand, each one an address may hold.
    const juce::String address =
        "https://support.example.com/$(touch$IFS" + home.file ("ran").getFullPathName() + ")&x=';id;'";
    ASSERT_TRUE (shell.openUrl (juce::URL (address)));
    EXPECT_EQ (recordedArguments (bin), juce::StringArray (address));
    EXPECT_FALSE (home.file ("ran").exists());

    const auto document = home.file ("notes \"$(id)\" `id`.pdf");
    ASSERT_TRUE (document.replaceWithText ("x"));
    ASSERT_TRUE (shell.openDocument (document));
    EXPECT_EQ (recordedArguments (bin), juce::StringArray (document.getFullPathName()));
}

TEST (DesktopShell, OnlyAddressesThatPassTheRuleAreOpened)
{
    TempFolder home;
    const auto bin = home.file ("bin");
    ASSERT_TRUE (bin.createDirectory());
    writeRecordingOpener (bin);
    DesktopShell shell;
    const ScopedPath path (bin);

    for (auto* address : {"https://support.example.com/$(touch${IFS}/tmp/x)", "file:///etc/passwd",
                          "http://example.com/", "https://example.com/a\"b", "https://example.com/`id`"})
        EXPECT_FALSE (shell.openUrl (juce::URL (address))) << address;
    EXPECT_FALSE (bin.getChildFile ("args").exists());
    EXPECT_FALSE (shell.openDocument (home.file ("missing.pdf")));
}
