#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** A block of wrapped text that can be scrolled and selected but not edited; the
    selection and shadow are drawn in the background colour, so they do not show. */
class ORBMultiLineLabelComponent : public juce::TextEditor
{
public:
    /** `skin` may be null; an empty `fontPath` keeps the editor's own font. */
    ORBMultiLineLabelComponent (const SkinManager* skin, int x, int y, int width, int height, const juce::String& name,
                                const juce::String& text, juce::uint32 backgroundColour, juce::uint32 textColour,
                                const juce::String& fontPath);
    ~ORBMultiLineLabelComponent() override;

    int initialWidth = 0;
    int initialHeight = 0;
    juce::Font font{14.0f};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBMultiLineLabelComponent)
};
