/*
 * Builds an editor page's controls from its layout entries and ties each one to a device
 * parameter. Skin widgets are first read into one record per layout type; createControl then works
 * out block, parameter and position, buildControl makes the widget from its record, and bind gives
 * it range, locks and display options. Call setServices and loadControlTemplates before
 * createControl: without them controls are still made, but from default records and without ranges
 * or value lists. What setServices and loadControlTemplates store is shared by all later builds,
 * and controls already made are not revisited.
 */
#include "ZQ3ControlManager.h"

#include "ParameterValueList.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/cabinet/ZQ3CabNameLabel.h"
#include "controls/cabinet/ZQ3CabNumReadout.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/sliders/V3SliderComponent.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/EffectManager.h"
#include "model/layouts/EditorControl.h"
#include "model/layouts/LayoutVocabulary.h"
#include "model/layouts/PageLayout.h"
#include "model/settings/GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

namespace
{
/** What a layout type builds. */
enum class Kind
{
    none,
    knob,
    slider,
    toggle,
    button,
    drawableButton,
    dropDown,
    meter,
    label,
    menuArrow,
    graph,
    readout,
    cabNumber,
    sliderBar,
    micPad
};

// Layout type ids the factory treats one by one.
enum TypeId
{
    // These numbers must agree with the ids LayoutVocabulary returns for the control type names,
    // since both index the same records.
    knob = 2,
    knobCompact = 3,
    btnRectangle = 14,
    btnMute = 17,
    btnBypass = 18,
    btnBypassMix = 20,
    btnIconQuestion = 21,
    btnCabAlign = 22,
    btnKillDry = 23,
    btnMidiTest = 24,
    dropdownConfigurable = 41,
    meterRelHorzNoReadout = 52,
    sectionLabel = 58,
    sectionLabelMix = 59,
    labelBold = 60,
    labelConfigurable = 61,
    labelModifier = 62,
    labelExpertHeader = 63,
    labelSeperator = 64,
    labelMenuArrow = 65,
    labelQuestionIcon = 66,
    labelCabName = 67,
    labelCabMasterField = 68,
    graph_filter = 74,
    graph_megatap = 75,
    readoutCabNumber = 87,
    emptyControl = 93,
    // Upper limit of both the constructor's loop and createControl's check; a type with a higher
    // id is refused until this is raised.
    lastType = 93
};

// The one mapping from layout type to widget family, used when records are seeded, read from the
// skin and built from. The ranges have holes: 21 and 24 sit among the buttons but are drawable
// buttons, and 65 sits among the labels but is the menu arrow. Moving an id to another kind
// changes which record map is used for it in all three places.
Kind kindOf (int type) noexcept
{
    if (type >= 2 && type <= 6)
        return Kind::knob;
    if (type >= 7 && type <= 10)
        return Kind::slider;
    if (type >= 11 && type <= 13)
        return Kind::toggle;
    if ((type >= 14 && type <= 20) || type == 22 || type == 23)
        return Kind::button;
    if (type == 21 || type == 24)
        return Kind::drawableButton;
    if (type >= 25 && type <= 44)
        return Kind::dropDown;
    if (type >= 45 && type <= 57)
        return Kind::meter;
    if ((type >= 58 && type <= 64) || type == 66 || type == 67 || type == 68 || type == 93)
        return Kind::label;
    if (type == labelMenuArrow)
        return Kind::menuArrow;
    if (type >= 69 && type <= 84)
        return Kind::graph;
    if (type == 85)
        return Kind::readout;
    if (type == readoutCabNumber)
        return Kind::cabNumber;
    if (type >= 88 && type <= 90)
        return Kind::sliderBar;
    if (type == 91 || type == 92)
        return Kind::micPad;
    return Kind::none; // spacer, readoutLeftLabel and anything unknown
}

// Looks up without inserting, which operator[] could not do on a const map. A missing type gets a
// default record shared by all lookups of that record type; it is static, so the returned
// reference stays valid.
template <typename Record>
const Record& recordOf (const std::map<int, Record>& records, int type)
{
    static const Record defaults;
    const auto it = records.find (type);
    return it != records.end() ? it->second : defaults;
}

float finiteOrZero (float f) noexcept { return std::isfinite (f) ? f : 0.0f; }

const juce::String tempoNote (tempoParameterNote);
} // namespace

