// The button readers and factories on arbitrary skin widgets: each button is built from the
// element (and from every child, as the factories read children too) and painted small.

#include "FuzzSkin.h"
#include "FuzzSupport.h"
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/ORBToggleButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ModifierGlyph.h"
#include "platform/parsing/SafeXml.h"
#include "skin/SkinManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using fuzzskin::fuzzSkin;

// Takes null, as a factory may build nothing from an element. Buttons are painted three times: as
// built, then toggled on with the mouse over, then toggled on and held down.
void paintSmall (juce::Component* c)
{
    if (c == nullptr)
        return;
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    c->paintEntireComponent (g, false);
    if (auto* button = dynamic_cast<juce::Button*> (c))
    {
        // Changes the look without telling listeners, so no click handling runs during painting.
        button->setToggleState (true, juce::dontSendNotification);
        button->setState (juce::Button::buttonOver);
        c->paintEntireComponent (g, false);
        button->setState (juce::Button::buttonDown);
        c->paintEntireComponent (g, false);
    }
}

void buildAll (const SkinManager& skin, const juce::XmlElement& e)
{
    // One owner for all the buttons in turn: each assignment destroys the previous button only
    // after the next one has been built.
    std::unique_ptr<juce::Component> c;
    c = createRectTextButtonFromSkin (&skin, &e);
    paintSmall (c.get());
    c = createToggleButtonFromSkin (&skin, &e);
    paintSmall (c.get());
    c = createCheckBoxFromSkin (&skin, &e);
    paintSmall (c.get());
    c = createPaintedButtonFromSkin (&skin, &e, true);
    paintSmall (c.get());
    c = createDrawableButtonFromSkin (&skin, &e, "fuzz", nullptr, true);
    paintSmall (c.get());
    if (auto d = createImageDrawableFromSkin (&skin, &e))
        paintSmall (d.get());

    // From here the same element takes the two-step route: a reader fills a default record, then a
    // factory builds from that record alone.
    PaintedButtonProps painted;
    readPaintedButtonProps (&skin, &e, painted);
    c = createPaintedButton (painted);
    paintSmall (c.get());

    DrawableButtonProps drawable;
    readDrawableButtonProps (&skin, &e, drawable);
    c = createDrawableButton (drawable);
    paintSmall (c.get());

    CheckBoxProps check;
    readCheckBoxProps (&skin, &e, check);
    c = createCheckBox (check);
    paintSmall (c.get());

    ZQ3RectTextBtnProps device;
    readZQ3RectTextBtnProps (&skin, &e, device);
    // Kept under its own type until setHasModifier has been called, since juce::Component has no
    // such method. The move then hands ownership to c.
    auto deviceButton = createZQ3RectTextBtn (device, true);
    deviceButton->setHasModifier (true);
    c = std::move (deviceButton);
    paintSmall (c.get());

    // The glyph is not a component, so it is drawn straight into a small image, once for each
    // value of the flag.
    ModifierGlyph glyph;
    readModifierGlyph (&e, glyph);
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    paintModifierGlyph (g, glyph, true);
    paintModifierGlyph (g, glyph, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Text that does not parse as XML never reaches buildAll. Otherwise it runs at most nine
    // times: for the root and up to eight children.
    return fuzzskin::buildFromFuzzedWidget (data, size, buildAll);
}
