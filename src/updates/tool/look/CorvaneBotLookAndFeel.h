/*
 * Declares a look-and-feel whose drawing state is filled from a skin by explicit load calls. The
 * constructor loads nothing, so call loadAllSkins, or the single loaders, before the look is used
 * for drawing. The framework then calls the overrides, which read the members below and the
 * inherited colour table. The button images serve twice, first to create a title bar button and
 * then to position it.
 */
#pragma once

#include "skin/TitleButtonImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The backup tool's look: popup menus, the menu bar, alert windows, the slider thumb and
    document-window title bars, coloured and set from the tool skin's sections. */
class CorvaneBotLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** The title the tool's own window carries, drawn with its icon. */
    static constexpr const char* toolTitle = "CORVANE-BOT";

    explicit CorvaneBotLookAndFeel (const SkinManager* skin);
    ~CorvaneBotLookAndFeel() override;

    /* Each loader can be called alone and repeatedly; without its section it changes nothing. */
    void loadPopupMenuSkin();
    void loadMenuBarSkin();
    void loadAlertWindowSkin();
    void loadTitlebarSkin();
    void loadAllSkins();

    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;
    juce::Font getAlertWindowFont() override { return alertWindowFont; }
    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    /* The returned button belongs to the caller. */
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    const TitleButtonImages& getCloseButtonImages() const noexcept { return closeImages; }
    const TitleButtonImages& getMinimiseButtonImages() const noexcept { return minimiseImages; }
    const TitleButtonImages& getMaximiseButtonImages() const noexcept { return maximiseImages; }
    juce::Colour getPopupMenuBorderColour() const noexcept { return popupMenuBorder; }

    /** A colour as the framework brightens it by 0.15: each channel 255 - (255 - c) / 1.15. */
    static juce::Colour brightenedForInactive (juce::Colour colour);

private:
    /* Returns null when the section can't be had, and every loader checks for that. */
    const juce::XmlElement* section (const char* name) const;
    /* Changes the font in place, and expects an element obtained through section(). */
    void readFont (const juce::XmlElement& e, const char* fontAttribute, const char* sizeAttribute, juce::Font& font);

    /* Not owned. The loaders read through it, so it must be valid whenever one of them is called. */
    const SkinManager* skin = nullptr;
    /* The initialisers here and below are what is drawn with until the matching section has been
       loaded. */
    juce::Font popupMenuFont{14.0f};
    /* Alpha 0, so the first border stroke is invisible until the skin supplies a colour. */
    juce::Colour popupMenuBorder{0x00000000};
    juce::Font menuBarFont{14.0f};
    juce::Colour menuBarText{0xFF909090};
    juce::Colour menuBarSelectedText{0xFFFFCC00};
    juce::Font alertWindowFont{14.0f};
    juce::Font alertMessageFont{14.0f};
    TitleButtonImages closeImages, maximiseImages, minimiseImages;
    /* With alpha 0 the title bar gradient paints nothing before loading, and brightening for an
       inactive window keeps that alpha. */
    juce::Colour titleGradientTop{0x00000000}, titleGradientBottom{0x00000000};
    /* The y position of the icon in the tool window's title bar; its x is computed at each paint. */
    int iconRow = 0;
    juce::Font titleFont{14.0f};
    juce::Colour titleTextActive{0x00000000}, titleTextInactive{0x00000000};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneBotLookAndFeel)
};
