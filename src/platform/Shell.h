#pragma once

#include <juce_core/juce_core.h>

/** The desktop shell: reveal files, open addresses and documents, start programs.
    Tests install a recording shell. Downloaded installers are never started
    automatically through here. */
class Shell
{
public:
    virtual ~Shell() = default;

    /** Shows a file's folder (or the folder itself) in the desktop's file manager; false when
        nothing could show it. */
    virtual bool revealFile (const juce::File& file) = 0;
    virtual bool openUrl (const juce::URL& url) = 0;
    virtual bool openDocument (const juce::File& file) = 0;

    /** Starts a program with its arguments (no shell in between, so no argument can
        change what is run). */
    virtual bool startProcess (const juce::StringArray& commandAndArguments) = 0;

    /** The shell in use. Never null. */
    static Shell& get();

    /** Installs a shell for the whole process; nullptr restores the desktop one. */
    static void install (Shell* shell) noexcept;
};

class DesktopShell final : public Shell
{
public:
    bool revealFile (const juce::File& file) override;
    bool openUrl (const juce::URL& url) override;
    bool openDocument (const juce::File& file) override;
    bool startProcess (const juce::StringArray& commandAndArguments) override;
};