// Seeds a default record for each type that is kept in a map, so a widget absent from the skin can
// still be built.
ZQ3ControlManager::ZQ3ControlManager()
{
    for (int type = 1; type <= lastType; ++type)
    {
        switch (kindOf (type))
        {
            case Kind::knob:
                // Indexing a map inserts a default record when the key is missing; the statement
                // has no other purpose.
                knobRecords[type];
                break;
            case Kind::slider:
                sliderRecords[type];
                break;
            case Kind::toggle:
                toggleRecords[type];
                break;
            case Kind::button:
                buttonRecords[type];
                break;
            case Kind::drawableButton:
                drawableButtonRecords[type];
                break;
            case Kind::dropDown:
                dropDownRecords[type];
                break;
            case Kind::label:
                labelRecords[type];
                break;
            case Kind::meter:
                meterRecords[type];
                break;
            case Kind::graph:
                graphRecords[type];
                break;
            case Kind::sliderBar:
                sliderBarRecords[type];
                break;
            case Kind::micPad:
                micPadRecords[type];
                break;
            // Readout and cabinet number each have a single record member instead of a map, and
            // the menu arrow has no record, so there is nothing to seed for them.
            default:
                break;
        }
    }
}

ZQ3ControlManager::~ZQ3ControlManager() = default;

// Only stores the pointers. Any of them may be null: the parts that need a missing one are
// skipped. Cabinet widgets are handed the device manager when they are built, so a later call does
// not reach them.
void ZQ3ControlManager::setServices (EffectManager* effects, ZQ3DeviceManager* device,
                                     GlobalConfiguration* settings) noexcept
{
    effectManager = effects;
    deviceManager = device;
    configuration = settings;
}

//==============================================================================
void ZQ3ControlManager::loadControlTemplates (SkinManager* newSkin)
{
    // Kept even when the skin has no XML, because configurable labels ask it for typefaces while
    // they are built. The early returns below leave the records as the constructor or an earlier
    // load set them.
    skin = newSkin;
    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;

    const auto* section = skin->getSkinXml()->getChildByName ("GenericControls");
    if (section == nullptr)
        return;

    for (const auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto type =
            LayoutVocabulary::findId (LayoutVocabulary::controlTypeNames(), e->getStringAttribute ("name"));
        // A widget whose name is not in the vocabulary is skipped and the rest are still read. Two
        // widgets with the same name go into the same record, in document order.
        if (!type.has_value())
            continue;

        const int t = *type;
        switch (kindOf (t))
        {
            case Kind::knob:
                readKnobProps (skin, e, knobRecords[t]);
                break;
            case Kind::slider:
                readSliderProps (skin, e, sliderRecords[t]);
                break;
            case Kind::toggle:
                readV3ToggleCtrlProps (skin, e, toggleRecords[t]);
                break;
            case Kind::button:
                readZQ3RectTextBtnProps (skin, e, buttonRecords[t]);
                break;
            case Kind::drawableButton:
                readDrawableButtonProps (skin, e, drawableButtonRecords[t]);
                break;
            case Kind::dropDown:
                readZQ3DropDownCtrlProps (skin, e, dropDownRecords[t]);
                break;
            case Kind::label:
                readLabelProps (skin, e, labelRecords[t]);
                break;
            case Kind::readout:
                readVekFxReadoutProps (skin, e, readoutRecord);
                break;
            case Kind::cabNumber:
                readCabNumReadoutProps (skin, e, cabNumberRecord);
                break;
            case Kind::sliderBar:
                readSliderBarProps (skin, e, sliderBarRecords[t]);
                break;
            case Kind::micPad:
                readFlexiCabControlProps (skin, e, micPadRecords[t]);
                break;
            case Kind::meter:
                readMeterCtrlProps (skin, e, meterRecords[t]);
                break;
            case Kind::graph:
                readGraphProps (skin, e, graphRecords[t]);
                break;
            case Kind::menuArrow:
            case Kind::none:
                break;
        }
    }
}

//==============================================================================
juce::Point<int> ZQ3ControlManager::placeControl (const EditorControl& c, const PageLayout* pageLayout, bool mixerRow)
{
    // An explicit position is final: neither the grid nor the offsets are applied to it.
    if (c.hasPosition)
        return {c.x, c.y};

    juce::Point<int> p;
    if (pageLayout != nullptr)
    {
        // The cell number times the spacing, plus the origin: column 2 at a spacing of 80 from 10
        // gives x = 170, and an offset of 5 moves it to 175. Without a page layout the offsets
        // count from 0, 0.
        if (mixerRow)
            p = {pageLayout->mixerSpacingX * c.col + pageLayout->mixerX,
                 pageLayout->mixerSpacingY * c.row + pageLayout->mixerY};
        else
            p = {pageLayout->parametersSpacingX * c.col + pageLayout->parametersX,
                 pageLayout->parametersSpacingY * c.row + pageLayout->parametersY};
    }
    if (c.hasOffsetX)
        p.x += c.offsetX;
    if (c.hasOffsetY)
        p.y += c.offsetY;
    return p;
}

