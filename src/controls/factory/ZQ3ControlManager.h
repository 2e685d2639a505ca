#pragma once

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/V3ToggleCtrl.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/cabinet/CabNumReadout.h"
#include "controls/cabinet/FlexiCabControl.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/graphs/V3MeterCtrl.h"
#include "controls/knobs/KnobProps.h"
#include "controls/readouts/VekFxReadout.h"
#include "controls/sliders/ORBSliderBar.h"
#include "controls/sliders/SliderProps.h"
#include "skin/widgets/LabelProps.h"

#include <map>

class EditorControl;
class EffectManager;
class GlobalConfiguration;
class LocalisedTextStore;
class ORBEffectParam;
class PageLayout;
class RectTextButton;
class SkinManager;
class ZQ3DeviceManager;

/** The widget factory of the effect pages. It keeps one skin record per control template
    of the skin section "GenericControls" and turns each layout entry into a placed control
    bound to its block and parameter; it also builds the value lists of list parameters.
    Keeps no reference to the controls it builds. Message thread only. */
class ZQ3ControlManager
{
public:
    /** No skin; every record at its default. */
    ZQ3ControlManager();
    virtual ~ZQ3ControlManager();

    /** Where definitions, stored values, block channels and the KNOB_TRACKING and
        MOUSE_SCROLLING settings come from; any may be null. They must outlive the manager. */
    void setServices (EffectManager* effects, ZQ3DeviceManager* device, GlobalConfiguration* settings) noexcept;
    /** Where the controls' own texts come from (the cabinet label's import title); may be
        null. It must outlive the manager. */
    void setTextStore (const LocalisedTextStore* store) noexcept { textStore = store; }

    /** Remembers the skin and reads every template of its "GenericControls" section, in
        document order (a later template of a name reads over an earlier one). */
    void loadControlTemplates (SkinManager* skin);

    /** Builds, places and binds the control of one layout entry, handed to the caller (the
        binding is the control: a component too). Null for a missing entry, a type that makes
        no control, or a template from which its factory builds nothing. */
    std::unique_ptr<ORBEffectParam> createControl (juce::int16 blockId, EditorControl* control, PageLayout* pageLayout,
                                                   bool mixerRow);

    /** The drop-down list of a list parameter (see ParameterValueList); false without an
        effect manager or device manager, or when the list needs a definition there is not. */
    bool getParameterValueList (juce::int16 blockId, juce::int16 parameterId, juce::StringArray& prefixes,
                                juce::StringArray& labels, juce::Array<juce::int16>& values) const;

    /** The small menu arrow. */
    static std::unique_ptr<RectTextButton> createDropDownArrowButton();

    /** Where an entry lands: at its exact position, else on the page layout's parameter or
        mixer grid (the origin without one), plus its offsets. */
    static juce::Point<int> placeControl (const EditorControl& control, const PageLayout* pageLayout, bool mixerRow);

    /** The Global Mix parameter paired with (block, parameter), or -1. */
    static juce::int32 findGlobalMixPairing (juce::int16 blockId, juce::int16 parameterId, juce::int32 mixParameterId,
                                             juce::int32 globalMixParameterId) noexcept;

    SkinManager* getSkin() const noexcept { return skin; }

private:
    std::unique_ptr<ORBEffectParam> buildControl (int type, const EditorControl& entry, const PageLayout* pageLayout,
                                                  juce::Point<int> position, juce::int16 pairedParameterId,
                                                  const juce::String& name, juce::int16 blockId,
                                                  juce::int16 parameterId, juce::Component*& component);
    void bind (juce::Component& component, ORBEffectParam& binding, int type, const EditorControl& entry,
               juce::int16 blockId, juce::int16 parameterId, juce::int32 effectType, juce::int16 pairedParameterId);

    SkinManager* skin = nullptr;
    EffectManager* effectManager = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    GlobalConfiguration* configuration = nullptr;
    const LocalisedTextStore* textStore = nullptr;

    // One record per template, keyed by the layout type id.
    std::map<int, KnobProps> knobRecords;
    std::map<int, SliderProps> sliderRecords;
    std::map<int, V3ToggleCtrlProps> toggleRecords;
    std::map<int, ZQ3RectTextBtnProps> buttonRecords;
    std::map<int, DrawableButtonProps> drawableButtonRecords;
    std::map<int, V3MeterCtrlProps> meterRecords;
    std::map<int, GraphProps> graphRecords;
    std::map<int, LabelProps> labelRecords;
    std::map<int, ZQ3DropDownCtrlProps> dropDownRecords;
    std::map<int, SliderBarProps> sliderBarRecords;
    std::map<int, FlexiCabControlProps> micPadRecords;
    VekFxReadoutProps readoutRecord;
    CabNumReadoutProps cabNumberRecord;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZQ3ControlManager)
};
