#pragma once

#include "librarian/browser/BrowserChooserDlg.h"

/** The device's scan dialog: the same, with the device's rectangular text buttons. */
class ZQ3BrowserChooserDlg : public BrowserChooserDlg
{
public:
    ZQ3BrowserChooserDlg (const LocalisedTextStore* texts, GlobalConfiguration* settings, const SkinManager* skin);

    void buildFromSkin() override;
};
