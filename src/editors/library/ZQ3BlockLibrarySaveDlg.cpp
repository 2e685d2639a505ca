#include "ZQ3BlockLibrarySaveDlg.h"

ZQ3BlockLibrarySaveDlg::ZQ3BlockLibrarySaveDlg (const SkinManager* skinToUse, const BlockLibraryManager* libraryToUse)
    : BlockLibrarySaveDlg (skinToUse, libraryToUse)
{
    // The base constructor ran the base layout; this one replaces its children.
    layoutFromSkin();
}

void ZQ3BlockLibrarySaveDlg::layoutFromSkin() { readLayout (true); }
