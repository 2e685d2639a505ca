#include "sharing/VekChangeWindow.h"

#include "editors/PanelContext.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

VekChangeWindow::VekChangeWindow (const PanelContext& context, ScreenHost& screen)
    : juce::DocumentWindow (VekChange::title, juce::Colours::black, juce::DocumentWindow::closeButton, false)
    , settings (context.settings)
    , content (context, screen)
{
    setResizable (false, false);
    setUsingNativeTitleBar (false);

    // The title bar's close button replaces the browser's own.
    if (auto* small = content.findWidget ("closeSmallX"))
    {
        small->setVisible (false);
        small->setEnabled (false);
    }

    // The content area is exactly the browser; the size never changes.
    setContentNonOwned (&content, true);
    constrainer.setSizeLimits (getWidth(), getHeight(), getWidth(), getHeight());
    setConstrainer (&constrainer);

    placed = settings.vekchangeWindowState.isNotEmpty() && restoreWindowStateFromString (settings.vekchangeWindowState);
}

VekChangeWindow::~VekChangeWindow() { clearContentComponent(); }

void VekChangeWindow::open (const FirmwareVersionInfo& version, const DeviceSystemInfo& system, juce::uint16 value,
                            const juce::Array<int>* productIds)
{
    if (productIds != nullptr)
        content.setProductIds (*productIds);
    // It joins the desktop when first shown, so a program without a display can build it.
    if (!isOnDesktop())
        addToDesktop();
    if (!placed)
    {
        // (Centring needs the displays, which a program without one has not.)
        centreWithSize (getWidth(), getHeight());
        placed = true;
    }
    content.open (version, system, value);
    setVisible (true);
    toFront (true);
}

void VekChangeWindow::closeButtonPressed()
{
    settings.vekchangeWindowState = getWindowStateAsString();
    content.close();
    setVisible (false);
}
