#pragma once

/** The manager window's texts in the text store, by id (`librarianText` gives the English
    ones when the store has none), and the title of its application-wide messages. */
namespace ManagerText
{
inline constexpr const char* appTitle = "ZQ3-Edit";

enum Id : int
{
    exportTitle = 34,
    initialWarning = 50,
    closeWarning = 52,
    tooFewTargets = 53,
    targetOverlaps = 54,
    targetNotQueryable = 55,
    save = 56,
    nothingToSave = 57,
    pasteTooFewTargets = 58,
    pasteSelectOne = 59,
    pasteOneToMany = 60,
    cabRename = 61,
    importNotSupported = 62,
    waitTime = 63,
    undoAll = 64,
    stopSave = 65,
    stopQuery = 66,
    stopBlockExport = 68,
    exportUnsaved = 69,
    titlePresets = 92,
    titleCabs = 93
};
} // namespace ManagerText
