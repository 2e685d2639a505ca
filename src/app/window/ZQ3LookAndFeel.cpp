/*
 * Turns the skin's XML sections into JUCE colour ids, fonts, sizes and title bar buttons, then
 * paints the application's menus, alert boxes, title bars, tooltips and table headers with them.
 * loadSkin stores the skin pointer and runs one loader per section; a loader that finds no section
 * returns early, so the earlier or default values stay in force. The painting methods read no XML:
 * they use findColour or the members the loaders filled. Fonts and their heights are kept apart,
 * because reading a typeface replaces the whole font and the height has to be applied again
 * afterwards.
 */
#include "ZQ3LookAndFeel.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
constexpr const char* applicationName = "ZQ3-Edit";

// Skin colours here are plain hexadecimal: every non-hex character is skipped.
juce::Colour hexColour (const juce::XmlElement& e, const char* name)
{
    // The alpha must be part of the text: "FFF5F5F5" is opaque, while "F5F5F5" gives 0x00F5F5F5,
    // which is fully transparent. A missing attribute reads as 0, also transparent.
    return juce::Colour (static_cast<juce::uint32> (e.getStringAttribute (name).getHexValue32()));
}

float readSize (const juce::XmlElement& e, const char* name)
{
    // A missing attribute reads as 0, so a section without its size attribute also overwrites the
    // earlier size with 0.
    return static_cast<float> (e.getDoubleAttribute (name));
}

class DashedOutline : public juce::FocusOutline::OutlineWindowProperties
{
public:
    // The outline window is one pixel larger on each side, so a component of 100 x 20 gets a
    // window of 102 x 22 and the dashes run around it, not over its content.
    juce::Rectangle<int> getOutlineBounds (juce::Component& c) override { return c.getScreenBounds().expanded (1); }

    void drawOutline (juce::Graphics& g, int width, int height) override
    {
        juce::Path outline;
        // The half-pixel inset puts the centre of the one-pixel stroke in the middle of a pixel
        // row. On whole coordinates the line would smear over two rows, half of it outside the
        // window.
        outline.addRectangle (0.5f, 0.5f, static_cast<float> (width) - 1.0f, static_cast<float> (height) - 1.0f);
        juce::Path dashed;
        const float dashes[] = {3.0f, 3.0f};
        // Dashes and gaps are three pixels each, and the 2 is the number of entries in the array.
        // The result is the outline of the dashes as a closed shape, so it is filled below, not
        // stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (juce::Colour (0xFFFFFFFF));
        g.fillPath (dashed);
    }
};
} // namespace

// The colours set here do not come from the skin, and no section loader changes them: text being
// edited is black on white with any skin.
ZQ3LookAndFeel::ZQ3LookAndFeel()
{
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xFF000000));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xFF000000));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF000000));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    // JUCE's message box helpers then ask the platform for a box. An AlertWindow that code creates
    // itself is still painted by drawAlertBox.
    setUsingNativeAlertWindows (true);
}

// Defined here and not in the header, because destroying the button pointers needs the full type
// of ORBDrawableButton, which the header only declares.
ZQ3LookAndFeel::~ZQ3LookAndFeel() { releaseTitleBarButtons(); }

// Works on the addresses of the owning pointers, so each one is left null. A second call then
// finds nothing to do.
void ZQ3LookAndFeel::releaseTitleBarButtons()
{
    // A window may still hold a button as its child: take it out first.
    for (auto* button : {&settingsButton, &viewSizeButton, &pauseButton})
    {
        if (*button == nullptr)
            continue;
        if (auto* parent = (*button)->getParentComponent())
            parent->removeChildComponent (button->get());
        button->reset();
    }
}

// Leaves the font as it was when there is no skin or no typeface of that name. Otherwise the whole
// font is replaced, height included, so callers apply their height after this call and not before.
void ZQ3LookAndFeel::readFont (const juce::XmlElement& e, const char* name, juce::Font& font) const
{
    if (skin == nullptr)
        return;
    if (auto* typeface = skin->getTypeface (e.getStringAttribute (name)))
        font = juce::Font (juce::Typeface::Ptr (typeface));
}

