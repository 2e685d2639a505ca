#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The in-place rename label of a list cell: visible only while its editor is open, with
    optional limits on the new text. When the editor closes, keyboard focus goes back to
    the list that holds the cell. */
class AutoVisibleLabel : public juce::Label
{
public:
    AutoVisibleLabel();

    /** A maximum length of 0 and an empty character set mean no limit. */
    void setLimits (int maxLength, const juce::String& allowedCharacters);
    int getMaxLength() const noexcept { return maxLength; }
    const juce::String& getAllowedCharacters() const noexcept { return allowedCharacters; }

protected:
    void editorShown (juce::TextEditor*) override;
    void editorAboutToBeHidden (juce::TextEditor*) override;

private:
    int maxLength = 0;
    juce::String allowedCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoVisibleLabel)
};
