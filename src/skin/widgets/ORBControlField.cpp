/*
 * Reads a titled field from XML, builds its two child labels and paints the box behind them.
 * readControlFieldProps hands the child elements to the box and label readers; applyProps copies
 * the resulting record, creates the labels from it and sets the bounds. The alpha settings live
 * twice, in the stored record and in the members that paint reads, and setDisabledAlpha changes
 * just the members. The labels draw themselves as child components, so the fading here touches the
 * box alone.
 */
#include "skin/widgets/ORBControlField.h"

#include "skin/SkinParsers.h"

#include <cmath>

void readControlFieldProps (const SkinManager* skin, const juce::XmlElement* element, ControlFieldProps& out)
{
    out = ControlFieldProps();

    if (skin == nullptr || element == nullptr)
        return;

    const auto& e = *element;
    const auto bounds = e.getStringAttribute ("bounds");
    if (bounds.isNotEmpty())
        out.bounds = parseSkinRectangle (bounds);

    out.useAlpha = readSkinFlag (e, "useAlpha");
    out.alphaDisabled = readSkinFloat (e, "alphaDisabled", 0.66f);

    for (auto* child : e.getChildIterator())
    {
        // The tag is matched without regard to case, but the names below must match exactly.
        if (!child->getTagName().equalsIgnoreCase ("Widget"))
            continue;

        const auto name = child->getStringAttribute ("name");
        if (name == "field_control")
            readFieldBoxProps (child, out.fieldBox);
        else if (name == "label")
            readLabelProps (skin, child, out.label);
        else if (name == "label2")
            readLabelProps (skin, child, out.label2);
    }
}

std::unique_ptr<ORBControlField> createControlField (const ControlFieldProps& props)
{
    auto field = std::make_unique<ORBControlField>();
    field->applyProps (props);
    return field;
}

//==============================================================================
ORBControlField::ORBControlField() = default;

ORBControlField::~ORBControlField()
{
    label2.reset();
    label.reset();
}

void ORBControlField::applyProps (const ControlFieldProps& newProps)
{
    props = newProps;

    // Each side is filled in on its own: a 0 x 20 box in a 300 x 40 field becomes 300 x 20. This
    // changes the stored copy, so getProps() returns the sized box.
    if (props.fieldBox.bounds.getWidth() == 0)
        props.fieldBox.bounds.setWidth (static_cast<float> (props.bounds.getWidth()));
    if (props.fieldBox.bounds.getHeight() == 0)
        props.fieldBox.bounds.setHeight (static_cast<float> (props.bounds.getHeight()));

    const auto makeLabel = [this] (std::unique_ptr<ORBLabelComponent>& slot, const LabelProps& record)
    {
        // Pointers that getLabel() or getLabel2() gave out earlier dangle from here on.
        slot.reset(); // the old label leaves its parent as it is deleted
        slot = std::make_unique<ORBLabelComponent>();
        slot->applyProps (record);
        slot->setVisible (true);
        addAndMakeVisible (*slot);
        slot->toFront (false);
    };

    makeLabel (label, props.label);
    makeLabel (label2, props.label2);

    setBounds (props.bounds);
    useAlpha = props.useAlpha;
    alphaDisabled = props.alphaDisabled;
    repaint();
}

void ORBControlField::setDisabledAlpha (bool shouldUseAlpha, float alpha)
{
    useAlpha = shouldUseAlpha;
    alphaDisabled = alpha;
}

void ORBControlField::enablementChanged()
{
    if (useAlpha)
        repaint();
}

void ORBControlField::paint (juce::Graphics& g)
{
    if (isEnabled() || !useAlpha)
    {
        paintFieldBox (g, props.fieldBox);
        return;
    }

    // The negated test also sends NaN to 0. The default 0.66 gives 168.3, rounded to 168.
    const auto alpha = !(alphaDisabled > 0.0f) ? 0
                       : alphaDisabled >= 1.0f ? 255
                                               : static_cast<int> (std::nearbyint (alphaDisabled * 255.0f));

    // A colour of 0 stays "no colour"; the others take the faded alpha.
    const auto faded = [alpha] (juce::uint32 colour)
    { return colour == 0 ? colour : (colour & 0x00FFFFFFu) | (static_cast<juce::uint32> (alpha) << 24); };

    // Works on a copy, so the original colours return once the field is enabled. The alpha is
    // replaced, not multiplied: at 168 (0xA8), 0x80FF0000 becomes 0xA8FF0000. The gradient keeps
    // its own colours.
    auto box = props.fieldBox;
    box.fillColour = faded (box.fillColour);
    box.strokeColour = faded (box.strokeColour);
    box.dividerColour = faded (box.dividerColour);
    paintFieldBox (g, box);
}
