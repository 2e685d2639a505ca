#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The skin record of a check box. */
struct CheckBoxProps
{
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::String toolTip;
    juce::Font font;
    juce::int32 fontSize = 10;
    juce::int32 maxLines = 1;
    juce::Justification textJustification{33};
    juce::uint32 focusedOutlineColour = 0xFFD3D3D3;
    juce::uint32 textColour = 0xFF000000;
    juce::uint32 buttonColour = 0xFFBBBBFF;
    juce::uint32 tickColour = 0xFF000000;
    juce::uint32 tickDisabledColour = 0xFF555555;
    bool squareTickBox = false;
    bool leftTickBox = true;
    float disabledOpacity = 0.5f;
};

/** A toggle button for dialogs and preference pages, drawn with its own tick box and text
    layout. Colours live in the component's colour ids, so a look and feel may override them. */
class ORBCheckBox : public juce::ToggleButton, public ORBResizableComponent
{
public:
    /** The framework's focused-outline colour id of text editors. */
    static constexpr int focusedOutlineColourId = 0x1000206;

    ORBCheckBox (const juce::String& buttonName, const CheckBoxProps& props);
    ORBCheckBox (const juce::String& buttonName, const juce::Font& font, int fontSize);
    ~ORBCheckBox() override;

    /** Width := tick box + text, height unchanged. */
    void resizeToFitText();

    void getTickAndTextAreas (juce::Rectangle<float>& tickArea, juce::Rectangle<int>& textArea) const;

    void setFont (const juce::Font& font);
    void setFontSize (int size);
    void setDisabledOpacity (float opacity);
    const CheckBoxProps& getProps() const noexcept { return props; }

    void rescale (bool apply) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int textWidth() const;
    juce::Font textFont() const;

    CheckBoxProps props;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBCheckBox)
};

/** Resets the record, then reads a check-box widget. */
void readCheckBoxProps (const SkinManager* skin, const juce::XmlElement* element, CheckBoxProps& props);
std::unique_ptr<ORBCheckBox> createCheckBox (const CheckBoxProps& props);
