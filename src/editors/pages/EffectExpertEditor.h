#pragma once

#include "editors/parameter/ParameterEditor.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"

#include <memory>

class ORBDrawableButton;

/** The parameter editor of the expert view: every parameter of the selected block on the
    pages of the expert layout file, a row of ten page buttons, a painted parameter field
    that is also the scrolling view, and a close button that leaves the expert view. The
    main content creates it over the main window; the block editor frame forwards block
    selections and page steps to it. Message thread only. */
class EffectExpertEditor : public ParameterEditor, public ORBResizableComponent
{
public:
    static constexpr int editorX = 330, editorY = 62, editorWidth = 1190, editorHeight = 803;

    /** The editor reads its pages from the context's expert layouts instead of the
        standard ones. */
    EffectExpertEditor (const PanelContext& context, ScreenHost& host);
    ~EffectExpertEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                 juce::int16& variantParameter) override;
    void buildFromSkin() override;
    void createPageButtons() override;
    void buttonClicked (juce::Button* button) override;
    void rescale (bool apply) override;

    /** Builds the page-button row from one skin element. */

    /** Places the viewport and paramView on the parameter field. */
    void placeParameterView();

    const FieldBoxProps& getParameterField() const noexcept { return parameterField; }
    ORBDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }

private:
    FieldBoxProps parameterField;
    std::unique_ptr<ORBDrawableButton> closeButton;

    JUCE_DECLARE_NON_COPYABLE (EffectExpertEditor)
};
