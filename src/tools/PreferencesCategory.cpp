/*
 * Gives preferences pages their shared scaling and a way to make labels from skin elements.
 */
#include "tools/PreferencesCategory.h"

#include "skin/widgets/ORBLabelComponent.h"

PreferencesCategory::PreferencesCategory (const juce::String& name, PreferencesDialog& ownerDialog)
    : categoryName (name)
    , owner (ownerDialog)
{
}

void PreferencesCategory::rescaleChildren (bool apply, std::initializer_list<ORBResizableComponent*> children)
{
    // The bounds are recorded before the transform changes. Without apply the page's transform
    // stays as it is, but the children still receive the scale; null children are skipped.
    rememberUnscaledBounds (getBounds());
    if (apply)
        setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    for (auto* child : children)
        if (child != nullptr)
            child->setScale (scale, apply);
}

ORBLabelComponent* PreferencesCategory::makeSkinLabel (const SkinManager* skin, const juce::XmlElement* widget)
{
    LabelProps props;
    readLabelProps (skin, widget, props);
    return createLabel (props);
}
