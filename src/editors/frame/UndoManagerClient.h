#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** A panel that keeps its own undo history (default limits), so that undo never reaches
    the edits of another panel. */
class UndoManagerClient
{
public:
    UndoManagerClient() = default;
    virtual ~UndoManagerClient() = default;

    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    const juce::UndoManager& getUndoManager() const noexcept { return undoManager; }

protected:
    juce::UndoManager undoManager;

private:
    JUCE_DECLARE_NON_COPYABLE (UndoManagerClient)
};
