#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SkinManager;
class ORBLabelComponent;

/** Ends the modal state of the closest juce::DialogWindow around `component` with
    `result`, which closes it; nothing when there is none. */
void closeEnclosingDialog (juce::Component* component, int result);

/** Pieces the update windows share. */
namespace UpdateDialogSupport
{
inline constexpr juce::uint32 dialogBackgroundArgb = 0xFFD3D3D3;

/** Runs `content` (not owned) modally in a dialog window: its own title bar, closed by
    Escape, not resizable, centred on `centreAround` when given. True when it ended with 1. */
bool runModalDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround);

/** Shows `content` (not owned) in a dialog window that is modal without blocking the
    caller; the window deletes itself when it is closed. */
juce::DialogWindow* launchProgressDialog (const juce::String& title, juce::Component& content,
                                          juce::Component* centreAround);

/** A skinned label from the widget element; null without one. */
std::unique_ptr<ORBLabelComponent> createLabel (const SkinManager* skin, const juce::XmlElement* widget);

/** The read-only notes box: multi-line, word-wrapped, black outline on white. */
std::unique_ptr<juce::TextEditor> createNotesBox (juce::Rectangle<int> bounds);

/** A toggle whose text and tick use `colour`. */
std::unique_ptr<juce::ToggleButton> createToggle (const juce::String& text, juce::Colour colour,
                                                  juce::Rectangle<int> bounds);

/** Dims (opacity 0.3) and disables, or restores, a component. */
void setDimmed (juce::Component& component, bool dimmed);
} // namespace UpdateDialogSupport