void ZQ3LookAndFeel::loadSkin (SkinManager& skinManager)
{
    // This has to come first: the loaders and readFont take the skin from the member and do
    // nothing while it is null.
    skin = &skinManager;
    loadPopupMenuSkin();
    loadMenuBarSkin (menuBar, "MenuBarSkin");
    loadAlertWindowSkin();
    loadTitlebarSkin();
    loadTooltipSkin();
    loadScrollbarSkin();
    loadTableHeaderSkin();
    loadGenericDialogSkin();
}

void ZQ3LookAndFeel::loadPopupMenuSkin()
{
    if (skin == nullptr || !skin->isLoaded() || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName ("PopupMenuSkin");
    if (e == nullptr)
        return;
    setColour (juce::PopupMenu::backgroundColourId, hexColour (*e, "menuBackgroundColor"));
    popupMenuBorderColour = hexColour (*e, "menuBorderColor");
    setColour (juce::PopupMenu::headerTextColourId, hexColour (*e, "fontHeaderColor"));
    setColour (juce::PopupMenu::textColourId, hexColour (*e, "fontColor"));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, hexColour (*e, "itemHighlightedColor"));
    setColour (juce::PopupMenu::highlightedTextColourId, hexColour (*e, "fontHighlightedColor"));
    setColour (juce::PopupMenu::headerTextColourId, hexColour (*e, "headerTextColour"));
    popupMenuFontSize = readSize (*e, "fontSize");
    readFont (*e, "font", popupMenuFont);
    // Applied after readFont in either case: a new typeface arrives with a default height, and a
    // font that was kept may still have the height of an earlier skin.
    popupMenuFont.setHeight (popupMenuFontSize);
}

