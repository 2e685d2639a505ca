// The parameter editor's answers from the device: each value is cached and written into
// every control bound to it; curves, markers, modifiers and meters go to the controls that
// draw them, each control taking what its class shows.
#include "editors/pages/EditorValueScaling.h"
#include "editors/parameter/ParameterEditor.h"

#include "editors/parameter/DependentControlRules.h"

#include "controls/readouts/ParamValueBubble.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/CurvePoints.h"
#include "model/definitions/EffectManager.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/layouts/EffectLayout.h"

#include <cmath>
#include <limits>

namespace replyRules
{
constexpr int pitchKeyParameter = 111;
constexpr int analyzerResolutionParameter = 11;

// Covers 68 to 74 inclusive and the key parameter 111; 67 and 75 are outside.
bool isPitchListParameter (int parameterId) noexcept
{
    return (parameterId >= 68 && parameterId <= 74) || parameterId == pitchKeyParameter;
}

// The parameters whose value text can alter the choices in drop-downs. For these, onParameterValue
// compares the new text with the cached one.
bool hasDynamicList (int type, int parameterId) noexcept
{
    return (type == EffectType::multitapDelay && (parameterId == 63 || parameterId == 64)) ||
           (type == EffectType::pitchShifter && isPitchListParameter (parameterId));
}

// The looper values that onParameterValue cuts to whole numbers before they are cached.
bool isLooperTimeParameter (int parameterId) noexcept
{
    return parameterId == 18 || parameterId == 19 || parameterId == 21 || parameterId == 22;
}
} // namespace replyRules

//==============================================================================
void ParameterEditor::onParameterIntValue (const ParameterValueInfo& info) { onParameterValue (info); }

// Takes a reply through a fixed order: check it, complete its integer value, compare it with the
// cache, store it, show it, then choose pages and refresh lists. The later steps read the cache,
// so none of them may move ahead of the store.
void ParameterEditor::onParameterValue (const ParameterValueInfo& reply)
{
    // A copy, because intValue may be filled in below before the value is stored and shown.
    auto info = reply;
    const auto block = static_cast<juce::uint16> (info.effectId);
    const auto parameterId = static_cast<juce::uint16> (info.parameterId);
    const int type = effectTypeOf (block);

    // Cleared before the value is checked, so that even a refused answer lets pollControls ask for
    // the type again.
    if (parameterId == static_cast<juce::uint16> (typeParamId))
        typeParamLatch.clear();

    // A value that is not a number is neither cached nor shown: the request is answered.
    bool refused = !std::isfinite (info.floatValue);

    if (!refused && type == EffectType::looper && replyRules::isLooperTimeParameter (parameterId))
    {
        // The range is checked before the conversion, since casting an out-of-range number to an
        // integer is undefined. Double holds both limits exactly, which float does not. 2.9
        // becomes 2, -2.9 becomes -2, and 3000000000 is refused.
        const double truncated = std::trunc (static_cast<double> (info.floatValue));
        refused =
            truncated < std::numeric_limits<juce::int32>::min() || truncated > std::numeric_limits<juce::int32>::max();
        if (!refused)
            info.intValue = static_cast<juce::int32> (truncated);
    }

    if (refused)
    {
        // Nothing is stored, but the holds are released; a meter control would otherwise still
        // count as waiting and pollMeters would skip it.
        juce::Array<ORBEffectParam*> targets;
        findControlsForParameter (block, parameterId, targets);
        for (auto* target : targets)
            target->editHold.clear();
        return;
    }

    const int channel = getCurrentChannel (block);
    bool listChanged = false;

    if (replyRules::hasDynamicList (type, parameterId))
    {
        // The key arrives as text, so its integer value is derived from the note name.
        if (type == EffectType::pitchShifter && parameterId == replyRules::pitchKeyParameter)
            info.intValue = EditorValueScaling::noteIndex (info.text);

        // Has to read the cache before setParameterValue overwrites it. The text decides, not the
        // number, and a value not cached before counts as changed.
        ParameterValueInfo cached;
        listChanged = effectManager == nullptr ||
                      !effectManager->getParameterValue (info.effectId, info.parameterId, channel, cached) ||
                      cached.text != info.text;
    }

    // Stored before the controls are updated, because updateControllingVisibility and
    // selectVariant read it back from the cache.
    if (effectManager != nullptr)
        effectManager->setParameterValue (channel, info);

    applyValueToControls (nullptr, info);

    // These are the values that can change the layout, the variant, which pages are offered or
    // what a page's tables show. Other replies leave the pages alone.
    if (parameterId == static_cast<juce::uint16> (typeParamId) ||
        parameterId == static_cast<juce::uint16> (variantParamId) ||
        (effectLayout != nullptr && effectLayout->hasParameter (parameterId)) || pageUsesParameter (block, parameterId))
        selectVariant();

    // Runs after selectVariant, which may have rebuilt the page, so the refresh works on the
    // controls now in place.
    if (listChanged)
        refreshDynamicDropDowns (block, parameterId);
}

