#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework slider of a slider bar. Its text box always shows the device's value text,
    whatever the position; a number typed into it is kept as the typed value and handed to
    the bar listeners instead of moving the slider. */
class ORBSlider : public juce::Slider
{
public:
    class BarListener
    {
    public:
        virtual ~BarListener() = default;
        virtual void textValueEntered (ORBSlider* slider) = 0;
    };

    ORBSlider() = default;

    void addBarListener (BarListener* l) { barListeners.addIfNotAlreadyThere (l); }
    void removeBarListener (BarListener* l) { barListeners.removeFirstMatchingValue (l); }

    juce::String valueText;
    float typedValue = 0.0f;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

private:
    juce::Array<BarListener*> barListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBSlider)
};