// Fills whatever props it is given from whatever section is named, so another menu bar can have
// its own look. loadSkin uses it for the menuBar member, which the drawing methods here read.
void ZQ3LookAndFeel::loadMenuBarSkin (MenuBarProps& props, const juce::String& tagName)
{
    if (skin == nullptr || !skin->isLoaded() || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName (tagName);
    if (e == nullptr)
        return;
    props.textColour = hexColour (*e, "topLevelTextColor");
    props.selectedTextColour = hexColour (*e, "topLevelTextColorSelected");
    props.highlightColour = hexColour (*e, "itemHighlightedColor");
    props.fontSize = readSize (*e, "fontSize");
    readFont (*e, "font", props.font);
    props.font.setHeight (props.fontSize);
    // Missing attributes read as 0, so a section without a width or height yields an empty
    // rectangle.
    props.bounds = {e->getIntAttribute ("positionX"), e->getIntAttribute ("positionY"), e->getIntAttribute ("width"),
                    e->getIntAttribute ("height")};
}

void ZQ3LookAndFeel::loadAlertWindowSkin()
{
    if (skin == nullptr || !skin->isLoaded() || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName ("AlertWindowSkin");
    if (e == nullptr)
        return;
    setColour (juce::AlertWindow::backgroundColourId, hexColour (*e, "backgroundColor"));
    setColour (juce::AlertWindow::textColourId, hexColour (*e, "fontColor"));
    setColour (juce::AlertWindow::outlineColourId, hexColour (*e, "borderColor"));
    // Two independent fonts are read, each with its own size: alertFont goes out through
    // getAlertWindowFont and alertMessageFont through getAlertWindowMessageFont, both with their
    // heights already set.
    alertFontSize = readSize (*e, "fontSize");
    readFont (*e, "font", alertFont);
    alertFont.setHeight (alertFontSize);
    alertMessageFontSize = readSize (*e, "msgFontSize");
    readFont (*e, "msgFont", alertMessageFont);
    alertMessageFont.setHeight (alertMessageFontSize);
}

// Reads the bar's own values first, then its widgets by name. The three application buttons are
// built here and owned by this class, while for close, minimise and maximise only images are kept,
// from which each window gets its own buttons.
void ZQ3LookAndFeel::loadTitlebarSkin()
{
    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName ("TitlebarSkin");
    if (e == nullptr)
        return;
    titleGradientTop = hexColour (*e, "gradientTop");
    titleGradientBottom = hexColour (*e, "gradientBtm");
    titleBarHeight = e->getIntAttribute ("height");

    // Takes the old button out of its parent before the assignment destroys it. The new button may
    // be null, which leaves the slot empty, so callers test the slot before they use it. The new
    // button is not added to any parent here.
    const auto replace = [] (std::unique_ptr<ORBDrawableButton>& slot, std::unique_ptr<ORBDrawableButton> built)
    {
        if (slot != nullptr)
            if (auto* parent = slot->getParentComponent())
                parent->removeChildComponent (slot.get());
        slot = std::move (built);
    };

    // Each entry pairs a widget name with the code that takes over its values. The lambdas capture
    // by reference, including the local replace, so they must not be kept beyond this call.
    readNamedWidgets (
        *e,
        {
            {"connectedIcon",
             [&] (const juce::XmlElement& widget)
             {
                 titleIconX = widget.getIntAttribute ("positionX");
                 titleIconY = widget.getIntAttribute ("positionY");
                 // No height is set on this font: the title bar painter derives it on each use,
                 // from titleStatusFontSize for the main window and from the bar's height for
                 // others.
                 readFont (widget, "font", titleStatusFont);
                 titleStatusColour = hexColour (widget, "fontColor");
                 titleStatusFontSize = readSize (widget, "fontSize");
             }},
            {"pauseButton",
             [&] (const juce::XmlElement& widget)
             {
                 replace (pauseButton, createDrawableButtonFromSkin (skin, &widget, "pauseButton", nullptr, false));
                 if (pauseButton != nullptr)
                 {
                     pauseButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
                     // A click does not flip the button's on state, so whoever handles the click
                     // has to set it. The clear background above keeps the on state from painting
                     // a fill behind the image.
                     pauseButton->setClickingTogglesState (false);
                     pauseButton->setWantsKeyboardFocus (false);
                 }
             }},
            {"settingsButton",
             [&] (const juce::XmlElement& widget) {
                 replace (settingsButton,
                          createDrawableButtonFromSkin (skin, &widget, "settingsButton", nullptr, false));
             }},
            {"netbookButton",
             [&] (const juce::XmlElement& widget)
             {
                 replace (viewSizeButton,
                          createDrawableButtonFromSkin (skin, &widget, "netbookButton", nullptr, false));
                 if (viewSizeButton != nullptr)
                 {
                     viewSizeButton->setWantsKeyboardFocus (false);
                     // Keeps the X position the button was built with, since getX gives a
                     // different value once a window has moved the button.
                     viewSizeButtonOffset = viewSizeButton->getX();
                 }
             }},
            {"closeButton",
             [&] (const juce::XmlElement& widget) { closeButtonImages.readFromSkin (*skin, widget, false); }},
            {"minimizeButton",
             [&] (const juce::XmlElement& widget) { minimiseButtonImages.readFromSkin (*skin, widget, false); }},
            {"maximizeButton",
             [&] (const juce::XmlElement& widget) { maximiseButtonImages.readFromSkin (*skin, widget, true); }},
        });
}

// These three colour ids are what drawTooltip looks up when it paints.
void ZQ3LookAndFeel::loadTooltipSkin()
{
    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName ("TooltipSkin");
    if (e == nullptr)
        return;
    setColour (juce::TooltipWindow::backgroundColourId, hexColour (*e, "backgroundColor"));
    setColour (juce::TooltipWindow::outlineColourId, hexColour (*e, "outlineColor"));
    setColour (juce::TooltipWindow::textColourId, hexColour (*e, "textColor"));
}

// This class has no scroll bar painting of its own: the colours reach the inherited drawing code
// through the colour ids.
void ZQ3LookAndFeel::loadScrollbarSkin()
{
    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName ("ScrollbarSkin");
    if (e == nullptr)
        return;
    setColour (juce::ScrollBar::backgroundColourId, hexColour (*e, "backgroundColor"));
    setColour (juce::ScrollBar::thumbColourId, hexColour (*e, "thumbColor"));
    setColour (juce::ScrollBar::trackColourId, hexColour (*e, "trackColor"));
}

void ZQ3LookAndFeel::loadTableHeaderSkin()
{
    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;
    const auto* e = skin->getSkinXml()->getChildByName ("TableHeaderSkin");
    if (e == nullptr)
        return;
    headerGradientTop = hexColour (*e, "gradientTop");
    headerGradientBottom = hexColour (*e, "gradientBtm");
    // A section without a font name keeps the present header font. The height is not set here but
    // in drawTableHeaderColumn, from headerFontSize.
    if (e->getStringAttribute ("font").isNotEmpty())
        readFont (*e, "font", headerFont);
    headerTextColour = hexColour (*e, "fontColor");
    headerFontSize = readSize (*e, "fontSize");
    headerDividerColour = hexColour (*e, "columnDividerColor");
    headerDividerWidth = e->getIntAttribute ("columnDividerWidth");
}

void ZQ3LookAndFeel::loadGenericDialogSkin()
{
    if (skin != nullptr)
        loadGenericDialogProps (*skin, dialogProps);
}

// The component is ignored, so all of them get the same dashed frame. Each call makes a new
// outline, which the caller owns.
std::unique_ptr<juce::FocusOutline> ZQ3LookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    return std::make_unique<juce::FocusOutline> (std::make_unique<DashedOutline>());
}

// While busy, the wait cursor takes precedence over any cursor the component has set for itself,
// because the base class is not asked at all.
juce::MouseCursor ZQ3LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    if (busy)
    {
        // Made on the first query while busy, not in the constructor. Returning it copies a handle
        // to the same shared cursor.
        if (!waitCursor.has_value())
            waitCursor.emplace (juce::MouseCursor::WaitCursor);
        return *waitCursor;
    }
    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}

