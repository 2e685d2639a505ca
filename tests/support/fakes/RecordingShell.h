/*
 * Stands in for the desktop while it lives: the constructor installs it as the Shell and the
 * destructor installs nullptr. All four overrides end in record, which logs the call before
 * answering.
 */
#pragma once

#include "platform/Shell.h"

#include <vector>

/** A shell for tests: records each call, does nothing, and answers `result`. */
class RecordingShell final : public Shell
{
public:
    struct Call
    {
        juce::String kind; // "reveal", "url", "document", "process"
        juce::String target;
    };

    RecordingShell() { Shell::install (this); }
    ~RecordingShell() override { Shell::install (nullptr); }

    bool revealFile (const juce::File& f) override { return record ("reveal", f.getFullPathName()); }
    bool openUrl (const juce::URL& u) override { return record ("url", u.toString (true)); }
    bool openDocument (const juce::File& f) override { return record ("document", f.getFullPathName()); }
    // Joined with spaces, so argument boundaries are lost: {"a b", "c"} is logged as "a b c".
    bool startProcess (const juce::StringArray& args) override { return record ("process", args.joinIntoString (" ")); }

    std::vector<Call> calls;
    // Set to false to make later calls report failure; they are logged all the same.
    bool result = true;

private:
    bool record (const char* kind, const juce::String& target)
    {
        calls.push_back ({kind, target});
        return result;
    }
};
