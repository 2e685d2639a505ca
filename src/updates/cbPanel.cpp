/*
 * Gives a panel its fixed place and background, and tells the listener of accepting or dismissing
 * only when the subclass's onAccept() or onDismiss() agrees.
 */
#include "updates/cbPanel.h"

cbPanel::cbPanel() { setBounds (panelX, panelY, panelWidth, panelHeight); }

cbPanel::~cbPanel() = default;

void cbPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (backgroundArgb)); }

bool cbPanel::accept()
{
    if (!onAccept())
        return false;
    if (auto* l = listener)
        l->panelAccepted (this);
    return true;
}

bool cbPanel::dismiss()
{
    if (!onDismiss())
        return false;
    if (auto* l = listener)
        l->panelDismissed (this);
    return true;
}