//==============================================================================
void ParameterEditor::applyValueToControls (ORBEffectParam* control, const ParameterValueInfo& info)
{
    // A given control is updated alone; null means every control bound to the reply's block and
    // parameter.
    juce::Array<ORBEffectParam*> targets;

    if (control != nullptr)
        targets.add (control);
    else
        findControlsForParameter (static_cast<juce::uint16> (info.effectId),
                                  static_cast<juce::uint16> (info.parameterId), targets);

    for (auto* target : targets)
    {
        target->applyDeviceValue (info);
        // The value bubble is changed only if it shows this very parameter of this target's block.
        if (valueBubble != nullptr && valueBubble->shownParameterId == info.parameterId &&
            valueBubble->shownBlockId == target->getBlockId())
            valueBubble->setValueText (info.text);
        updateDependentControls (target, info);
        updateControllingVisibility (target);
    }

    // Once per value and outside the loop, so graphs get their markers even when no control is
    // bound to the parameter.
    updateGraphMarkers (info);
}

void ParameterEditor::updateDependentControls (ORBEffectParam* control, const ParameterValueInfo& info)
{
    dependentRules->apply (control, info);
}

//==============================================================================
void ParameterEditor::updateControllingVisibility (ORBEffectParam* control)
{
    // Controls without a controlling parameter keep whatever visibility they have.
    if (control == nullptr || !control->hasControllingParameter())
        return;

    // ORBEffectParam does not itself give access to visibility, so the control is cast to a
    // component; one that is not a component is left alone.
    auto* component = dynamic_cast<juce::Component*> (control);

    if (component == nullptr)
        return;

    const auto block = static_cast<juce::uint16> (control->getBlockId() == 0 ? blockId : control->getBlockId());
    ParameterValueInfo value;
    // Starts as hidden: until the controlling value has been cached, the control is not shown.
    bool show = false;

    if (effectManager != nullptr &&
        effectManager->getParameterValue (static_cast<juce::int16> (block), control->getControllingParameterId(),
                                          getCurrentChannel (block), value))
    {
        const auto& strings = control->getControllingStrings();

        // Without strings the integer value decides. With strings, one of them occurring anywhere
        // in the value's text is enough, case-sensitively: "LFO" matches "LFO 1" but not "lfo 1".
        if (strings.isEmpty())
            show = control->matchesControllingValue (static_cast<juce::int16> (value.intValue));
        else
            for (const auto& s : strings)
                show = show || value.text.contains (s);
    }

    component->setVisible (show);
}

// The value goes to every control unfiltered; each decides for itself whether it draws a marker
// for it.
void ParameterEditor::updateGraphMarkers (const ParameterValueInfo& info)
{
    for (auto* control : controls)
        control->applyMarkerValue (info);
}

void ParameterEditor::onChannelStatus (int forBlockId, int curve, juce::int32 status)
{
    updateCurveStatus (forBlockId, curve, status);
}

void ParameterEditor::updateCurveStatus (int forBlockId, int curve, juce::int32 status)
{
    // One record for the page: curves that linked controls share are asked once.
    CurveRequests requests;

    for (auto* control : controls)
        if (control->getBlockId() == 0 || control->getBlockId() == forBlockId)
            control->applyCurveStatus (curve, status, requests);

    // Sent after all controls have seen the status, so they add to one record first. Only requests
    // for curve data are acted on here.
    for (const auto& ask : requests.asks)
        if (ask.kind == CurveRequests::data)
            requestChannelData (forBlockId, ask.value);
}

