#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RectTextButton;
class SkinManager;

/** The pop-up strip of seven colour swatches from which the user picks the colour of one
    amp channel. Its owner places, shows and hides it; the palette tells its listeners the
    chosen colour, and that it was dismissed by a press or a focus change anywhere outside
    it (also while hidden, so listeners take a repeated dismissal calmly). Message thread. */
class AmpChannelColorPalette : public juce::Component, public juce::Button::Listener, public juce::FocusChangeListener
{
public:
    static constexpr int numColours = 7;
    static constexpr int paletteWidth = 218;
    static constexpr int paletteHeight = 32;
    static constexpr const char* checkMarkEntry = "svg/icon_check.svg";
    static constexpr juce::uint32 colours[numColours] = {0xFFCC0000, 0xFFFF9900, 0xFFFFFF00, 0xFF00FF33,
                                                         0xFF00FFFF, 0xFF0000FF, 0xFFCD00FF};

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void channelColourChosen (int channel, int colourIndex) = 0;
        virtual void paletteDismissed() = 0;
    };

    /** The swatches show the skin's check mark when selected (none without a skin). */
    explicit AmpChannelColorPalette (const SkinManager* skin = nullptr);
    ~AmpChannelColorPalette() override;

    /** Stores the channel and index; an index below 7 switches its swatch on. */
    void setSelection (int channel, int colourIndex);
    /** Tells every listener that the palette was dismissed. */
    void dismiss();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    int getChannel() const noexcept { return channel; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    RectTextButton* getSwatch (int index) const noexcept { return swatches[index]; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

private:
    /** True for the palette and its direct children. */
    bool isOwnComponent (const juce::Component* component) const noexcept;

    juce::ListenerList<Listener> listeners;
    int channel = 0;
    int selectedIndex = 0;
    juce::OwnedArray<RectTextButton> swatches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpChannelColorPalette)
};

/** The palette as the main content holds it: zoomed with the screen. */
class AmpChannelColorPaletteEx : public AmpChannelColorPalette, public ORBResizableComponent
{
public:
    using AmpChannelColorPalette::AmpChannelColorPalette;

    void rescale (bool apply) override { applyScaleTo (*this, apply); }
};
