/*
 * Paints the backup tool's menus, alert windows, slider thumbs and title bars with values taken
 * from the skin. Control runs in two phases. The load methods look up one skin section each and
 * copy its colours, fonts and images into members or the framework's colour table, and the draw
 * and button methods later use those copies. A section that can't be found makes its loader return
 * early, so the values already held stay in force. Loading again overwrites them but repaints
 * nothing by itself.
 */
#include "updates/tool/look/CorvaneBotLookAndFeel.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
// Reads the attribute as hexadecimal ARGB and keeps the low 32 bits. The top byte is the alpha, so
// "FF102030" is opaque while "102030" gives alpha 0 and is invisible. A missing attribute reads as
// 0, which is transparent black.
juce::Colour hexAttribute (const juce::XmlElement& e, const char* name)
{
    return juce::Colour (static_cast<juce::uint32> (e.getStringAttribute (name).getHexValue64() & 0xFFFFFFFF));
}
} // namespace

// Keeps the pointer and reads nothing yet; the defaults from the header apply until a load method
// runs.
CorvaneBotLookAndFeel::CorvaneBotLookAndFeel (const SkinManager* skinToUse)
    : skin (skinToUse)
{
}

CorvaneBotLookAndFeel::~CorvaneBotLookAndFeel() = default;

// Gate for the loaders: null stands for no skin, a skin not loaded, no XML, or no such section. A
// non-null result also proves that skin is non-null, which readFont and the title bar loader rely
// on when they dereference it.
const juce::XmlElement* CorvaneBotLookAndFeel::section (const char* name) const
{
    if (skin == nullptr || !skin->isLoaded() || skin->getSkinXml() == nullptr)
        return nullptr;
    return skin->getSection (name);
}

// Call it with an element that came from section(), because skin is used here without a test. When
// the typeface isn't found, the font keeps its present face and takes just the new height.
void CorvaneBotLookAndFeel::readFont (const juce::XmlElement& e, const char* fontAttribute, const char* sizeAttribute,
                                      juce::Font& font)
{
    if (auto* typeface = skin->findTypeface (e.getStringAttribute (fontAttribute)))
        font = juce::Font (juce::Typeface::Ptr (typeface));
    // The height has to be set after the typeface, since assigning a new Font above also resets
    // the height. A missing size attribute gives 0.0, not the former height.
    font.setHeight (static_cast<float> (e.getDoubleAttribute (sizeAttribute, 0.0)));
}

void CorvaneBotLookAndFeel::loadPopupMenuSkin()
{
    const auto* e = section ("PopupMenuSkin");
    if (e == nullptr)
        return;
    setColour (juce::PopupMenu::backgroundColourId, hexAttribute (*e, "menuBackgroundColor"));
    // The popup border is held in a member of its own, apart from the framework's colour table,
    // and is read back by drawPopupMenuBackground.
    popupMenuBorder = hexAttribute (*e, "menuBorderColor");
    setColour (juce::PopupMenu::headerTextColourId, hexAttribute (*e, "fontHeaderColor"));
    setColour (juce::PopupMenu::textColourId, hexAttribute (*e, "fontColor"));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, hexAttribute (*e, "itemHighlightedColor"));
    setColour (juce::PopupMenu::highlightedTextColourId, hexAttribute (*e, "fontHighlightedColor"));
    readFont (*e, "font", "fontSize", popupMenuFont);
}

void CorvaneBotLookAndFeel::loadMenuBarSkin()
{
    const auto* e = section ("MenuBarSkin");
    if (e == nullptr)
        return;
    menuBarText = hexAttribute (*e, "topLevelTextColor");
    menuBarSelectedText = hexAttribute (*e, "topLevelTextColorSelected");
    readFont (*e, "font", "fontSize", menuBarFont);
}

void CorvaneBotLookAndFeel::loadAlertWindowSkin()
{
    const auto* e = section ("AlertWindowSkin");
    if (e == nullptr)
        return;
    setColour (juce::AlertWindow::backgroundColourId, hexAttribute (*e, "backgroundColor"));
    setColour (juce::AlertWindow::textColourId, hexAttribute (*e, "fontColor"));
    setColour (juce::AlertWindow::outlineColourId, hexAttribute (*e, "borderColor"));
    // The section carries two font pairs: this one for getAlertWindowFont and the next for
    // getAlertWindowMessageFont.
    readFont (*e, "font", "fontSize", alertWindowFont);
    readFont (*e, "msgFont", "msgFontSize", alertMessageFont);
}

