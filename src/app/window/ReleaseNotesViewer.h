#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The release notes: a read-only, word-wrapped text of the skin's
    "ZQ3-Edit-Release-Notes.txt", filled once, shown in a dialog that does not own it. A
    second `show` moves the viewer into a new dialog and closes the old one. */
class ReleaseNotesViewer final : public juce::Component
{
public:
    static constexpr const char* entryName = "ZQ3-Edit-Release-Notes.txt";
    /** An entry larger than this is not read: the viewer stays empty. */
    static constexpr juce::int64 maxEntrySize = 4 * 1024 * 1024;

    explicit ReleaseNotesViewer (const juce::String& text);
    ~ReleaseNotesViewer() override;

    /** The entry's text from a skin archive in memory; empty when the entry is missing,
        too large or the data is no archive. */
    static juce::String readFromArchive (const void* data, size_t size);

    /** Shows the viewer in a modal dialog without waiting for it to close. */
    void show();

    juce::String getText() const { return editor.getText(); }
    juce::DialogWindow* getDialog() const { return dialog.getComponent(); }

    void resized() override { editor.setBounds (getLocalBounds()); }

private:
    juce::TextEditor editor;
    juce::Component::SafePointer<juce::DialogWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReleaseNotesViewer)
};
