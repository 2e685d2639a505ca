#pragma once

/** Where a block cell inserts a library block that was dropped on it as a file: the
    application's command target implements it. */
class LibraryInsertTarget
{
public:
    virtual ~LibraryInsertTarget() = default;

    /** Inserts the library entry with this id into the preset. */
    virtual void invokeLibraryInsert (int entry) = 0;
};