// Last step of the curve exchange: the points are read once, converted if this is an analyzer, and
// handed to each control of the block.
void ParameterEditor::onChannelData (int forBlockId, int curve, const juce::uint8* data, int size)
{
    const auto arrived = CurvePoints::read (data, size);
    auto points = arrived.points;
    int count = arrived.count;

    if (effectType == EffectType::realtimeAnalyzer)
    {
        juce::int32 resolution = 0;
        getCachedInt (static_cast<juce::uint16> (forBlockId), replyRules::analyzerResolutionParameter, resolution);
        // The cached resolution and the number of points received determine how many are used.
        // Only those are converted to levels, and the controls receive the same count.
        count = EditorValueScaling::analyzerPointCount (resolution, arrived.count);

        for (int i = 0; i < count; ++i)
            points[(size_t)i] = EditorValueScaling::analyzerLevel (points[(size_t)i]);
    }

    // Visibility is worked out again only for controls that report having taken the curve.
    for (auto* control : controls)
        if ((control->getBlockId() == 0 || control->getBlockId() == forBlockId) &&
            control->applyCurveData (curve, points.data(), count))
            updateControllingVisibility (control);
}

void ParameterEditor::onModifierValue (int forBlockId, int parameterId, juce::int32 value)
{
    // Any value other than 0 means a modifier is attached. From then on pollControls asks for this
    // control on every pass, and releasing secondHold lets pollModifiers ask again.
    if (auto* control = findControl (static_cast<juce::uint16> (forBlockId), static_cast<juce::uint16> (parameterId)))
    {
        control->setModifierEnabled (value != 0);
        control->secondHold.clear();
    }
}

void ParameterEditor::onMeterValues (int forBlockId, float& a, float&, float&, float&)
{
    // Only the input block has a meter parameter here; for other blocks the search uses
    // noParameter, and a control found that way has its hold released but gets no level.
    const auto parameterId = forBlockId == ID_INPUT1 ? meterParameter : noParameter;

    if (auto* control = findControl (static_cast<juce::uint16> (forBlockId), parameterId))
    {
        control->editHold.clear();

        // Only the first of the four values is shown.
        if (forBlockId == ID_INPUT1)
            control->applyLevel (a);
    }
}

//==============================================================================
void ParameterEditor::refreshDynamicDropDowns (juce::uint16 forBlockId, juce::uint16 parameterId)
{
    // Lists that depend on each other are refreshed as a group. A change of any of 68 to 74, or of
    // key 111, refreshes 68 to 74; either of 63 and 64 refreshes both.
    const int type = effectTypeOf (forBlockId);
    juce::Array<int> ids;

    if (type == EffectType::pitchShifter && replyRules::isPitchListParameter (parameterId))
    {
        for (int p = 68; p <= 74; ++p)
            ids.add (p);
    }
    else if (type == EffectType::multitapDelay && (parameterId == 63 || parameterId == 64))
    {
        ids.add (63);
        ids.add (64);
    }
    else
    {
        for (auto* control : controls)
            if (control->showsDynamicInfo())
            {
                // Releasing the hold lets pollControls request this control's definition again.
                control->thirdHold.clear();
                // Several controls may show one parameter, which is then refreshed only once.
                ids.addIfNotAlreadyThere (control->getParameterId() & 0xFFFF);
            }
    }

    for (const int id : ids)
    {
        auto* dropDown = findControl (blockId, static_cast<juce::uint16> (id));

        if (dropDown == nullptr || !dropDown->followsValueList())
            continue;

        // Read before the labels are replaced and put back afterwards, so the selection does not
        // depend on what relabelling does to it.
        const auto value = dropDown->getValue();
        juce::StringArray prefixes, labels;
        juce::Array<juce::int16> values;

        // If no list can be had the old labels stay, but the value is still restored and
        // requested.
        if (controlManager != nullptr &&
            controlManager->getParameterValueList (static_cast<juce::int16> (blockId), static_cast<juce::int16> (id),
                                                   prefixes, labels, values))
            dropDown->setValueLabels (labels, values);

        screen.lendPicker (*dropDown);
        dropDown->setValue (value);
        // The answer returns through onParameterValue. With the same text as the cached one it
        // does not count as a list change, so this request does not set off another refresh.
        requestParameterValue (blockId, id);
    }
}
