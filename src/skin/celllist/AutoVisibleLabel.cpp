/*
 * Ties a label's visibility to its editor, applies the text limits at each opening, and hands
 * keyboard focus back to the enclosing list on closing.
 */
#include "skin/celllist/AutoVisibleLabel.h"

#include "skin/celllist/OrbScrollableListCtrl.h"

AutoVisibleLabel::AutoVisibleLabel()
    : juce::Label ({}, {})
{
}

void AutoVisibleLabel::setLimits (int newMaxLength, const juce::String& newAllowedCharacters)
{
    maxLength = juce::jmax (0, newMaxLength);
    allowedCharacters = newAllowedCharacters;
}

void AutoVisibleLabel::editorShown (juce::TextEditor* shownEditor)
{
    // The label makes a new editor for each edit, so the limits have to be set again here.
    if (shownEditor != nullptr)
        shownEditor->setInputRestrictions (maxLength, allowedCharacters);

    setVisible (true);
    juce::Label::editorShown (shownEditor);
}

void AutoVisibleLabel::editorAboutToBeHidden (juce::TextEditor* hiddenEditor)
{
    setVisible (false);
    juce::Label::editorAboutToBeHidden (hiddenEditor);

    if (auto* list = findParentComponentOfClass<OrbScrollableListCtrl>())
        list->grabKeyboardFocus();
}
