// The release notes in their dialog, shown twice (run under Xvfb).

#include "app/commands/ZQ3CommandTarget.h"
#include "app/startup/EmbeddedResources.h"
#include "app/window/ReleaseNotesViewer.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

// The first test invokes the command twice on one target and follows the viewer from one dialog
// into the next, then closes the second with Escape. The target keeps the viewer throughout, while
// the dialogs come and go. The second test reads the notes straight from archives, where an
// unusable one must give an empty text.
TEST (ReleaseNotesWindow, ShownTwiceTheSameViewerShowsTheSameText)
{
    (void)windowTestDisplayPrepared;
    ZQ3CommandTarget target{ZQ3CommandTarget::Sources{}};

    target.invokeCommand (2302);
    auto* viewer = target.getReleaseNotesViewer();
    ASSERT_NE (viewer, nullptr);
    const auto text = viewer->getText();
    EXPECT_TRUE (text.startsWith ("ZQ3-Edit Release Notes")) << text.substring (0, 40);
    EXPECT_EQ (viewer->getName(), "Release Notes");

    // A safe pointer turns null when its component is deleted, so the first dialog can be checked
    // later without touching freed memory.
    juce::Component::SafePointer<juce::DialogWindow> first (viewer->getDialog());
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_EQ (first->getName(), "Release Notes");
    EXPECT_TRUE (first->isCurrentlyModal());
    EXPECT_EQ (first->getContentComponent(), viewer);
    EXPECT_FALSE (first->isResizable());
    // The null check comes first because the dialog could be deleted while messages are pumped.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return first != nullptr && first->isShowing(); }));

    // Invoked while the first dialog is still modal. The same viewer moves into a new dialog, and
    // the old one must be deleted by the time the command returns.
    target.invokeCommand (2302);
    EXPECT_EQ (target.getReleaseNotesViewer(), viewer);
    EXPECT_EQ (viewer->getText(), text);
    auto* second = viewer->getDialog();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getContentComponent(), viewer);
    EXPECT_EQ (first.getComponent(), nullptr); // the first dialog is gone, not left empty

    // Escape closes the dialog; the target keeps its viewer.
    juce::Component::SafePointer<juce::DialogWindow> open (second);
    // Called through the base class, but the function is virtual, so the dialog's own key handling
    // still runs.
    static_cast<juce::Component*> (second)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return open == nullptr; }));
    EXPECT_EQ (target.getReleaseNotesViewer(), viewer);
    EXPECT_EQ (viewer->getText(), text);
}

TEST (ReleaseNotesWindow, TheEntryIsReadWithinItsCap)
{
    const auto archive = EmbeddedResources::editorSkinArchive();
    EXPECT_TRUE (
        ReleaseNotesViewer::readFromArchive (archive.data, archive.size).startsWith ("ZQ3-Edit Release Notes"));
    EXPECT_TRUE (ReleaseNotesViewer::readFromArchive (nullptr, 0).isEmpty());

    // An archive without the entry, and one whose entry is over the cap.
    auto zipWith = [] (const juce::String& name, size_t bytes)
    {
        juce::MemoryOutputStream out;
        juce::ZipFile::Builder builder;
        // Zeros pack to almost nothing, so even the archive with the oversized entry stays small;
        // only the unpacked size breaks the cap.
        juce::MemoryBlock data (bytes, true);
        // The builder takes ownership of the stream, and the stream keeps its own copy of the
        // data.
        builder.addEntry (new juce::MemoryInputStream (data, true), 9, name, juce::Time());
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    };
    const auto other = zipWith ("other.txt", 10);
    EXPECT_TRUE (ReleaseNotesViewer::readFromArchive (other.getData(), other.getSize()).isEmpty());
    // One byte over the cap is the smallest size that must be refused.
    const auto huge = zipWith (ReleaseNotesViewer::entryName, (size_t)ReleaseNotesViewer::maxEntrySize + 1);
    EXPECT_TRUE (ReleaseNotesViewer::readFromArchive (huge.getData(), huge.getSize()).isEmpty());
    // Its own size, before a dialog frames it.
    const ReleaseNotesViewer alone ("text");
    EXPECT_EQ (alone.getWidth(), 800);
    EXPECT_EQ (alone.getHeight(), 500);

    // A hundred zero bytes hold no zip directory, so no entry can be found.
    const auto garbage = juce::MemoryBlock (100, true);
    EXPECT_TRUE (ReleaseNotesViewer::readFromArchive (garbage.getData(), garbage.getSize()).isEmpty());
}
