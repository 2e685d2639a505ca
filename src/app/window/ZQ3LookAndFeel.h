#pragma once

#include "controls/dialogs/GenericDialogProps.h"
#include "device/jobs/JobInterfaces.h"
#include "skin/TitleButtonImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

class ORBDrawableButton;
class SkinManager;

/** The application's look and feel, drawn from the skin's window, menu, tooltip, table
    header, scroll bar and dialog sections. While its busy flag is set (a device job
    runs), every component shows the wait cursor. Message thread only.

    Use: construct before any skin exists, call loadSkin once the skin archive has
    loaded, then make it the default look and feel; reset the default before it dies. */
class ZQ3LookAndFeel : public juce::LookAndFeel_V4, public BusyFlag
{
public:
    struct MenuBarProps
    {
        juce::Font font;
        float fontSize = 0.0f;
        juce::Colour selectedTextColour{0xFFFFCC00};
        juce::Colour textColour{0xFF909090};
        juce::Colour highlightColour{0x00000000};
        juce::Rectangle<int> bounds;
    };

    using TitleButtonImages = ::TitleButtonImages;

    ZQ3LookAndFeel();
    ~ZQ3LookAndFeel() override;

    /** Property of a menu bar component, true while one of its menus is open: only that
        menu's title is highlighted then, not the one the mouse happens to rest on. */
    static constexpr const char* menuOpenProperty = "menuOpen";

    /** Reads every skin section this look and feel draws with. The skin must outlive it. */
    void loadSkin (SkinManager& skinManager);
    void loadMenuBarSkin (MenuBarProps& props, const juce::String& tagName);

    // The wait cursor, once made, is kept: the system makes a cursor afresh (reading its
    // theme) whenever nobody holds one, and the flag goes on and off with every job.
    void setBusy (bool isBusy) override { busy = isBusy; }
    bool isBusy() const noexcept { return busy; }

    GenericDialogProps dialogProps;
    MenuBarProps menuBar;
    int titleBarHeight = 26;
    std::unique_ptr<ORBDrawableButton> settingsButton, viewSizeButton, pauseButton;
    int viewSizeButtonOffset = 0;

    // Read-only views for the windows that place things by these values.
    float getPopupMenuFontSize() const noexcept { return popupMenuFontSize; }
    juce::Colour getPopupMenuBorderColour() const noexcept { return popupMenuBorderColour; }
    float getAlertFontSize() const noexcept { return alertFontSize; }
    float getAlertMessageFontSize() const noexcept { return alertMessageFontSize; }
    juce::Colour getTitleGradientTop() const noexcept { return titleGradientTop; }
    juce::Colour getTitleGradientBottom() const noexcept { return titleGradientBottom; }
    juce::Point<int> getTitleIconPosition() const noexcept { return {titleIconX, titleIconY}; }
    juce::Colour getTitleStatusColour() const noexcept { return titleStatusColour; }
    float getTitleStatusFontSize() const noexcept { return titleStatusFontSize; }
    const TitleButtonImages& getCloseButtonImages() const noexcept { return closeButtonImages; }
    const TitleButtonImages& getMinimiseButtonImages() const noexcept { return minimiseButtonImages; }
    const TitleButtonImages& getMaximiseButtonImages() const noexcept { return maximiseButtonImages; }
    juce::Colour getHeaderGradientTop() const noexcept { return headerGradientTop; }
    juce::Colour getHeaderGradientBottom() const noexcept { return headerGradientBottom; }
    juce::Colour getHeaderTextColour() const noexcept { return headerTextColour; }
    float getHeaderFontSize() const noexcept { return headerFontSize; }
    juce::Colour getHeaderDividerColour() const noexcept { return headerDividerColour; }
    int getHeaderDividerWidth() const noexcept { return headerDividerWidth; }

    /** The text a popup item shows for the framework's shortcut text. */
    static juce::String popupShortcutText (const juce::String& shortcutText);

    // juce::LookAndFeel
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;
    juce::MouseCursor getMouseCursorFor (juce::Component& component) override;

    // juce::AlertWindow::LookAndFeelMethods
    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }
    juce::Font getAlertWindowFont() override { return alertFont; }
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    /** Where a message box of that size draws its icon: inside the box, in the column left of
        the text. Empty when there is no room. */
    static juce::Rectangle<int> alertIconArea (juce::Rectangle<int> box, int buttonHeight);

    // juce::PopupMenu::LookAndFeelMethods
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    // juce::ResizableWindow::LookAndFeelMethods
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // juce::DocumentWindow::LookAndFeelMethods
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    // juce::TooltipWindow::LookAndFeelMethods
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // juce::TableHeaderComponent::LookAndFeelMethods
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

private:
    void loadPopupMenuSkin();
    void loadAlertWindowSkin();
    void loadTitlebarSkin();
    void loadTooltipSkin();
    void loadScrollbarSkin();
    void loadTableHeaderSkin();
    void loadGenericDialogSkin();
    void releaseTitleBarButtons();
    void readFont (const juce::XmlElement& e, const char* name, juce::Font& font) const;

    bool busy = false;
    // Held while busy: the toolkit keeps a standard cursor only while someone holds it, and
    // otherwise makes it anew, reading the cursor theme from disk, for every component asked.
    std::optional<juce::MouseCursor> waitCursor;
    SkinManager* skin = nullptr;
    juce::Font popupMenuFont;
    float popupMenuFontSize = 0.0f;
    juce::Colour popupMenuBorderColour{0x00000000};
    juce::Font alertFont, alertMessageFont;
    float alertFontSize = 0.0f, alertMessageFontSize = 0.0f;
    TitleButtonImages closeButtonImages, maximiseButtonImages, minimiseButtonImages;
    juce::Colour titleGradientTop{0x00000000}, titleGradientBottom{0x00000000};
    int titleIconX = 0, titleIconY = 0;
    juce::Font titleStatusFont;
    juce::Colour titleStatusColour{0x00000000};
    float titleStatusFontSize = 0.0f;
    juce::Colour headerGradientTop{0x00000000}, headerGradientBottom{0x00000000};
    juce::Font headerFont;
    juce::Colour headerTextColour{0x00000000};
    float headerFontSize = 0.0f;
    juce::Colour headerDividerColour{0x00000000};
    int headerDividerWidth = 0;

    JUCE_DECLARE_NON_COPYABLE (ZQ3LookAndFeel)
};