// Returns the global mix parameter to pair with this one, or -1 for none. Only the effect's own
// mix parameter is paired: with mix id 1 and global mix id 20, parameter 1 gives 20 and parameter
// 5 gives -1.
juce::int32 ZQ3ControlManager::findGlobalMixPairing (juce::int16 blockId, juce::int16 parameterId,
                                                     juce::int32 mixParameterId,
                                                     juce::int32 globalMixParameterId) noexcept
{
    // Block ids are unsigned but travel as signed 16-bit values; without the conversion, ids above
    // 32767 would be negative and miss the shunt range.
    const int block = static_cast<juce::uint16> (blockId);
    if (block == 0 || (block >= firstShuntBlockId && block <= lastShuntBlockId))
        return -1;
    if (mixParameterId == -1 || mixParameterId != parameterId || globalMixParameterId == -1)
        return -1;
    return globalMixParameterId;
}

// The leading :: picks the free function; without it the method would call itself.
std::unique_ptr<RectTextButton> ZQ3ControlManager::createDropDownArrowButton() { return ::createDropDownArrowButton(); }

//==============================================================================
std::unique_ptr<ORBEffectParam> ZQ3ControlManager::createControl (juce::int16 givenBlockId, EditorControl* entry,
                                                                  PageLayout* pageLayout, bool mixerRow)
{
    if (entry == nullptr)
        return nullptr;

    const int type = entry->controlType;
    // Turns away spacers and unknown types before anything is looked up, so callers must expect
    // null for some layout entries.
    if (type < 1 || type > lastType || kindOf (type) == Kind::none)
        return nullptr;

    // Identity.
    const auto* v3 = dynamic_cast<const V3EditorControl*> (entry);
    // A block named by the entry itself wins over the page's block, so one page can hold controls
    // of several blocks.
    const juce::int16 blockId = entry->hasBlock ? entry->blockId : givenBlockId;
    const auto effectType = effectTypeForBlock (static_cast<juce::uint16> (blockId));
    const auto& name = entry->name;
    // The offset shifts the entry's id: id 10 with an offset of 3 binds parameter 13. The value
    // list, the pairing and the binding all use this sum, not the entry's own id.
    const auto parameterId = static_cast<juce::int16> (entry->parameterId + (v3 != nullptr ? v3->parameterOffset : 0));

    // Global Mix pairing.
    juce::int32 mixId = -1, globalMixId = -1;
    // Without a record both ids stay -1, and findGlobalMixPairing then reports no pairing.
    if (const auto* record = findEffectTypeRecord (effectType))
    {
        mixId = record->furtherParameterIds[0];
        globalMixId = record->furtherParameterIds[1];
    }
    const auto paired = static_cast<juce::int16> (findGlobalMixPairing (blockId, parameterId, mixId, globalMixId));

    const auto position = placeControl (*entry, pageLayout, mixerRow);

    juce::Component* component = nullptr;
    auto control = buildControl (type, *entry, pageLayout, position, paired, name, blockId, parameterId, component);
    // Both are views of one object. The component pointer owns nothing and is valid only while
    // control is alive.
    if (control == nullptr || component == nullptr)
        return nullptr;

    // Binding comes after building because it overrides some of what buildControl sets, such as
    // the marker of disabled values.
    bind (*component, *control, type, *entry, blockId, parameterId, effectType, paired);
    return control;
}

