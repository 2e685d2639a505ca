#include "DropDownCtrl.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

DropDownCtrl::~DropDownCtrl()
{
    if (imageLabel != nullptr)
        imageLabel->removeMouseListener (this);
}

void DropDownCtrl::setupImageLabel (const LabelProps& labelProps) { replaceLabel (imageLabel, labelProps); }

void DropDownCtrl::setImageLabelDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    if (imageLabel != nullptr)
        imageLabel->setBackgroundDrawable (drawable, placement);
}

void DropDownCtrl::setModifierGlyph (const ModifierGlyph& glyph)
{
    modifierGlyph = glyph;
    placeModifierGlyphOnBox (modifierGlyph, props.field.bounds);
    repaint();
}

void DropDownCtrl::valueChanged()
{
    ORBPaintedDropDown::valueChanged();

    const auto* item = getItem (getSelectedIndex());
    const int k = item != nullptr ? item->id : 0;

    // Only ids that index the list choose a picture; others (negative ones included) leave it.
    if (imageLabel == nullptr || k < 0 || k >= static_cast<int> (props.labelImages.size()))
        return;

    const auto* drawable = props.labelImages[static_cast<size_t> (k)];
    const auto& r = props.imageLabel.bounds;
    imageLabel->setBackgroundDrawable (drawable, {0, 0, r.getWidth(), r.getHeight()});
}

void DropDownCtrl::paint (juce::Graphics& g)
{
    ORBPaintedDropDown::paint (g);
    if (hasModifier())
        paintModifierGlyph (g, modifierGlyph, isModifierEnabled());
}

//==============================================================================
void readDropDownCtrlProps (const SkinManager* skin, const juce::XmlElement* element, DropDownCtrlProps& props)
{
    props = DropDownCtrlProps();
    if (skin == nullptr || element == nullptr)
        return;

    props.bounds = readSkinRectangle (*element, "bounds", props.bounds);
    props.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");

    for (auto* child : element->getChildIterator())
    {
        if (child->hasTagName ("LabelImage"))
        {
            const auto image = child->getStringAttribute ("image");
            props.labelImages.push_back (image.isEmpty() ? nullptr : skin->getDrawable (image, false));
            continue;
        }
        if (!child->hasTagName ("Widget"))
            continue;

        const auto name = child->getStringAttribute ("name");
        if (name == "label")
            readLabelProps (skin, child, props.label);
        else if (name == "labelValue")
            readLabelProps (skin, child, props.valueLabel);
        else if (name == "labelImage")
            readLabelProps (skin, child, props.imageLabel);
        else if (name == "field")
            readFieldBoxProps (child, props.field);
        else if (name == "fieldDisabled")
            readFieldBoxProps (child, props.fieldDisabled);
        else if (name == "modifier")
        {
            props.modifier = ModifierGlyph();
            readModifierGlyph (child, props.modifier);
        }
    }
}

DropDownCtrl* createDropDownCtrl (const DropDownCtrlProps& props)
{
    auto* control = new DropDownCtrl();
    control->setProps (props);
    control->setBounds (props.bounds);
    control->setFieldBox (props.field, true);
    control->setFieldBox (props.fieldDisabled, false);
    control->createNameLabel (props.label);
    control->createValueLabel (props.valueLabel);
    control->setupImageLabel (props.imageLabel);
    control->setModifierGlyph (props.modifier);
    control->repaint();
    control->setTooltipText (props.accessibilityLabel);
    return control;
}
