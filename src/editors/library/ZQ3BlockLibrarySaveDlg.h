#pragma once

#include "BlockLibrarySaveDlg.h"

/** The library save dialog with the device's own Save and Cancel buttons. */
class ZQ3BlockLibrarySaveDlg : public BlockLibrarySaveDlg
{
public:
    ZQ3BlockLibrarySaveDlg (const SkinManager* skin, const BlockLibraryManager* library);

    /** Builds the children again, Save and Cancel as device buttons; the slot shapes of the
        first layout stay. */
    void layoutFromSkin() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3BlockLibrarySaveDlg)
};
