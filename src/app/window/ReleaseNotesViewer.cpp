#include "ReleaseNotesViewer.h"

ReleaseNotesViewer::ReleaseNotesViewer (const juce::String& text)
{
    setName ("Release Notes");
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setText (text, false);
    addAndMakeVisible (editor);
    setSize (800, 500);
}

ReleaseNotesViewer::~ReleaseNotesViewer()
{
    // The dialog does not own us: an open one would be left empty.
    if (auto* d = dialog.getComponent())
    {
        d->clearContentComponent();
        delete d;
    }
}

juce::String ReleaseNotesViewer::readFromArchive (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    juce::MemoryInputStream stream (data, size, false);
    juce::ZipFile zip (&stream, false);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry == nullptr || entry->filename != entryName)
            continue;
        if (entry->uncompressedSize < 0 || entry->uncompressedSize > maxEntrySize)
            return {};

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            return {};
        juce::MemoryBlock bytes;
        in->readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxEntrySize + 1));
        if (static_cast<juce::int64> (bytes.getSize()) > maxEntrySize)
            return {};
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
    }
    return {};
}

void ReleaseNotesViewer::show()
{
    if (auto* old = dialog.getComponent())
    {
        old->clearContentComponent();
        delete old;
    }

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (this);
    options.dialogTitle = "Release Notes";
    options.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    // The skinned title bar: a native one is the window manager's to draw, and without one
    // the box would have neither its title nor a close button.
    options.useNativeTitleBar = false;
    options.resizable = false;
    dialog = options.launchAsync();
}