std::unique_ptr<ORBEffectParam>
ZQ3ControlManager::buildControl (int type, const EditorControl& entry, const PageLayout* pageLayout,
                                 juce::Point<int> position, juce::int16 pairedParameterId, const juce::String& name,
                                 juce::int16 blockId, juce::int16 parameterId, juce::Component*& component)
{
    const auto* v3 = dynamic_cast<const V3EditorControl*> (&entry);
    const auto* v3Page = dynamic_cast<const V3PageLayout*> (pageLayout);
    auto x = position.x, y = position.y;

    // The control and its component are one object: the caller binds through both.
    const auto keep = [&component] (auto control) -> std::unique_ptr<ORBEffectParam>
    {
        // The address is taken before ownership moves into the returned base pointer. This
        // implicit conversion and the one on return also require the widget to be both a
        // juce::Component and an ORBEffectParam.
        component = control.get();
        return control;
    };

    switch (kindOf (type))
    {
        case Kind::knob:
        {
            // Only these two knob types can carry the second, global mix parameter; other knobs
            // ignore a pairing even when one was found.
            const bool globalMix = (type == knob || type == knobCompact) && pairedParameterId != -1;
            auto k = createV3RotaryKnob (recordOf (knobRecords, type), name, globalMix, pairedParameterId);
            if (k == nullptr)
                return nullptr;
            k->setTopLeftPosition (x, y);
            return keep (std::move (k));
        }

        case Kind::slider:
        {
            auto s = createV3SliderComponent (recordOf (sliderRecords, type), name);
            if (s == nullptr)
                return nullptr;
            s->setTopLeftPosition (x, y);
            return keep (std::move (s));
        }

        case Kind::toggle:
        {
            auto t = createV3ToggleCtrl (recordOf (toggleRecords, type));
            if (t == nullptr)
                return nullptr;
            t->setTopLeftPosition (x, y);
            // Qualified because the widget also inherits setName from juce::Component. bind later
            // sets both names.
            t->ORBEffectParam::setName (name);
            return keep (std::move (t));
        }

        case Kind::button:
        {
            auto b = createZQ3RectTextBtn (recordOf (buttonRecords, type), true);
            if (b == nullptr)
                return nullptr;

            // These types, 14 to 17, show the entry's name as their text. Bypass and cabinet align
            // buttons get no text from the entry here.
            if (type >= btnRectangle && type <= btnMute)
            {
                b->setWantsKeyboardFocus (true);
                b->setTopLeftPosition (x, y);
                b->setLabelTextForAllStates (name);
            }
            else if (type >= btnBypass && type <= btnBypassMix)
            {
                // A V3 page has a dedicated place for the bypass button. It replaces the grid
                // position together with any offset, but never an explicit position.
                if (!entry.hasPosition && v3Page != nullptr)
                    x = v3Page->bypassButtonX, y = v3Page->bypassButtonY;
                b->setTopLeftPosition (x, y);
            }
            else if (type == btnKillDry)
            {
                if (!entry.hasPosition && v3Page != nullptr)
                    x = 0, y = 0; // the page layout has no place for it
                b->setTopLeftPosition (x, y);
                for (int state = RectTextButton::stateNormal; state <= RectTextButton::stateDown; ++state)
                    b->setStateLabelText (state, name, false);
            }
            else // btnCabAlign
            {
                b->setTopLeftPosition (x, y);
            }
            return keep (std::move (b));
        }

        case Kind::drawableButton:
        {
            auto b = createDrawableButton (recordOf (drawableButtonRecords, type));
            if (b == nullptr)
                return nullptr;
            b->setTopLeftPosition (x, y);
            b->setWantsKeyboardFocus (false);
            b->setNotifyOnClick (true);
            // A question button's name is the topic of the help it shows.
            if (type == btnIconQuestion && name.isNotEmpty())
                b->setTooltip (name);
            if (type == btnMidiTest)
            {
                b->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
                b->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
            }
            return keep (std::move (b));
        }

        case Kind::dropDown:
        {
            auto d = createZQ3DropDownCtrl (recordOf (dropDownRecords, type));
            if (d == nullptr)
                return nullptr;
            d->setTopLeftPosition (x, y);
            d->ORBEffectParam::setName (name);
            if (type == dropdownConfigurable && v3 != nullptr)
            {
                // One non-zero dimension is enough for both to be passed on, so a width of 120
                // with no height hands over 120 and 0.
                if (v3->dropdownWidth != 0 || v3->dropdownHeight != 0)
                    d->setDropdownSize (v3->dropdownWidth, v3->dropdownHeight);
                if (v3->dropdownEditable)
                    d->makeEditable();
            }
            juce::StringArray prefixes, labels;
            juce::Array<juce::int16> values;
            // The list is built once, at creation, from the resolved block and parameter. On
            // failure, for example with no effect or device manager set, the drop-down is still
            // returned, without value labels.
            if (getParameterValueList (blockId, parameterId, prefixes, labels, values))
                d->setValueLabels (labels, values);
            return keep (std::move (d));
        }

        case Kind::label:
        {
            // Handled apart from the other labels because it is a different class that needs the
            // device, the settings and the text store.
            if (type == labelCabName)
            {
                auto c = createZQ3CabNameLabel (recordOf (labelRecords, type));
                if (c == nullptr)
                    return nullptr;
                c->setDeviceManager (deviceManager);
                c->setSettings (configuration);
                c->setTextStore (textStore);
                c->setTopLeftPosition (x, y);
                c->juce::Component::setName (name);
                return keep (std::move (c));
            }

            auto l = createLabel (recordOf (labelRecords, type));
            if (l == nullptr)
                return nullptr;

            switch (type)
            {
                case sectionLabel:
                case sectionLabelMix:
                {
                    // A column count wins over the pixel count: 100 pixels with 4 columns at a
                    // spacing of 80 gives a width of 320.
                    int width = v3 != nullptr ? v3->sectionLabelPixelCount : 0;
                    // A column count needs the page's spacing; without a page layout the
                    // pixel count holds.
                    if (v3 != nullptr && v3->sectionLabelColumnCount >= 1 && pageLayout != nullptr)
                        width = v3->sectionLabelColumnCount * pageLayout->parametersSpacingX;
                    if (type == sectionLabel && v3 != nullptr &&
                        (v3->sectionLabelLineWidth != 0.0f || v3->sectionLabelLineColour != 0))
                    {
                        // Works on a copy and writes it back, so a width or colour the entry
                        // leaves at zero keeps the value the label already had.
                        auto lines = l->getGroupLines();
                        if (v3->sectionLabelLineWidth != 0.0f)
                            lines.width = v3->sectionLabelLineWidth;
                        if (v3->sectionLabelLineColour != 0)
                            lines.colour = v3->sectionLabelLineColour;
                        l->setGroupLines (lines);
                    }
                    l->setBounds (x, y, width, l->getHeight());
                    l->setText (name, juce::dontSendNotification);
                    break;
                }

                case labelBold:
                    l->setTopLeftPosition (x, y);
                    l->setText (name, juce::dontSendNotification);
                    // Must follow setText, since the width is measured from the text the label
                    // holds.
                    l->fitWidthToText();
                    break;

                case labelConfigurable:
                    l->setTopLeftPosition (x, y);
                    l->setText (name, juce::dontSendNotification);
                    if (v3 != nullptr)
                    {
                        // Zero means the entry sets no colour, so the label keeps the one from its
                        // record. The size below follows the same rule.
                        if (v3->labelFontColour != 0)
                            l->setTextColour (v3->labelFontColour);
                        // The typeface goes in first at the current height and the entry's size is
                        // applied after it. The width is fitted last, because a change of face or
                        // size alters how wide the text is. An unknown face leaves the font
                        // unchanged.
                        if (v3->labelFont.isNotEmpty() && skin != nullptr)
                            if (auto* face = skin->getTypeface (v3->labelFont))
                                l->setFontKeepingHeight (juce::Font (face));
                        if (v3->labelFontSize != 0.0f)
                            l->setFontHeight (v3->labelFontSize);
                    }
                    if (v3 != nullptr && v3->labelWidth != 0)
                        l->setSize (v3->labelWidth, l->getHeight());
                    else
                        l->fitWidthToText();
                    break;

                case labelModifier:
                case labelExpertHeader:
                    l->setTopLeftPosition (x, y);
                    l->setText (name, juce::dontSendNotification);
                    l->fitWidthToText();
                    // Enabled here without condition; for other labels bind does it only when they
                    // have a parameter.
                    l->enableEvents();
                    break;

                case labelSeperator:
                    if (v3 != nullptr)
                        l->setBounds (x, y, l->getWidth(), v3->separatorHeight);
                    break;

                case emptyControl:
                    l->setTopLeftPosition (x, y);
                    // Hidden but still returned, so bind gives it a block and parameter like any
                    // other control.
                    l->setVisible (false);
                    break;

                case labelQuestionIcon:
                case labelCabMasterField:
                default:
                    l->setTopLeftPosition (x, y);
                    break;
            }
            return keep (std::move (l));
        }

        case Kind::menuArrow:
        {
            auto b = createDropDownArrowButton();
            if (b == nullptr)
                return nullptr;
            b->setTopLeftPosition (x, y);
            b->setTooltip (name);
            b->enableClickEvent();
            return keep (std::move (b));
        }

        case Kind::readout:
        {
            auto r = createVekFxReadout (readoutRecord);
            if (r == nullptr)
                return nullptr;
            r->setTopLeftPosition (x, y);
            r->setValueText ("0");
            // Allows at most eight characters: digits, a point and a minus sign.
            r->setInputRestrictions (8, ".-0123456789");
            return keep (std::move (r));
        }

        case Kind::cabNumber:
        {
            auto r = createZQ3CabNumReadout (cabNumberRecord);
            if (r == nullptr)
                return nullptr;
            r->setDeviceManager (deviceManager); // and no cabinet slot
            // setBounds supplies the size and also the skin's own position, so the move to the
            // layout position has to come second.
            r->setBounds (cabNumberRecord.bounds);
            r->setTopLeftPosition (x, y);
            r->clearNumberOffset();
            return keep (std::move (r));
        }

        case Kind::sliderBar:
        {
            auto s = createSliderBar (recordOf (sliderBarRecords, type));
            if (s == nullptr)
                return nullptr;
            s->setTopLeftPosition (x, y);
            s->ORBEffectParam::setName (name);
            // The default rule; bind replaces it with 'N' for two cabinet parameters.
            s->setDisabledValueRule ('(');
            s->disableScrollWheel();
            return keep (std::move (s));
        }

        case Kind::micPad:
        {
            auto m = createFlexiCabControl (recordOf (micPadRecords, type));
            if (m == nullptr)
                return nullptr;
            m->setTopLeftPosition (x, y);
            m->juce::Component::setName (name);
            return keep (std::move (m));
        }

        case Kind::meter:
        {
            auto m = createV3MeterCtrl (recordOf (meterRecords, type));
            if (m == nullptr)
                return nullptr;
            m->setTopLeftPosition (x, y);
            m->ORBEffectParam::setName (name);
            // The type without a readout takes no dB range from the entry; the other meters do
            // when it is a V3 entry.
            if (type == meterRelHorzNoReadout)
                m->setWantsKeyboardFocus (false);
            else if (v3 != nullptr)
                m->setDbRange (v3->minDb, v3->maxDb); // shows level 0 over the range
            return keep (std::move (m));
        }

        case Kind::graph:
        {
            auto g = createV3GraphCtrl (recordOf (graphRecords, type));
            if (g == nullptr)
                return nullptr;
            g->setTopLeftPosition (x, y);
            if (type == graph_filter || type == graph_megatap)
                g->linkIndexes();
            return keep (std::move (g));
        }

        // createControl has already refused this kind; the case keeps the switch complete and ends
        // in the null return.
        case Kind::none:
            break;
    }
    return nullptr;
}