void ZQ3LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (popupMenuBorderColour);
    g.drawRect (0, 0, width, height, 1);
    // Drawn over the border just painted. Alpha 0x99 is 153 of 255, or 60 percent, so white text
    // colour over a black border gives a grey of about 153.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (static_cast<juce::uint8> (0x99)));
    g.drawRect (0, 0, width, height, 1);
}

// With "shortcut: 'F5'" the marker is found at 0 and is 11 characters long, so start is 11. The
// length is 14, so end is 13, and characters 11 and 12, "F5", are returned. Text without the
// marker comes back unchanged.
juce::String ZQ3LookAndFeel::popupShortcutText (const juce::String& shortcutText)
{
    static const juce::String marker ("shortcut: '");
    const int at = shortcutText.indexOf (marker);
    if (at < 0)
        return shortcutText;
    // Keep what lies between the marker and the last character, never reading past the end.
    const int start = at + marker.length();
    const int end = shortcutText.length() - 1;
    // Nothing lies between the quotes: "shortcut: ''" has 12 characters, so start and end are both
    // 11. If the text stops right after the marker, end is even below start.
    if (end <= start)
        return {};
    return shortcutText.substring (start, end);
}

// Works by cutting pieces off one rectangle: the icon column on the left, the arrow strip on the
// right, then a right margin. What is left holds the item's text and its shortcut, so the order of
// the cuts decides the layout.
void ZQ3LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    const auto shortcut = popupShortcutText (shortcutKeyText);

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.setWidth (juce::jmax (0, r.getWidth()));
        // Two one-pixel lines around the middle look like a groove. In a row 10 high, 4 pixels are
        // cut off, so the dark line is on row 4 and the light one on row 5.
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66FFFFFF));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A colour passed by the caller wins over the skin's text colour, but the highlight colour
    // below replaces both.
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    // The colour must be set before the opacity, because setting a colour resets the opacity. The
    // fade then carries over to the tick, the arrow, the text and the shortcut, none of which sets
    // a colour again.
    g.setColour (textColour);
    if (!isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // Caps the text to the row: a row 26 high allows a font height of at most 20. Only the local
    // copy of the font shrinks.
    const float maxFontHeight = static_cast<float> (area.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The column is cut off even without an icon or tick, so the texts of all items line up. A row
    // 24 high leaves 22 after the one-pixel inset, giving a column of 22 * 5 / 4 = 27 and, less 3
    // on each side, a 21 x 16 icon area.
    auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();
    // An icon takes the place of the tick: a ticked item that has an icon shows only the icon.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // Sized from the menu font's full height, not the capped one. An ascent of 15 gives a
        // strip of 9 and a triangle 9 high and 5.4 wide, pointing right.
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto strip = r.removeFromRight (static_cast<int> (arrowH));
        const float x = static_cast<float> (strip.getX());
        const float y = static_cast<float> (r.getCentreY());
        juce::Path arrow;
        arrow.addTriangle (x, y - arrowH * 0.5f, x, y + arrowH * 0.5f, x + 0.6f * arrowH, y);
        g.fillPath (arrow);
    }

    // Keep shortcut texts clear of the menu's right edge.
    r.removeFromRight (10);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcut.isNotEmpty())
    {
        // The shortcut is based on the capped font, so it shrinks with the row: 20 becomes 15, and
        // its letters are narrowed to 95 percent.
        juce::Font small (font);
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcut, r, juce::Justification::centredRight, true);
    }
}

