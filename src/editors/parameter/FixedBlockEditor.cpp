/*
 * Narrows the general parameter editor to one block, with the differences between its pages held
 * as data in a Style. A preset function fills the Style, the constructor copies it, and the block
 * id and library flag go on to the base class. Later, the overrides for variants, info, painting
 * and events consult that copy to decide whether to act themselves or hand over to
 * ParameterEditor.
 */
#include "editors/parameter/FixedBlockEditor.h"

#include "controls/buttons/RectTextButton.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ORBEffectParam.h"
#include "platform/UiServices.h"

FixedBlockEditor::Style FixedBlockEditor::sequencerStyle()
{
    Style s;
    s.blockId = static_cast<juce::uint16> (ID_CONTROL);
    s.followsVariants = false;
    return s;
}

FixedBlockEditor::Style FixedBlockEditor::controllerStyle()
{
    Style s;
    s.blockId = static_cast<juce::uint16> (ID_CONTROL);
    s.pageButtonName = "page";
    s.modifierExplanation = controllerSourceInfo;
    return s;
}

FixedBlockEditor::Style FixedBlockEditor::levelingStyle()
{
    Style s;
    // The block showLayoutPage fills the page for.
    s.blockId = static_cast<juce::uint16> (ID_OUTPUT1);
    s.followsVariants = false;
    return s;
}

FixedBlockEditor::Style FixedBlockEditor::tunerStyle()
{
    Style s;
    s.pageButtonName = "Page";
    s.background = juce::Colour (tunerBackgroundColour);
    // The tuner's page is none of the effect editor frame's block pages.
    s.reportsLibraryEntry = false;
    s.componentName = "TunerEditor";
    return s;
}

//==============================================================================
FixedBlockEditor::FixedBlockEditor (const PanelContext& context, ScreenHost& host, const Style& pageStyle)
    : ParameterEditor (context, host)
    , style (pageStyle)
{
    // These members belong to the base class, so they are assigned in the body; an initialiser
    // list can only name a class's own members and bases.
    blockId = style.blockId;
    reportsLibraryEntry = style.reportsLibraryEntry;
    if (style.componentName.isNotEmpty())
        setName (style.componentName);
}

FixedBlockEditor::~FixedBlockEditor() = default;

void FixedBlockEditor::getSpecialParameterIds (juce::uint16, juce::int16& typeParameter, juce::int16& variantParameter)
{
    // -1 for both says that the block has no type or variant parameter, whichever block is asked
    // about.
    typeParameter = -1;
    variantParameter = -1;
}

void FixedBlockEditor::selectVariant()
{
    if (style.followsVariants)
        ParameterEditor::selectVariant();
}

void FixedBlockEditor::createPageButtons()
{
    for (auto& entry : pageButtons)
    {
        // Existing buttons are kept, so a repeated call neither replaces them nor registers the
        // listener twice.
        if (entry.button != nullptr)
            continue;
        auto button = std::make_unique<RectTextButton> (style.pageButtonName);
        // The typed pointer is taken before the move, which leaves `button` empty. The entry owns
        // the button through its other pointer.
        entry.labelledButton = button.get();
        entry.button = std::move (button);
        entry.button->addListener (this);
        addChildComponent (*entry.button);
    }
}

void FixedBlockEditor::showControlInfo (ORBEffectParam* control)
{
    if (style.modifierExplanation == nullptr)
    {
        ParameterEditor::showControlInfo (control);
        return;
    }

    UiServices::get().showMessageAsync (UiServices::Icon::info, modifierInfoTitle, style.modifierExplanation, this);
}

void FixedBlockEditor::paint (juce::Graphics& g)
{
    // Any background that is not fully transparent replaces the base class's painting, so the
    // mixer divider is not drawn on such a page.
    if (!style.background.isTransparent())
        g.fillAll (style.background);
    else
        ParameterEditor::paint (g);
}

void FixedBlockEditor::handleControlEvent (ORBEffectParam& source)
{
    // Every control of the page explains itself on its modifier action, with or without a
    // parameter.
    if (style.modifierExplanation != nullptr && source.getEventCode() == ORBEvent::modifierMenu)
    {
        showControlInfo (&source);
        return;
    }
    ParameterEditor::handleControlEvent (source);
}
