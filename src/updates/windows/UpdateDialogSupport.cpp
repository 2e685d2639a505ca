/*
 * Holds what the update windows have in common: opening a dialog around a component, ending it
 * with a result, and building or dimming its widgets. runModalDialog blocks until
 * closeEnclosingDialog or the user ends the dialog, while launchProgressDialog returns at once.
 * Both take their window settings from fillOptions and leave the content owned by the caller, who
 * must keep it alive while the window is open.
 */
#include "UpdateDialogSupport.h"

#include "skin/SkinManager.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

void closeEnclosingDialog (juce::Component* component, int result)
{
    if (component == nullptr)
        return;
    // The component may be the dialog itself. The parent search starts one level above it, so that
    // case is tested first.
    auto* dialog = dynamic_cast<juce::DialogWindow*> (component);
    if (dialog == nullptr)
        dialog = component->findParentComponentOfClass<juce::DialogWindow>();
    if (dialog != nullptr)
        dialog->exitModalState (result);
}

namespace UpdateDialogSupport
{
namespace
{
void fillOptions (juce::DialogWindow::LaunchOptions& options, const juce::String& title, juce::Component& content,
                  juce::Component* centreAround)
{
    options.dialogTitle = title;
    // Not owned, because the views pass a member or themselves; an owning window would delete them
    // when it closes.
    options.content.setNonOwned (&content);
    options.componentToCentreAround = centreAround;
    options.dialogBackgroundColour = juce::Colour (dialogBackgroundArgb);
    options.escapeKeyTriggersCloseButton = true;
    // The skinned title bar: a native one is the window manager's to draw, and without one
    // (a bare X display) the window would show no title at all.
    options.useNativeTitleBar = false;
    options.resizable = false;
}
} // namespace

bool runModalDialog (const juce::String& title, juce::Component& content, juce::Component* centreAround)
{
    JUCE_ASSERT_MESSAGE_THREAD
#if JUCE_MODAL_LOOPS_PERMITTED
    juce::DialogWindow::LaunchOptions options;
    fillOptions (options, title, content, centreAround);
    // Only 1 counts as accepted: a button that ends the dialog with 0 and a close by Escape both
    // give false.
    return options.runModal() == 1;
#else
    // Without modal loops no dialog can block here, so nothing is shown and the caller gets the
    // same answer as for a refusal.
    juce::ignoreUnused (title, content, centreAround);
    return false;
#endif
}

juce::DialogWindow* launchProgressDialog (const juce::String& title, juce::Component& content,
                                          juce::Component* centreAround)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::DialogWindow::LaunchOptions options;
    fillOptions (options, title, content, centreAround);
    // The returned window deletes itself on closing, so a caller must not delete it or keep a
    // plain pointer past that point.
    return options.launchAsync();
}

std::unique_ptr<ORBLabelComponent> createLabel (const SkinManager* skin, const juce::XmlElement* widget)
{
    // A null widget is an ordinary case, a skin that does not name the label, and callers test the
    // result.
    if (skin == nullptr || widget == nullptr)
        return nullptr;
    LabelProps props;
    readLabelProps (skin, widget, props);
    auto label = std::make_unique<ORBLabelComponent>();
    label->applyProps (props);
    label->setEditable (false, false, false);
    return label;
}

std::unique_ptr<juce::TextEditor> createNotesBox (juce::Rectangle<int> bounds)
{
    auto box = std::make_unique<juce::TextEditor> ("notes");
    box->setMultiLine (true, true);
    box->setReadOnly (true);
    box->setScrollbarsShown (true);
    box->setCaretVisible (false);
    box->setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    box->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    box->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    box->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    // Selected text is inverted to white on black, so it can still be read and copied in the
    // read-only box.
    box->setColour (juce::TextEditor::highlightColourId, juce::Colours::black);
    box->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    box->setBounds (bounds);
    return box;
}

std::unique_ptr<juce::ToggleButton> createToggle (const juce::String& text, juce::Colour colour,
                                                  juce::Rectangle<int> bounds)
{
    auto toggle = std::make_unique<juce::ToggleButton> (text);
    toggle->setColour (juce::ToggleButton::textColourId, colour);
    toggle->setColour (juce::ToggleButton::tickColourId, colour);
    // JUCE draws the unticked box in this colour, so it is set too and the toggle looks the same
    // in both states.
    toggle->setColour (juce::ToggleButton::tickDisabledColourId, colour);
    toggle->setBounds (bounds);
    return toggle;
}

void setDimmed (juce::Component& component, bool dimmed)
{
    // Opacity is only the look; setEnabled is what stops clicks. Both are set on each call, so
    // false fully restores the component and repeated calls do no harm.
    component.setAlpha (dimmed ? 0.3f : 1.0f);
    component.setEnabled (!dimmed);
}
} // namespace UpdateDialogSupport
