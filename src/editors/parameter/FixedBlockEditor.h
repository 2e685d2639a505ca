#pragma once

#include "editors/parameter/ParameterEditor.h"

/** A parameter page fixed on one block, with neither a type nor a variant selector: the
    sequencer dialog's and the controller source's pages of the Control block, the leveling
    panel's output page and the tuner's settings page. Each is this editor with its own
    style. Message thread only. */
class FixedBlockEditor : public ParameterEditor
{
public:
    struct Style
    {
        /** The block the page shows until setEffect chooses one (0 for none). */
        juce::uint16 blockId = 0;
        /** The name of the ten hidden page buttons. */
        juce::String pageButtonName;
        /** Whether the page follows the block's variants, or only showLayoutPage chooses it. */
        bool followsVariants = true;
        /** When set, a control's modifier action shows this text instead of opening a
            modifier: the page already edits one's source. */
        const char* modifierExplanation = nullptr;
        /** Filled behind the page when opaque. */
        juce::Colour background;
        /** Whether the page's builds and edits tell the screen about the frame's library entry. */
        bool reportsLibraryEntry = true;
        juce::String componentName;
    };

    /** The styles of the four pages. */
    static Style sequencerStyle();
    static Style controllerStyle();
    static Style levelingStyle();
    static Style tunerStyle();

    static constexpr const char* modifierInfoTitle = "ZQ3-Edit";
    static constexpr const char* controllerSourceInfo =
        "You are currently editing the controller Source of a Modifier.\n\nTo add a new modifier on this "
        "controller, finish editing this one and then add a new one by opening \"Controllers\" from the main "
        "ZQ3-Edit window.";
    static constexpr juce::uint32 tunerBackgroundColour = 0xFF2D2D2D;

    FixedBlockEditor (const PanelContext& context, ScreenHost& host, const Style& pageStyle);
    ~FixedBlockEditor() override;

    void getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                 juce::int16& variantParameter) override;
    void selectVariant() override;
    void createPageButtons() override;
    void showControlInfo (ORBEffectParam* control) override;
    void paint (juce::Graphics& g) override;

    const Style& getStyle() const noexcept { return style; }

protected:
    void handleControlEvent (ORBEffectParam& source) override;

private:
    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FixedBlockEditor)
};