void ZQ3LookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // Filling with a fully transparent colour changes no pixels, so whatever lies behind the bar
    // shows through.
    g.fillAll (juce::Colour (0x00000000));
}

juce::Font ZQ3LookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    // The size is applied again on each call because menuBar is public: a changed fontSize takes
    // effect without touching the font.
    return menuBar.font.withHeight (menuBar.fontSize);
}

void ZQ3LookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                      const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                      juce::MenuBarComponent& bar)
{
    // Disabled is tested first, so a disabled bar never shows a highlight. A bar that lacks the
    // menu-open property gives an empty value, which counts as false, and titles then light up
    // under the mouse.
    if (!bar.isEnabled())
    {
        g.setColour (menuBar.textColour.withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || (isMouseOverItem && !static_cast<bool> (bar.getProperties()[menuOpenProperty])))
    {
        g.setColour (menuBar.highlightColour);
        g.fillRect (0, 0, width, height);
        g.setColour (menuBar.selectedTextColour);
    }
    else
    {
        g.setColour (menuBar.textColour);
    }
    g.setFont (getMenuBarFont (bar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

juce::Rectangle<int> ZQ3LookAndFeel::alertIconArea (juce::Rectangle<int> box, int buttonHeight)
{
    // The alert window leaves an 80-pixel column left of its text, which starts 30 down.
    constexpr int iconColumn = 80, textTop = 30, margin = 12, buttonGap = 20;
    // The size is limited by the column and by the height above the buttons. For a box at (1, 1)
    // of 398 x 148 and buttons 28 high, the limits are 80 - 24 = 56 and 149 - 28 - 20 - 30 = 71,
    // so the icon is 56 wide and sits at (13, 31).
    const int size = juce::jmin (iconColumn - 2 * margin, box.getBottom() - buttonHeight - buttonGap - textTop);
    if (size <= 0)
        return {};
    return {box.getX() + (iconColumn - size) / 2, box.getY() + textTop, size, size};
}

void ZQ3LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                   juce::TextLayout& textLayout)
{
    // The framework's box, but with its icon drawn inside the box beside the text, not as a
    // large shape hanging over the top-left corner.
    constexpr float cornerSize = 4.0f;
    // Colours are looked up on the alert, so one set on a single box wins over the skin's. The
    // stroke is centred on the edge: its outer half is clipped, and one pixel stays visible around
    // the background filled below.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    const auto type = alert.getAlertType();
    const auto iconRect = alertIconArea (bounds, getAlertWindowButtonHeight());
    int iconSpaceUsed = 0;
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        // Set even when the icon has no room, because the text keeps its place right of the
        // column. It must equal iconColumn in alertIconArea.
        iconSpaceUsed = 80;
        if (!iconRect.isEmpty())
        {
            const auto r = iconRect.toFloat();
            juce::Path icon;
            juce::Colour colour;
            char character = '!';
            if (type == juce::MessageBoxIconType::WarningIcon)
            {
                icon.addTriangle (r.getCentreX(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getBottom());
                icon = icon.createPathWithRoundedCorners (3.0f);
                // Alpha 0x66 is 40 percent, the same strength as the tint of the round icons
                // below.
                colour = juce::Colour (0x66ff2a00);
            }
            else
            {
                icon.addEllipse (r);
                colour = juce::Colour (0xff00b0b9).withAlpha (0.4f);
                // Any type other than warning and info gets the question mark.
                character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            }

            juce::GlyphArrangement glyph;
            glyph.addFittedText ({r.getHeight() * 0.9f, juce::Font::bold}, juce::String::charToString (character),
                                 r.getX(), r.getY(), r.getWidth(), r.getHeight(), juce::Justification::centred, 1);
            glyph.createPath (icon);
            // The character's outline was added to the same path as the shape. With even-odd
            // filling the overlap counts as outside, so the character appears as a hole through
            // which the box's background shows.
            icon.setUsingNonZeroWinding (false);
            g.setColour (colour);
            g.fillPath (icon);
        }
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The top of 30 and the 20 above the buttons repeat textTop and buttonGap in alertIconArea.
    // Changing them in one place only would move the icon and text apart.
    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

void ZQ3LookAndFeel::drawCornerResizer (juce::Graphics& g, int, int, bool, bool)
{
    // Runs for 0, 0.3, 0.6 and 0.9, so four diagonals start at 0, 3.6, 7.2 and 10.8, each a grey
    // line with a dark one 0.9 beside it. The coordinates are fixed for a corner of about 13
    // pixels; the given size is not used.
    for (float i = 0.0f; i < 1.0f; i += 0.3f)
    {
        g.setColour (juce::Colour (0x99909090));
        g.drawLine (12.0f * i, 13.0f, 13.0f, 12.0f * i, 0.9f);
        g.setColour (juce::Colour (0xFF222222));
        g.drawLine (12.0f * i + 0.9f, 13.0f, 13.0f, 12.0f * i + 0.9f, 0.9f);
    }
}

void ZQ3LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                 int, const juce::Image* icon, bool)
{
    const bool active = window.isActiveWindow();
    // An inactive window has both gradient colours shifted by 15 percent towards black or white,
    // whichever contrasts with them.
    const auto top = active ? titleGradientTop : titleGradientTop.contrasting (0.15f);
    const auto bottom = active ? titleGradientBottom : titleGradientBottom.contrasting (0.15f);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, static_cast<float> (h), false));
    g.fillRect (0, 0, w, h);

    // The main window is recognised by its name alone. Under any other name a window gets its name
    // centred in the bar, at 0.65 of the bar's height (16.9 for a bar of 26), and no icon or
    // status text.
    if (window.getName() != applicationName)
    {
        g.setFont (titleStatusFont.withHeight (0.65f * static_cast<float> (h)));
        g.setColour (juce::Colour (0xFFF5F5F5));
        g.drawText (window.getName(), 0, 0, w, h, juce::Justification::centred, true);
        return;
    }

    const auto font = titleStatusFont.withHeight (titleStatusFontSize);
    g.setFont (font);
    g.setColour (titleStatusColour);
    if (icon == nullptr)
        return;

    g.setOpacity (active ? 1.0f : 0.6f);
    // The target has the image's own size, so the icon is not scaled. The lowered opacity of an
    // inactive window ends at the next setColour and does not reach the status text.
    g.drawImageWithin (*icon, titleIconX, titleIconY, icon->getWidth(), icon->getHeight(),
                       juce::RectanglePlacement::centred);
    const juce::String status (" Disconnected!");
    // Rounded up, since a width cut to whole pixels could be just too small and make drawText
    // shorten the text with dots.
    const int textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (status)));
    g.setColour (titleStatusColour);
    g.drawText (status, titleIconX + icon->getWidth(), 1, textWidth, h, juce::Justification::centredLeft, true);
}