void CorvaneBotLookAndFeel::loadTitlebarSkin()
{
    const auto* e = section ("TitlebarSkin");
    if (e == nullptr)
        return;
    titleGradientTop = hexAttribute (*e, "gradientTop");
    titleGradientBottom = hexAttribute (*e, "gradientBtm");
    // Widgets are matched by name in whatever order the skin lists them, and other names are
    // skipped. If a name occurs twice, the later element overwrites the earlier one's values.
    for (auto* w : e->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        if (name == "corvaneIcon")
        {
            // The icon's widget also carries the title's font and its two text colours, so a skin
            // without it leaves all of these unchanged.
            iconRow = w->getIntAttribute ("positionY");
            readFont (*w, "font", "fontSize", titleFont);
            titleTextActive = hexAttribute (*w, "fontColorActive");
            titleTextInactive = hexAttribute (*w, "fontColorInactive");
        }
        else if (name == "closeButton")
        {
            closeImages.readFromSkin (*skin, *w, false);
        }
        else if (name == "minimizeButton")
        {
            minimiseImages.readFromSkin (*skin, *w, false);
        }
    }
}

// The order of the four calls doesn't matter, as each loader writes different values.
void CorvaneBotLookAndFeel::loadAllSkins()
{
    loadPopupMenuSkin();
    loadMenuBarSkin();
    loadAlertWindowSkin();
    loadTitlebarSkin();
}

//==============================================================================
void CorvaneBotLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (popupMenuBorder);
    g.drawRect (0, 0, width, height, 1);
    // Strokes the same one-pixel frame a second time, with the text colour at alpha 0x99, or 153
    // of 255. Over an opaque border colour the result is 60% text and 40% border: white over black
    // gives about 153. The cast selects the 0 to 255 overload of withAlpha instead of the 0.0 to
    // 1.0 one.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (static_cast<juce::uint8> (0x99)));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font CorvaneBotLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return menuBarFont;
}

void CorvaneBotLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                             const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                             juce::MenuBarComponent& menuBar)
{
    // Disabled is tested first, so a disabled bar shows no highlight even under the mouse. The
    // dimmed text and the highlight use popup menu colours, while the two normal text colours come
    // from the menu bar's own section.
    if (!menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (menuBar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (menuBarSelectedText);
    }
    else
    {
        g.setColour (menuBarText);
    }
    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

void CorvaneBotLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // A fill with alpha 0 changes no pixels, so what lies behind the bar shows through in place of
    // the base class's background.
    g.fillAll (juce::Colour (0x00000000));
}

void CorvaneBotLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float minSliderPos, float maxSliderPos,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A thumb radius of 9 gives 7 here, so the sphere is 14 across. The glass shapes are placed by
    // their top left corner, which is why the radius is subtracted from each centre.
    const float radius = static_cast<float> (getSliderThumbRadius (slider)) - 2.0f;
    const auto colour = slider.findColour (juce::Slider::thumbColourId);
    const float outline = slider.isEnabled() ? 0.8f : 0.3f;

    // Single-value sliders end here: sliderPos gives the centre along the track, and the middle of
    // the area gives the other coordinate.
    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
    {
        float kx, ky;
        if (style == juce::Slider::LinearVertical)
        {
            kx = static_cast<float> (x) + static_cast<float> (width) * 0.5f;
            ky = sliderPos;
        }
        else
        {
            kx = sliderPos;
            ky = static_cast<float> (y) + static_cast<float> (height) * 0.5f;
        }
        drawGlassSphere (g, kx - radius, ky - radius, radius * 2.0f, colour, outline);
        return;
    }
    // Three-value styles draw the sphere for the middle value, then go on to the block below for
    // the two end pointers. Two-value styles skip the sphere.
    if (style == juce::Slider::ThreeValueVertical)
        drawGlassSphere (g, static_cast<float> (x) + static_cast<float> (width) * 0.5f - radius, sliderPos - radius,
                         radius * 2.0f, colour, outline);
    else if (style == juce::Slider::ThreeValueHorizontal)
        drawGlassSphere (g, sliderPos - radius, static_cast<float> (y) + static_cast<float> (height) * 0.5f - radius,
                         radius * 2.0f, colour, outline);

    if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        const float sr = juce::jmin (radius, static_cast<float> (width) * 0.5f);
        // The minimum pointer sits left of the centre line and the maximum pointer right of it,
        // both clamped to the area. With x 0, width 40 and radius 7 they start at 6 and 20; with
        // width 20 the clamps give 0 and 6. The last argument turns the pointer in quarter turns.
        drawGlassPointer (g,
                          juce::jmax (0.0f, static_cast<float> (x) + static_cast<float> (width) * 0.5f - radius * 2.0f),
                          minSliderPos - radius, radius * 2.0f, colour, outline, 1);
        drawGlassPointer (g,
                          juce::jmin (static_cast<float> (x + width) - radius * 2.0f,
                                      static_cast<float> (x) + static_cast<float> (width) * 0.5f),
                          maxSliderPos - sr, radius * 2.0f, colour, outline, 3);
    }
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        const float sr = juce::jmin (radius, static_cast<float> (height) * 0.5f);
        // Same layout turned on its side: the minimum pointer lies above the centre line and the
        // maximum below it.
        drawGlassPointer (
            g, minSliderPos - sr,
            juce::jmax (0.0f, static_cast<float> (y) + static_cast<float> (height) * 0.5f - radius * 2.0f),
            radius * 2.0f, colour, outline, 2);
        drawGlassPointer (g, maxSliderPos - radius,
                          juce::jmin (static_cast<float> (y + height) - radius * 2.0f,
                                      static_cast<float> (y) + static_cast<float> (height) * 0.5f),
                          radius * 2.0f, colour, outline, 4);
    }
}

