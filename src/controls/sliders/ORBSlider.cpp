#include "ORBSlider.h"

juce::String ORBSlider::getTextFromValue (double) { return valueText; }

double ORBSlider::getValueFromText (const juce::String& text)
{
    const float typed = text.getFloatValue();
    typedValue = std::isfinite (typed) ? typed : 0.0f;

    // The bar stays where the device put it; the owner sends the typed number instead.
    const double current = getValue();
    const auto listeners = barListeners;
    for (auto* l : listeners)
        if (barListeners.contains (l))
            l->textValueEntered (this);
    return current;
}
