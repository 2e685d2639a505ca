/*
 * Rescans the block library from the worker: the old contents and assigned ids go first, then the
 * loop loads one file per pass and turns the progress spinner, until the loader returns false or
 * the thread is told to stop.
 */
#include "data/ZQ3BlockLibraryManager.h"
#include "device/workers/DeviceManagerThread.h"

juce::String DeviceManagerThread::libraryProgressText (int pass)
{
    static const char* const spinner[] = {"|", "/", "-", "\\"};
    return juce::String ("Reading Library: ") + spinner[static_cast<unsigned> (pass) % 4];
}

void DeviceManagerThread::readBlockLibrary()
{
    auto* library = context.library;
    if (library == nullptr)
        return;

    library->resetLibrary();
    library->clearAssignedBlockIds();
    library->startLibraryScan();

    juce::String fileName;
    int result = 0;
    for (int pass = 0; library->loadNextLibraryFile (fileName, result) && !threadShouldExit(); ++pass)
        publishProgress (libraryProgressText (pass));
}
