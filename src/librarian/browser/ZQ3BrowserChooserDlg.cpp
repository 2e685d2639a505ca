#include "librarian/browser/ZQ3BrowserChooserDlg.h"

ZQ3BrowserChooserDlg::ZQ3BrowserChooserDlg (const LocalisedTextStore* textStore, GlobalConfiguration* config,
                                            const SkinManager* skinToUse)
    : BrowserChooserDlg (textStore, config, skinToUse)
{
    // The base constructor could only run the base's reading.
    buildFromSkin();
}

void ZQ3BrowserChooserDlg::buildFromSkin() { readSkin (true); }
