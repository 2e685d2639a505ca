/*
 * Builds text fields, LEDs and window splitters from the attributes of a skin element. The text
 * field goes through a TextEditorProps record, while the LED and the splitter take their
 * attributes directly. Nothing is kept between calls, and ownership passes to the caller through
 * the returned pointer.
 */
#include "skin/widgets/SkinWidgetFactories.h"

#include "skin/ORBWindowSplitter.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/FieldBoxProps.h"
#include "skin/widgets/ORBLedComponent.h"
#include "skin/widgets/TextEditorProps.h"

std::unique_ptr<juce::TextEditor> createTextEditorFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                            const juce::String& componentName)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    TextEditorProps props;
    readTextEditorProps (skin, element, props);
    auto editor = createTextEditor (props);
    // The name is not part of the record, so it is set once the editor exists.
    editor->setName (componentName);
    return editor;
}

std::unique_ptr<ORBLedComponent> createLedFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                    const juce::String& componentName)
{
    if (skin == nullptr || element == nullptr)
        return nullptr;

    const auto& e = *element;
    const auto bounds = readSkinBounds (e);
    const auto toolTip = e.getStringAttribute ("toolTip");

    // An empty path gives a null image without asking the skin manager. That matters because a
    // lookup may answer with the fallback image, and a missing "imageOn" would then no longer
    // select the painted LED.
    const auto image = [&] (juce::StringRef name)
    {
        const auto path = e.getStringAttribute (name);
        return path.isNotEmpty() ? skin->getImage (SkinManager::imageKey (path)) : juce::Image();
    };

    const auto onImage = image ("imageOn");
    const auto offImage = image ("imageOff");
    const auto colour = [&] (juce::StringRef name) { return readSkinColour (e, name, {}).getARGB(); };

    std::unique_ptr<ORBLedComponent> led;

    // Only the lit image decides the kind of LED; offImage is handed on even when it is null. The
    // image form gets just a position, so "width" and "height" of the bounds play no part here.
    if (onImage.isValid())
        led = std::make_unique<ORBLedComponent> (bounds.getX(), bounds.getY(), componentName, onImage, offImage);
    else
        led = std::make_unique<ORBLedComponent> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                                 readSkinFloat (e, "strokeWidth"), colour ("strokeColor"),
                                                 colour ("fillColorOn"), colour ("fillColorOff"));

    if (toolTip.isNotEmpty())
        led->setTooltip (toolTip);

    return led;
}

std::unique_ptr<ORBWindowSplitter> createWindowSplitterFromSkin (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    const auto& e = *element;
    // Without "windowBounds" the area is empty at 0, 0, and that same empty rectangle becomes the
    // limits below.
    const auto area = e.hasAttribute ("windowBounds") ? parseSkinRectangle (e.getStringAttribute ("windowBounds"))
                                                      : juce::Rectangle<int>();
    const auto colour = [&] (juce::StringRef name) { return readSkinColour (e, name, {}).getARGB(); };

    auto splitter = std::make_unique<ORBWindowSplitter>();
    // The size comes from its own attributes and not from the area, which gives only the corner.
    // Negative sizes are held at 0: a "width" of -5 makes a splitter of width 0.
    splitter->setBounds (area.getX(), area.getY(), juce::jmax (0, readSkinInt (e, "width")),
                         juce::jmax (0, readSkinInt (e, "height")));
    splitter->setVertical (readSkinFlag (e, "vertical"));
    splitter->setLimits (area);
    splitter->setStripeSize (readSkinInt (e, "centerStripeWidth"));
    splitter->setDotSize (readSkinInt (e, "centerDotWidth"), readSkinInt (e, "centerDotHeight"));
    splitter->setDefaultPosition (readSkinDouble (e, "defaultPosition"));
    splitter->setColours (colour ("clrBackground"), colour ("clrCenterStripe"), colour ("clrCenterDot"));
    return splitter;
}