//==============================================================================
void ZQ3ControlManager::bind (juce::Component& component, ORBEffectParam& binding, int type, const EditorControl& entry,
                              juce::int16 blockId, juce::int16 parameterId, juce::int32 effectType,
                              juce::int16 pairedParameterId)
{
    // The casts give null for other widgets or plain entries, and the tests on these pointers
    // below decide which options apply. That lets one method serve all kinds.
    const auto* v3 = dynamic_cast<const V3EditorControl*> (&entry);
    auto* knobControl = dynamic_cast<V3RotaryKnob*> (&component);
    auto* sliderBar = dynamic_cast<ORBSliderBar*> (&component);

    // The definition: kind, range and modifier capability.
    int kind = 0;
    // These stay at zero when there is no effect manager or no definition, so such a control is
    // bound with an empty range and no modifier.
    float rangeMin = 0.0f, rangeMax = 0.0f;
    bool modifierCapable = false;
    if (effectManager != nullptr)
        if (const auto definition = effectManager->findParameterDefinition (blockId, parameterId))
        {
            // A zero scale counts as 1, as in the value lists. Bounds of 0 and 1 with a scale of
            // 100 give a range of 0 to 100.
            const float scale = definition->displayScale == 0.0f ? 1.0f : definition->displayScale;
            kind = definition->getValueType();
            rangeMin = finiteOrZero (scale * definition->minimum);
            rangeMax = finiteOrZero (scale * definition->maximum);
            // Bit 0 of the flags marks a parameter that can take a modifier.
            modifierCapable = (definition->flags & 1) != 0;
        }

    binding.setBlockId (static_cast<juce::uint16> (blockId));
    binding.setParameterId (parameterId);
    binding.setDisplayType (kind);
    binding.setRange (rangeMin, rangeMax);
    binding.setShowsDynamicInfo (entry.showsDynamicInfo);
    binding.setName (entry.name);
    binding.setHasModifier (modifierCapable);
    // Without a modifier parameter of its own, the control uses the parameter it shows.
    binding.setModifierParameterId (entry.hasModifierParameter ? entry.modifierParameterId : parameterId);
    binding.clearRightClickModifierMenu();
    if (entry.hasControllingParameter)
    {
        juce::Array<juce::int16> values;
        for (auto v : entry.controllingValues)
            values.add (v);
        juce::StringArray strings;
        for (const auto& s : entry.controllingStrings)
            strings.add (s);
        binding.setControllingParameter (entry.controllingParameterId, values, strings, entry.controllingNot);
    }
    // The partner lives in the same block. A control without a secondary part returns null and the
    // pairing is dropped; buildControl asks for one only on the two plain knob types.
    if (pairedParameterId != -1)
        if (auto* secondary = binding.getSecondaryParam())
        {
            secondary->setBlockId (static_cast<juce::uint16> (blockId));
            secondary->setParameterId (pairedParameterId);
        }

    // The layout entry's own options.
    if (v3 != nullptr)
    {
        // A negative code means the entry sets none, whereas 0 is a real code and is passed on.
        if (v3->messageCode >= 0)
            binding.setMessageCode (v3->messageCode);
        binding.setDisabledText (v3->disabledText);
        if (v3->hasSecondaryParameter)
            binding.setSecondaryParameterId (v3->secondaryParameterId);
        // A separate flag tells whether the colour was given, so here even a zero colour is
        // applied, unlike the knob colour below.
        if (knobControl != nullptr && v3->hasLabelColour)
            knobControl->setLabelTextColour (juce::Colour (v3->labelColour));
        if (v3->usesDynamicParameterId)
            binding.setDynamicParameterId (v3->dynamicParameterId);
    }

    // Plain entries fall back to direction 0 and no colour, the forward arc with the skin's
    // colours.
    const int direction = v3 != nullptr ? v3->knobDirection : 0;
    const juce::uint32 colour = v3 != nullptr ? v3->knobColour : 0;

    if (knobControl != nullptr)
    {
        knobControl->setRotationRange (300.0f);
        if (configuration != nullptr)
        {
            // The setting counts from 1 and the knob's mode from 0: 1 becomes 0 and 2 becomes 1.
            // Any other value leaves the knob's own mode.
            if (configuration->knobTracking == 1)
                knobControl->setTrackingMode (0);
            else if (configuration->knobTracking == 2)
                knobControl->setTrackingMode (1);
        }
        // Set for every knob first; the cabinet rows at the end replace the '(' with 'N'.
        knobControl->setDisableMarker (true, '(');
        if (direction == -1)
            knobControl->setArcDirection (KnobProps::reverse);
        else if (direction == 1)
            knobControl->setValueArcFrom (0.0f); // bipolar: from the top
        else
            knobControl->setArcDirection (KnobProps::forward);
        // One colour fills both arguments, since the entry carries only one. Zero keeps the skin's
        // pair.
        if (colour != 0)
            knobControl->setArcColours (juce::Colour (colour), juce::Colour (colour));
    }

    if (sliderBar != nullptr)
    {
        // Maps the same direction values as the knobs to bar modes: -1 gives 1, 1 gives 2, and
        // anything else gives 0.
        sliderBar->setBarMode (direction == -1 ? 1 : (direction == 1 ? 2 : 0));
        if (colour != 0)
            sliderBar->setBarColours (juce::Colour (colour), juce::Colour (colour));
    }

    // A label with no parameter, id -1, is left as buildControl made it.
    if (auto* label = dynamic_cast<ORBLabelComponent*> (&component); label != nullptr && parameterId != -1)
        label->enableEvents();
    if (auto* button = dynamic_cast<juce::Button*> (&component);
        button != nullptr && v3 != nullptr && v3->buttonToggles)
        button->setClickingTogglesState (true);

    // Locks; a tempo-driven one explains itself on the disabled control.
    for (auto id : entry.lockParameterIds)
    {
        // Every lock is registered; only those the tempo controls add the note, and only knobs and
        // slider bars receive it. Several tempo locks set the same text again.
        binding.addLockParameter (id);
        if (isTempoControlledParameter (static_cast<juce::uint16> (blockId), static_cast<juce::uint16> (id)))
        {
            if (knobControl != nullptr)
                knobControl->setDisabledTooltip (tempoNote);
            if (sliderBar != nullptr)
                sliderBar->setDisabledTooltip (tempoNote);
        }
    }

    if (configuration != nullptr)
    {
        // Settings 1 and 2 turn the second flag off and on, and 3 turns the first flag off. Any
        // other value leaves both flags as the control was built.
        switch (configuration->mouseScrolling)
        {
            case 1:
                binding.setSecondDisplayFlag (false);
                break;
            case 2:
                binding.setSecondDisplayFlag (true);
                break;
            case 3:
                binding.setFirstDisplayFlag (false);
                break;
            default:
                break;
        }
    }

    // The cabinet number steps in mode 1 whatever its definition says. Elsewhere value types 1,
    // 10, 11 and 12 use mode 1 and the rest mode 2, including type 0, which is left when no
    // definition was found.
    if (type == readoutCabNumber)
        binding.setStepMode (1);
    else
        binding.setStepMode ((kind == 1 || kind == 10 || kind == 11 || kind == 12) ? 1 : 2);

    // The component's name is separate from the one given to the binding above, so both have to be
    // set.
    component.setName (entry.name);

    if (auto* graph = dynamic_cast<V3GraphCtrl*> (&component); graph != nullptr && v3 != nullptr)
    {
        for (auto index : v3->graphIndices)
            if (index < V3GraphCtrl::numIndexes)
                graph->enableIndex (index);
        if (v3->graphOScope)
            graph->setOscilloscope (true);
        // The X parameter decides whether there are markers at all; a Y parameter alone is
        // ignored. X without Y is passed on with noParameter in its place.
        if (v3->graphMarkerXParameterId != -1)
        {
            const int markerY =
                v3->graphMarkerYParameterId != -1 ? v3->graphMarkerYParameterId : GraphIndexState::noParameter;
            for (auto index : v3->graphIndices)
                if (index < V3GraphCtrl::numIndexes)
                    graph->setMarkerParameters (index, v3->graphMarkerXParameterId, markerY);
        }
    }

    // Cabinet blocks: numbered cabinet lists, and "N" marks a disabled cabinet value.
    if (effectType == EffectType::cabinet)
    {
        if (parameterId == 65 || parameterId == 66)
            if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (&component))
                dropDown->setNumbered (true);
        if (parameterId == 75 || parameterId == 76)
        {
            if (knobControl != nullptr)
                knobControl->setDisableMarker (true, 'N');
            if (sliderBar != nullptr)
                sliderBar->setDisabledValueRule ('N');
        }
    }
}