// Alpha is kept and white stays white. A channel of 100 becomes 255 - 155 / 1.15, about 120.
juce::Colour CorvaneBotLookAndFeel::brightenedForInactive (juce::Colour c) { return c.brighter (0.15f); }

void CorvaneBotLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                        int, int, const juce::Image* icon, bool)
{
    const bool active = window.isActiveWindow();
    const auto top = active ? titleGradientTop : brightenedForInactive (titleGradientTop);
    const auto bottom = active ? titleGradientBottom : brightenedForInactive (titleGradientBottom);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, static_cast<float> (h), false));
    g.fillAll();

    g.setFont (titleFont);
    g.setColour (active ? titleTextActive : titleTextInactive);
    const auto name = window.getName();
    // The exact window name selects the tool's layout; other windows get a centred title without
    // an icon.
    if (name != toolTitle)
    {
        g.drawText (name, 0, 0, w, h, juce::Justification::centred, true);
        return;
    }
    // Moving the rectangle 15 to the right makes room for the icon. With w 400, an icon 20 wide
    // and a title 100 wide, the icon covers 140 to 160 and the text 165 to 265. Changing the 15 or
    // the formula for x alone alters that gap.
    g.drawText (name, 15, 0, w, h, juce::Justification::centred, true);
    if (icon != nullptr && icon->isValid())
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        const int x = (w - icon->getWidth() - titleFont.getStringWidth (toolTitle)) / 2;
        g.drawImageAt (*icon, x, iconRow);
    }
}

juce::Button* CorvaneBotLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const TitleButtonImages* record = buttonType == juce::DocumentWindow::closeButton      ? &closeImages
                                      : buttonType == juce::DocumentWindow::minimiseButton ? &minimiseImages
                                      : buttonType == juce::DocumentWindow::maximiseButton ? &maximiseImages
                                                                                           : nullptr;
    // Button types without an image record are left to the base class.
    if (record == nullptr)
        return juce::LookAndFeel_V2::createDocumentWindowButton (buttonType);
    auto button = record->createButton (record == &maximiseImages);
    button->setEdgeIndent (3);
    // The caller receives the raw pointer and with it the ownership.
    return button.release();
}

void CorvaneBotLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int,
                                                           juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                           juce::Button* closeButton, bool)
{
    // Each record places the button that was made from it, using the title bar's width; the
    // framework's other coordinates and its left-side flag are ignored.
    closeImages.place (closeButton, titleBarW);
    maximiseImages.place (maximiseButton, titleBarW);
    minimiseImages.place (minimiseButton, titleBarW);
}
