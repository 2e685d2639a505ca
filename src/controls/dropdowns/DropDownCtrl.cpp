/*
 * Extends the painted drop-down with a picture and a modifier mark, and builds such a control from
 * a skin element. Reading and building are separate steps: readDropDownCtrlProps fills a record,
 * and createDropDownCtrl copies it into a control that later takes its field bounds and pictures
 * from that copy. A change of selection in the base class arrives at valueChanged, which swaps the
 * picture. The pictures are plain pointers, so whatever owns them must outlive the control.
 */
#include "DropDownCtrl.h"

#include "controls/DropDownDecorations.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

DropDownCtrl::~DropDownCtrl()
{
    // The label is still alive here, since members are destroyed after this body; the base
    // destructor knows nothing of this third label.
    if (imageLabel != nullptr)
        imageLabel->removeMouseListener (this);
}

void DropDownCtrl::setupImageLabel (const LabelProps& labelProps) { replaceLabel (imageLabel, labelProps); }

void DropDownCtrl::setImageLabelDrawable (const juce::Drawable* drawable, juce::Rectangle<int> placement)
{
    // Before setupImageLabel has run there is no label, and the call does nothing.
    if (imageLabel != nullptr)
        imageLabel->setBackgroundDrawable (drawable, placement);
}

void DropDownCtrl::setModifierGlyph (const ModifierGlyph& glyph)
{
    // Placement uses the field bounds of the stored record, so setProps has to come before this
    // call.
    modifierGlyph = DropDownDecorations::placeGlyph (glyph, props.field.bounds);
    repaint();
}

void DropDownCtrl::valueChanged()
{
    ORBPaintedDropDown::valueChanged();

    // The selected item's id chooses the picture.
    const auto* item = getItem (getSelectedIndex());
    // Without a selection getItem (-1) gives null, and id 0 is passed instead.
    DropDownDecorations::showLabelImage (imageLabel.get(), props.labelImages, item != nullptr ? item->id : 0,
                                         props.imageLabel.bounds);
}

void DropDownCtrl::paint (juce::Graphics& g)
{
    ORBPaintedDropDown::paint (g);
    // Drawn after the field box so that it lies on top of it; child labels are painted later
    // still.
    DropDownDecorations::paintGlyph (g, modifierGlyph, hasModifier(), isModifierEnabled());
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
        DropDownDecorations::readLabelImage (skin, *child, props.labelImages);

    readNamedWidgets (*element,
                      {
                          {"label", [&] (const auto& w) { readLabelProps (skin, &w, props.label); }},
                          {"labelValue", [&] (const auto& w) { readLabelProps (skin, &w, props.valueLabel); }},
                          {"labelImage", [&] (const auto& w) { readLabelProps (skin, &w, props.imageLabel); }},
                          {"field", [&] (const auto& w) { readFieldBoxProps (&w, props.field); }},
                          {"fieldDisabled", [&] (const auto& w) { readFieldBoxProps (&w, props.fieldDisabled); }},
                          {"modifier", [&] (const auto& w) { props.modifier = DropDownDecorations::readGlyph (&w); }},
                      });
}

std::unique_ptr<DropDownCtrl> createDropDownCtrl (const DropDownCtrlProps& props)
{
    auto control = std::make_unique<DropDownCtrl>();
    // The record goes in first, because setModifierGlyph below reads the field bounds from it. No
    // items are added here: the list stays empty until the owner fills it.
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
