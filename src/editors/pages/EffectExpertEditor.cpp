/*
 * Builds the expert view's widgets from the "EffectExpertEditor" skin section and leaves the page
 * contents to ParameterEditor. The constructor chooses the expert layouts, then builds from the
 * skin, and places the scrolling view last because its bounds come from the parameter field that
 * the skin fills in. The same field is painted as the view's background box. A click on the close
 * button goes to the host as a command; the editor does not hide itself.
 */
#include "EffectExpertEditor.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
constexpr juce::int16 delayTypeParameter = 11;
constexpr juce::int16 baseTypeParameter = 10;
} // namespace

EffectExpertEditor::EffectExpertEditor (const PanelContext& context, ScreenHost& host)
    : ParameterEditor (context, host)
{
    // Set before buildFromSkin(), which ends in the base class's own build, so that no step there
    // works with another layout source.
    layoutManager = &context.expertLayouts;

    setUnscaledBounds (editorX, editorY, editorWidth, editorHeight);
    setBounds (editorX, editorY, editorWidth, editorHeight);

    buildFromSkin();
    placeParameterView();
}

EffectExpertEditor::~EffectExpertEditor()
{
    // The listener is removed while this object is still a whole EffectExpertEditor, before member
    // and base destructors run.
    if (closeButton != nullptr)
        closeButton->removeListener (this);
    closeButton.reset();
}

//==============================================================================
void EffectExpertEditor::paint (juce::Graphics& g) { paintFieldBox (g, parameterField); }

void EffectExpertEditor::getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                                 juce::int16& variantParameter)
{
    typeParameter = static_cast<juce::int16> (typeParameterIdForBlock (forBlockId));
    // -1 means no variant parameter. A block without a type parameter keeps it, since the method
    // returns before the effect type is looked up.
    variantParameter = -1;
    if (typeParameter < 0)
        return;

    const int type = effectTypeForBlock (forBlockId);

    // The expert pages of the delays differ by their base model, not by the model itself.
    switch (type)
    {
        // For example, a block of type EffectType::delay gets variant parameter 11, while
        // EffectType::plexDelay gets 10; typeParameter is the catalogue's ID in both cases.
        case EffectType::delay:
            variantParameter = delayTypeParameter;
            break;
        case EffectType::multitapDelay:
        case EffectType::plexDelay:
            variantParameter = baseTypeParameter;
            break;
        default:
            variantParameter = typeParameter;
            break;
    }
}

//==============================================================================
void EffectExpertEditor::buildFromSkin()
{
    // Old widgets are dropped first, so a repeated build leaves no stale buttons, and a skin
    // without the section leaves an empty field.
    deletePageButtons();
    parameterField = {};
    if (closeButton != nullptr)
        closeButton->removeListener (this);
    closeButton.reset();

    const auto* section = skin != nullptr ? skin->getSection ("EffectExpertEditor") : nullptr;

    if (section != nullptr)
    {
        readNamedWidgets (*section,
                          {
                              {"btnPage", [&] (const juce::XmlElement& w) { createSkinPageButtons (&w, true); }},
                              {"fieldParams",
                               [&] (const juce::XmlElement& w)
                               {
                                   readFieldBoxProps (&w, parameterField);

                                   // An unsized field fills the editor below its top row.
                                   auto& r = parameterField.bounds;
                                   // Width and height are filled in separately, as the skin may
                                   // give just one. With neither given and y = 40, the field
                                   // becomes 1190 wide and 803 - 40 = 763 high.
                                   if (r.getWidth() == 0.0f)
                                       r.setWidth (static_cast<float> (editorWidth));
                                   if (r.getHeight() == 0.0f)
                                       r.setHeight (static_cast<float> (editorHeight) - r.getY());
                               }},
                              {"btnClose",
                               [&] (const juce::XmlElement& w)
                               {
                                   closeButton = createDrawableButtonFromSkin (skin, &w, "btnClose", this, false);
                                   if (closeButton != nullptr)
                                   {
                                       // Keeps the button above siblings that are added or raised
                                       // later.
                                       closeButton->setAlwaysOnTop (true);
                                       addAndMakeVisible (*closeButton);
                                   }
                               }},
                          });
    }

    // Runs even when the skin has no section, and after this class's old widgets were replaced.
    ParameterEditor::buildFromSkin();
}

void EffectExpertEditor::placeParameterView()
{
    // Each value is rounded by itself: x = 10.4 and width = 99.4 become 10 and 99. paint() uses
    // the unrounded field.
    const auto r = parameterField.bounds;
    setViewBounds ({juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
                    juce::roundToInt (r.getHeight())});
}

void EffectExpertEditor::createPageButtons()
{
    // Rebuilds the row alone, leaving the field and close button as they are; a missing section or
    // element is passed on as null.
    const auto* section = skin != nullptr ? skin->getSection ("EffectExpertEditor") : nullptr;
    createSkinPageButtons (section != nullptr ? SkinManager::findWidget (section, "btnPage") : nullptr, true);
}

//==============================================================================
void EffectExpertEditor::buttonClicked (juce::Button* button)
{
    // Without the null test, a null argument would match a close button the skin did not create.
    if (button != nullptr && button == closeButton.get())
        screen.invokeCommandIfEnabled (CommandIds::expertViewOff);

    ParameterEditor::buttonClicked (button);
}

void EffectExpertEditor::rescale (bool apply) { applyScaleTo (*this, apply); }
