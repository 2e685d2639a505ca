#include "PreferencesCategory.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

PreferencesCategory::PreferencesCategory (const juce::String& name, PreferencesDialog& ownerDialog)
    : categoryName (name)
    , owner (ownerDialog)
{
}

void PreferencesCategory::rescaleChildren (bool apply, std::initializer_list<ORBResizableComponent*> children)
{
    rememberUnscaledBounds (getBounds());
    if (apply)
        setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    for (auto* child : children)
        if (child != nullptr)
            child->setScale (scale, apply);
}

std::unique_ptr<ORBLabelComponent> PreferencesCategory::makeSkinLabel (const SkinManager* skin,
                                                                       const juce::XmlElement* widget)
{
    LabelProps props;
    readLabelProps (skin, widget, props);
    return createLabel (props);
}

void PreferencesCategory::forEachSkinWidget (
    const char* sectionName,
    const std::function<void (SkinManager* skin, const juce::XmlElement* widget, const juce::String& name)>& visit)
{
    auto* skin = &owner.getContext().skin;
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;
    if (section == nullptr)
        return;

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        visit (skin, widget, widget->getStringAttribute ("name"));
}

void PreferencesCategory::placeListenedButton (std::unique_ptr<ORBPaintedButton>& slot, const juce::XmlElement* widget,
                                               juce::ChangeListener* listener)
{
    if (slot != nullptr)
        slot->removeChangeListener (listener);
    placeChild (slot, createPaintedButtonFromSkin (&owner.getContext().skin, widget, true));
    if (slot != nullptr)
        slot->addChangeListener (listener);
}
