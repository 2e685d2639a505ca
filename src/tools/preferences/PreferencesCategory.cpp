/*
 * Gives the preference pages their shared way of building children from the skin and of zooming
 * them. A page passes a section name and a set of readers to readSkinWidgets; the reader matching
 * a widget's name makes the child and puts it in the page's slot through placeChild, which takes
 * out the one before. Skin and settings are reached through the owning dialog's context, so the
 * dialog has to outlive its pages.
 */
#include "PreferencesCategory.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBDrawableButton.h"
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
    // getBounds leaves the component's transform out and setTransform replaces the earlier one, so
    // zooming to 1.5 and then to 2.0 ends at 2.0, not 3.0.
    rememberUnscaledBounds (getBounds());
    if (apply)
        setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    // A slot that the skin did not fill may be passed as null and is skipped.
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

void PreferencesCategory::readSkinWidgets (const char* sectionName, std::initializer_list<NamedWidgetReader> readers)
{
    const auto* section = owner.getContext().skin.getSection (sectionName);
    if (section != nullptr)
        readNamedWidgets (*section, readers);
}

std::function<void (const juce::XmlElement&)>
PreferencesCategory::labelReader (std::unique_ptr<ORBLabelComponent>& slot, bool textFromString)
{
    // The slot is captured by reference and filled when the reader runs, so it must live as long
    // as the returned function.
    return [this, &slot, textFromString] (const juce::XmlElement& widget)
    {
        auto label = makeSkinLabel (&owner.getContext().skin, &widget);
        if (label != nullptr && textFromString)
            label->setText (widget.getStringAttribute ("string"), juce::dontSendNotification);
        // A null label is placed as well: the old child leaves the page and the slot ends up
        // empty.
        placeChild (slot, std::move (label));
    };
}

std::function<void (const juce::XmlElement&)>
PreferencesCategory::dropDownReader (std::unique_ptr<ORBDrawableButton>& slot, juce::Button::Listener* listener)
{
    return [this, &slot, listener] (const juce::XmlElement& widget)
    {
        placeChild (slot, createDrawableButtonFromSkin (&owner.getContext().skin, &widget,
                                                        widget.getStringAttribute ("name"), listener, false));
    };
}

std::function<void (const juce::XmlElement&)>
PreferencesCategory::listenedButtonReader (std::unique_ptr<ORBPaintedButton>& slot, juce::ChangeListener* listener)
{
    return [this, &slot, listener] (const juce::XmlElement& widget) { placeListenedButton (slot, &widget, listener); };
}

void PreferencesCategory::placeListenedButton (std::unique_ptr<ORBPaintedButton>& slot, const juce::XmlElement* widget,
                                               juce::ChangeListener* listener)
{
    // The listener is taken off while the slot still holds the old button, because placeChild
    // destroys that button.
    if (slot != nullptr)
        slot->removeChangeListener (listener);
    placeChild (slot, createPaintedButtonFromSkin (&owner.getContext().skin, widget, true));
    if (slot != nullptr)
        slot->addChangeListener (listener);
}
