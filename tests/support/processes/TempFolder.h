#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** A fresh folder under the system temp folder, deleted with its contents at the end. */
class TempFolder
{
public:
    // mkdtemp makes the folder and picks its name in one step, so test processes running
    // side by side never share one.
    TempFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("zq3-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
        else
            folder = juce::File::createTempFile ("zq3-test");
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }
    juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;
};
