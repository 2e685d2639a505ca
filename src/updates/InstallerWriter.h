#pragma once

#include "updates/StreamingSha256.h"

#include <juce_core/juce_core.h>

/** Writes a downloaded installer piece by piece into a private temporary file (created
    exclusively, readable by the user only) in the chosen folder, hashing the bytes as
    they arrive, and at the end gives it a name no other file holds: an existing file is
    never replaced ("setup (2).run" when "setup.run" is taken). A writer that is not
    committed removes its temporary file. Used by one thread at a time. */
class InstallerWriter
{
public:
    /** `name` is the installer's file name inside `folder` (already made legal). */
    InstallerWriter (const juce::File& folder, const juce::String& name);
    ~InstallerWriter();

    /** Creates the temporary file; false, with `reason` set, when it cannot be. */
    bool open (juce::String& reason);

    /** Writes and hashes a piece; false when the disk refused it (the reason is kept). */
    bool append (const void* data, size_t size);

    /** The SHA-256 of every byte appended, as lower-case hex; call once, after the last piece. */
    juce::String finishHash();

    /** Unwraps a wrapped installer in the file (see unwrapInstaller), reading only its head
        into memory. False, the file left as it was, when the unwrapping fails. */
    bool unwrap (const juce::String& key);

    /** Gives the file its free name and makes it the user's to keep. False, with the
        reason kept, when it cannot be. */
    bool commit();

    juce::String getFailureReason() const { return failureReason; }
    /** After commit: the file written. */
    juce::File getWrittenFile() const { return written; }

    /** The first child of `folder` called `name`, or "stem (2).ext", "stem (3).ext" and so
        on, that does not exist. */
    static juce::File freeFileIn (const juce::File& folder, const juce::String& name);

    /** Most names tried when others keep taking them. */
    static constexpr int maxNameTries = 1000;

private:
    bool fail (const juce::String& reason);
    int createTemporary (juce::String& path);
    void discard();

    const juce::File folder;
    const juce::String name;
    int fd = -1;
    juce::String tempPath;
    StreamingSha256 hash;
    juce::File written;
    juce::String failureReason;

    JUCE_DECLARE_NON_COPYABLE (InstallerWriter)
};