//==============================================================================
bool ZQ3ControlManager::getParameterValueList (juce::int16 blockId, juce::int16 parameterId,
                                               juce::StringArray& prefixes, juce::StringArray& labels,
                                               juce::Array<juce::int16>& values) const
{
    // Both services are required, so even the fixed lists that need no definition are refused
    // without them.
    if (effectManager == nullptr || deviceManager == nullptr)
        return false;

    const auto block = static_cast<juce::uint16> (blockId);
    ValueListSource source;
    source.effectType = effectTypeForBlock (block);
    // Parameter ids are signed here but unsigned in the list builder: -6 becomes 65530, which is
    // how the fixed controller list recognises its row.
    source.parameterId = static_cast<juce::uint16> (parameterId);

    int channel = 0;
    // An unknown channel or one outside 0 to 3 falls back to the first. It matters only for
    // reading the key below.
    if (!deviceManager->getBlockChannel (block, channel) || !juce::isPositiveAndBelow (channel, 4))
        channel = 0;

    const auto definition = effectManager->findParameterDefinition (blockId, parameterId);
    // The source holds a plain pointer, so definition must stay in scope until build returns. It
    // may be null, which the fixed lists accept.
    source.definition = definition.get();

    if (const auto* record = findEffectTypeRecord (source.effectType))
        source.isSelector = record->typeParameterId != -1 && record->typeParameterId == parameterId;
    source.isTempoDriven = isTempoControlledParameter (block, source.parameterId);

    // Only the note rows use the key, so the value is read just for them. If the read fails the
    // key stays 0 and the notes start from C.
    if (source.effectType == EffectType::pitchShifter && parameterId >= 68 && parameterId <= 74)
    {
        ParameterValueInfo key;
        if (effectManager->getParameterValue (blockId, 111, channel, key))
            source.key = key.intValue;
    }

    return ParameterValueList::build (source, prefixes, labels, values);
}