juce::Button* ZQ3LookAndFeel::createDocumentWindowButton (int buttonType)
{
    const TitleButtonImages* record = nullptr;
    if (buttonType == juce::DocumentWindow::closeButton)
        record = &closeButtonImages;
    else if (buttonType == juce::DocumentWindow::minimiseButton)
        record = &minimiseButtonImages;
    else if (buttonType == juce::DocumentWindow::maximiseButton)
        record = &maximiseButtonImages;
    // Button types other than these three are left to the JUCE look and feel.
    if (record == nullptr)
        return juce::LookAndFeel_V2::createDocumentWindowButton (buttonType);

    // Ownership passes to the window through the raw pointer. Only maximise is given true here,
    // just as only its images were read with true in loadTitlebarSkin, so the two calls have to be
    // changed together.
    return record->createButton (buttonType == juce::DocumentWindow::maximiseButton).release();
}

void ZQ3LookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int,
                                                    juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                    juce::Button* closeButton, bool)
{
    // A window passes null for a button it does not have, so place can receive null. Positions
    // depend on the stored images and the bar's width alone; the request to put the buttons on the
    // left is ignored.
    closeButtonImages.place (closeButton, titleBarW);
    maximiseButtonImages.place (maximiseButton, titleBarW);
    minimiseButtonImages.place (minimiseButton, titleBarW);
}

