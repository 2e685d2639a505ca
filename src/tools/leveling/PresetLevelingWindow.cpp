/*
 * Puts the leveling panel in a desktop window and remembers where the window was. The constructor
 * restores a stored position, and showWindow centres the window only when there is none, then
 * shows the panel before the window and asks for the focus last. closeButtonPressed stores the
 * state and undoes the showing; the closing keys go through it too, so they also store the
 * position.
 */
#include "PresetLevelingWindow.h"

#include "model/catalogues/CommandIds.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

#include <utility>

PresetLevelingWindow::PresetLevelingWindow (const PanelContext& context, ScreenHost& host)
    : juce::DocumentWindow (titlePrefix + juce::String ("ZQ3-Edit"), juce::Colour (0xFF000000),
                            juce::DocumentWindow::closeButton, false)
    , configuration (&context.settings)
    , screen (host)
    , panel (context, host)
{
    content.setBounds (panel.getPanelBounds());
    panel.setVisible (true);
    content.addAndMakeVisible (panel);

    setResizable (false, false);
    setUsingNativeTitleBar (false);
    setContentNonOwned (&content, true);

    if (configuration != nullptr && configuration->levelingWindowState.isNotEmpty())
    {
        // This is false when the stored text cannot be parsed, and the first showWindow may then
        // still centre the window.
        placed = restoreWindowStateFromString (configuration->levelingWindowState);
        // Only the position comes from the setting.
        setContentComponentSize (panel.getPanelBounds().getWidth(), panel.getPanelBounds().getHeight());
        // The size must be final by now, since the test compares the whole window with the
        // displays.
        placeOnADisplay();
    }
}

// The content is a member and dies before the base class, so the window lets go of it first.
PresetLevelingWindow::~PresetLevelingWindow() { clearContentComponent(); }

bool PresetLevelingWindow::placeOnADisplay()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto bounds = getBounds();
    for (const auto& display : displays.displays)
        if (display.totalArea.intersects (bounds))
            return false;

    const auto* main = displays.getPrimaryDisplay();
    if (main == nullptr)
        return false;
    // With a single display and user area of 1920 by 1080, a 400 wide window at x 2000 overlaps
    // nothing and moves to x 960 - 200 = 760. Only the position is taken, so the constraining
    // cannot shrink the window.
    setTopLeftPosition (
        bounds.withCentre (main->userArea.getCentre()).constrainedWithin (main->userArea).getPosition());
    return true;
}

void PresetLevelingWindow::showWindow (juce::Component* centreOn)
{
    // The flag is set even when centreOn is null, so only the first call can centre.
    if (!std::exchange (placed, true) && centreOn != nullptr)
        centreAroundComponent (centreOn, getWidth(), getHeight());
    panel.show();
    // On the desktop only while shown: a desktop window keeps the framework's display
    // refresh timer running, hidden or not.
    if (!isOnDesktop())
        addToDesktop();
    setVisible (true);
    toFront (true);
    if (panel.isShowing())
        panel.grabKeyboardFocus();
}

void PresetLevelingWindow::closeButtonPressed()
{
    if (configuration != nullptr)
        configuration->levelingWindowState = getWindowStateAsString();
    panel.hide();
    setVisible (false);
    removeFromDesktop();
}

bool PresetLevelingWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }

    if (!key.getModifiers().isCommandDown())
        return false;

    const auto code = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    if (code >= '1' && code <= '4')
    {
        // Relies on four consecutive command ids: '3' gives selectScene1 + 2.
        invokeCommand (CommandIds::selectScene1 + static_cast<int> (code - '1'));
        return true;
    }
    if (code == 'L')
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

void PresetLevelingWindow::invokeCommand (int commandId) { screen.invokeCommand (commandId); }
