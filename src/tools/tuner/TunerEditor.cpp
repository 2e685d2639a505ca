/*
 * Sets up a parameter page with a plain background, hidden page buttons and no special selectors,
 * leaving everything else to ParameterEditor.
 */
#include "TunerEditor.h"

#include "controls/buttons/RectTextButton.h"

TunerEditor::TunerEditor (const PanelContext& context, ScreenHost& host)
    : ParameterEditor (context, host)
{
    setName ("TunerEditor");
    reportsLibraryEntry = false;
}

TunerEditor::~TunerEditor() = default;

void TunerEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (backgroundColour)); }

void TunerEditor::createPageButtons()
{
    for (auto& entry : pageButtons)
    {
        // Filled slots are skipped, so calling this again adds no second button or listener.
        if (entry.button != nullptr)
            continue;
        auto button = std::make_unique<RectTextButton> ("Page");
        button->addListener (this);
        addChildComponent (*button);
        entry.button = std::move (button);
    }
}

void TunerEditor::getSpecialParameterIds (juce::uint16, juce::int16& typeParameter, juce::int16& variantParameter)
{
    // Both outputs are set for every block id.
    typeParameter = -1;
    variantParameter = -1;
}