void ZQ3LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The same layout as the framework uses to size its tooltip window.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    // The bold 13 font and the width limit of 400 below belong to the size calculation: changed
    // only here, the text would no longer match the window it is drawn in.
    s.append (text, juce::Font (13.0f, juce::Font::bold), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    layout.draw (g, juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)));
}

void ZQ3LookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    // Both points have X at 0, so the gradient runs straight down, from the top colour at the
    // upper edge to the bottom colour at the header's full height.
    g.setGradientFill (juce::ColourGradient (headerGradientTop, 0.0f, 0.0f, headerGradientBottom, 0.0f,
                                             static_cast<float> (header.getHeight()), false));
    g.fillRect (0, 0, header.getWidth(), header.getHeight());
}

void ZQ3LookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                            const juce::String& columnName, int, int width, int height, bool, bool,
                                            int columnFlags)
{
    g.setColour (headerDividerColour);
    // Drawn inside the column along its right edge: with a width of 100 and a divider of 1 it
    // covers column 99. A divider width of 0 draws nothing.
    g.fillRect (width - headerDividerWidth, 0, headerDividerWidth, height);

    const auto font = headerFont.withHeight (headerFontSize);
    juce::Rectangle<int> area (4, 0, juce::jmax (0, width - 8), juce::jmax (0, height));

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // Cutting the strip off the text area keeps the name from running under the arrow. A
        // column 100 wide and 24 high gives a strip of 12 at X 84 and, with a margin of 2, a
        // target of 8 x 20 at X 86.
        const int s = juce::jmin (area.getWidth(), height / 2);
        const auto strip = area.removeFromRight (s);
        juce::Path arrow;
        // Y grows downwards, so the tip at -0.8 makes a forward sort point up and 0.8 makes a
        // backward sort point down.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        const float aw = s < 5 ? 0.0f : static_cast<float> (s - 4);
        const float ah = height < 5 ? 0.0f : static_cast<float> (height - 4);
        const juce::Rectangle<float> target (static_cast<float> (strip.getX() + 2), 2.0f, aw, ah);
        g.setColour (juce::Colour (0x99000000));
        // In a very narrow or low header no room is left after the margins, and the arrow is left
        // out instead of being scaled to an empty area.
        if (aw > 0.0f && ah > 0.0f)
            g.fillPath (arrow, arrow.getTransformToScaleToFit (target, true));
    }

    // Set here and not earlier, because the arrow may have changed the current colour.
    g.setColour (headerTextColour);
    g.setFont (font);
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}
