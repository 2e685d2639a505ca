/*
 * Holds the controls of one effect page and keeps them in step with the cached device values.
 * Visible controls and hidden watched bindings live in two owned lists, and values find their way
 * to both by block and parameter id. Changes come back through one listener callback, which sorts
 * service messages from control events. The page must be built before its layout parameters are
 * watched, because watching skips whatever a control already covers. Clearing cancels queued
 * requests before any control is deleted.
 */
#include "editors/parameter/ParameterEditor.h"

#include "controls/picker/PickerWindow.h"
#include "controls/readouts/ParamValueBubble.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/parameter/DependentControlRules.h"
#include "editors/parameter/behaviours/BlockBehaviour.h"
#include "editors/parameter/behaviours/CabinetBehaviour.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/layouts/EffectLayoutManager.h"
#include "skin/SkinManager.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <algorithm>

namespace
{
// Packs both ids into one number, the block in the upper half: block 2 and parameter 5 give
// 0x00020005. The block is widened to unsigned before the shift, so a high bit cannot overflow a
// signed int.
juce::int32 bindingKey (juce::uint16 blockId, juce::uint16 parameterId) noexcept
{
    return static_cast<juce::int32> ((static_cast<juce::uint32> (blockId) << 16) | parameterId);
}

// Turns the signed id into its 16-bit pattern, so ids above 0x7FFF compare equal to their unsigned
// form and -1 becomes 65535.
juce::uint16 rawParameter (const ORBEffectParam& binding) noexcept
{
    return static_cast<juce::uint16> (binding.getParameterId());
}

juce::Component* asComponent (ORBEffectParam* binding) noexcept { return dynamic_cast<juce::Component*> (binding); }
} // namespace

ParameterEditor::ParameterEditor (const PanelContext& context, ScreenHost& host)
    : ZQ3ComponentComm (context.comm)
    , controlManager (&context.controlFactory)
    , deviceManager (&context.deviceManager)
    , layoutManager (&context.layouts)
    , imageDepot (&context.imageDepot)
    , textStore (&context.textStore)
    , skin (&context.skin)
    , screen (host)
    , cabinet (std::make_unique<CabinetBehaviour> (*this))
    , dependentRules (std::make_unique<DependentControlRules> (*this))
{
    typeParamLatch.duration = TimedFlag::defaultDurationMs;
    setWantsKeyboardFocus (true);

    // The controls inside the view come before the page buttons in keyboard order.
    viewport.setExplicitFocusOrder (1);

    for (auto* bar : {&viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar()})
    {
        bar->setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff000000));
        bar->setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff494949));
    }

    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
}

ParameterEditor::~ParameterEditor()
{
    // Unsubscribing comes first, so no device change can reach the page while it is being taken
    // apart.
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);

    // Requests still queued refer to this page; they go before the controls do.
    cancelPendingRequests();
    clearControls (true, true);
    deletePageButtons();

    if (valueBubble != nullptr)
        removeChildComponent (valueBubble.get());
    valueBubble.reset();

    // The viewport was given ownership of the view, so this deletes it; the plain pointer is then
    // reset so that it does not dangle.
    viewport.setViewedComponent (nullptr, true);
    paramView = nullptr;
}

//==============================================================================
BlockBehaviour& ParameterEditor::behaviourFor (int type)
{
    // The cabinet's behaviour exists from construction because the editor also uses it directly
    // for its picker. The others are made on first request and kept, so state in a behaviour lasts
    // as long as the editor.
    if (type == EffectType::cabinet)
        return *cabinet;

    auto& behaviour = behaviours[type];
    if (behaviour == nullptr)
        behaviour = BlockBehaviour::create (type, *this);
    return *behaviour;
}

//==============================================================================
void ParameterEditor::setControlsEnabled (bool enabled)
{
    for (auto& entry : pageButtons)
        if (entry.button != nullptr)
            entry.button->setEnabled (enabled);

    // Labels (the cabinet name among them) keep their own state.
    for (auto* control : controls)
        if (control->followsPageEnabledState())
            if (auto* component = asComponent (control))
                component->setEnabled (enabled);
}

void ParameterEditor::buildFromSkin()
{
    // The old bubble goes before the skin is checked, so the call can be repeated, and without a
    // skin the editor simply has no bubble.
    if (valueBubble != nullptr)
        removeChildComponent (valueBubble.get());
    valueBubble.reset();

    if (skin == nullptr)
        return;

    ParamValueBubbleProps props;
    readParamValueBubbleProps (skin, skin->getSection ("ParamValueBubble"), props);
    valueBubble = createParamValueBubble (props);

    if (valueBubble != nullptr)
    {
        valueBubble->setVisible (false);
        addChildComponent (valueBubble.get());
    }
}

void ParameterEditor::clearControls (bool clearControlList, bool clearBindings)
{
    // Popups close first, while the controls they belong to still exist.
    dismissPopups();

    // Nothing still queued may answer into controls that are about to go.
    cancelPendingRequests();

    if (clearBindings)
    {
        // The editor stops listening before the bindings are deleted. The keys must be cleared
        // along with them, or watchParameter would take the parameters as still watched and never
        // make new bindings.
        for (auto* binding : watchedBindings)
            binding->removeChangeListener (this);
        watchedBindings.clear (true);
        watchedKeys.clear();
    }

    if (clearControlList)
    {
        // Each control is detached from its listeners and its parent before the list deletes it,
        // so neither the view nor a listener call can meet a half-destroyed widget.
        for (auto* control : controls)
        {
            control->removeChangeListener (this);
            if (auto* component = asComponent (control))
            {
                component->removeMouseListener (this);
                if (auto* parent = component->getParentComponent())
                    parent->removeChildComponent (component);
            }
        }
        controls.clear (true);
    }

    if (valueBubble != nullptr)
        valueBubble->setBubbleVisible (false);

    // The emptied view shrinks back to the viewport's size, so the extent of the old page does not
    // leave scroll bars behind.
    if (paramView != nullptr)
        paramView->setSize (viewport.getWidth(), viewport.getHeight());

    repaint();
}

// Appends all matches to `list`, which the caller must empty beforehand. Block ids are resolved on
// both sides, so two ids that resolve to the same block match here, while findControl compares
// them as stored.
void ParameterEditor::findControlsForParameter (juce::uint16 forBlockId, juce::uint16 parameterId,
                                                juce::Array<ORBEffectParam*>& list)
{
    const auto wanted = resolveBlock (forBlockId);

    auto collect = [&] (ORBEffectParam* binding, bool mayUseSecondary)
    {
        if (resolveBlock (binding->getBlockId()) != wanted)
            return;
        if (rawParameter (*binding) == parameterId)
            list.add (binding);
        else if (mayUseSecondary && binding->getSecondaryParameterId() != -1 &&
                 static_cast<juce::uint16> (binding->getSecondaryParameterId()) == parameterId)
            if (auto* secondary = binding->getSecondaryParam())
                list.add (secondary);
    };

    for (auto* control : controls)
        collect (control, true);
    for (auto* binding : watchedBindings)
        collect (binding, false);
}

void ParameterEditor::hook (juce::Array<ORBEffectParam*>&) {}

// Returns the first match only. Controls are searched before watched bindings, so a parameter that
// has both gives the control; null means that neither list has it.
ORBEffectParam* ParameterEditor::findControl (juce::uint16 forBlockId, juce::uint16 parameterId)
{
    for (auto* control : controls)
    {
        if (control->getBlockId() != forBlockId)
            continue;
        if (rawParameter (*control) == parameterId)
            return control;
        if (control->getSecondaryParameterId() != -1 &&
            static_cast<juce::uint16> (control->getSecondaryParameterId()) == parameterId)
            if (auto* secondary = control->getSecondaryParam())
                return secondary;
    }

    for (auto* binding : watchedBindings)
        if (binding->getBlockId() == forBlockId && rawParameter (*binding) == parameterId)
            return binding;

    return nullptr;
}

void ParameterEditor::watchParameter (juce::uint16 forBlockId, juce::uint16 parameterId)
{
    const auto key = bindingKey (forBlockId, parameterId);
    // A parameter is watched at most once, however often the layout names it; a second binding
    // would receive each value twice.
    if (watchedKeys.contains (key))
        return;

    watchedKeys.add (key);
    auto* binding = new ORBLabelComponent(); // never shown: it only carries the value
    binding->setBlockId (forBlockId);
    binding->setParameterId (static_cast<juce::int16> (parameterId));
    // Listening here lets changes of the hidden binding reach changeListenerCallback just as those
    // of a visible control do. The list takes ownership on the next line.
    binding->addChangeListener (this);
    watchedBindings.add (binding);
}

void ParameterEditor::watchLayoutParameters()
{
    if (effectLayout == nullptr)
        return;

    // An id of -1 marks an unused entry. A parameter already on the page needs no hidden binding,
    // which is why the controls have to be there first.
    for (auto id : effectLayout->parameters)
        if (id != -1 && findControl (blockId, static_cast<juce::uint16> (id)) == nullptr)
            watchParameter (blockId, static_cast<juce::uint16> (id));
}

// Fills the controls from cached values without asking the device, numbers them for the keyboard
// in list order, and finally restores the focus. Watched bindings are not refreshed here.
void ParameterEditor::refreshControlsFromCache()
{
    int order = 1;

    for (auto* control : controls)
    {
        const auto parameterId = rawParameter (*control);
        const auto controlBlock = resolveBlock (control->getBlockId());

        if (parameterId != noParameter)
        {
            if (controlBlock == ID_CONTROL && parameterId == modifierSelectParameter && control->followsValueList())
            {
                // This list takes its value directly and is then told that it changed. If nothing
                // is cached, getCachedInt leaves the 0 in place and the list is set to 0.
                juce::int32 value = 0;
                getCachedInt (controlBlock, parameterId, value);
                control->setValue (static_cast<juce::int16> (value));
                control->notify (ORBEvent::valueChanged, false, value);
            }
            else if (effectManager != nullptr)
            {
                ParameterValueInfo info;
                // The record bounds the id: with a count of 40, parameters 0 to 39 are applied and
                // a higher id is skipped even if a value was found.
                const auto* record = findEffectTypeRecord (effectTypeForBlock (controlBlock));
                if (effectManager->getParameterValue (static_cast<juce::int16> (controlBlock),
                                                      static_cast<juce::int16> (parameterId), 0, info) &&
                    record != nullptr && parameterId < record->parameterCount)
                    applyValueToControls (control, info);
            }
        }

        // Controls without a parameter get a number too, so the keyboard order has no gaps. With
        // 12 components the page buttons start at 13.
        if (auto* component = asComponent (control))
            component->setExplicitFocusOrder (order++);
    }

    // The buttons are siblings of the viewport, which comes first.
    order = juce::jmax (order, 2);
    // The numbering starts at 2 or later: on a page without controls it would otherwise begin at 1
    // and tie with the viewport.
    for (auto& entry : pageButtons)
        if (entry.button != nullptr)
            entry.button->setExplicitFocusOrder (order++);

    // The focus is remembered by ids instead of a pointer, so it survives a rebuild that replaced
    // the control. If the control is gone or not showing, the editor itself takes the focus and
    // keys still arrive.
    if (isVisible() && focusBinding.parameterId != -1)
    {
        auto* binding = findControl (static_cast<juce::uint16> (focusBinding.blockId),
                                     static_cast<juce::uint16> (focusBinding.parameterId));
        auto* component = binding != nullptr ? asComponent (binding) : nullptr;

        if (component != nullptr && component->isVisible() && component->isShowing())
            component->grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

// Registers the blocks of the current page afresh, so it has to run after the controls and
// bindings are in place.
void ParameterEditor::resetChangeTracking()
{
    pollTimes.fill (0);

    auto& tracker = getChangeCounters();
    tracker.clear();

    // Blocks are added only if the counters track values, and an id of 0 is left out because it
    // names no block of its own.
    if (tracker.tracksValues())
    {
        for (auto* control : controls)
            if (control->getBlockId() != 0)
                tracker.addId (static_cast<juce::int16> (control->getBlockId()));
        for (auto* binding : watchedBindings)
            if (binding->getBlockId() != 0)
                tracker.addId (static_cast<juce::int16> (binding->getBlockId()));
    }

    // These two blocks are tracked in either mode and whatever the page shows.
    tracker.addId (static_cast<juce::int16> (ID_DISTORT1));
    tracker.addId (static_cast<juce::int16> (ID_CAB1));
}

// Adds each resolved block once and keeps what the list already holds. Blocks that are only
// watched are not included.
void ParameterEditor::collectBlockIds (juce::Array<juce::int16>& list) const
{
    for (auto* control : controls)
        list.addIfNotAlreadyThere (static_cast<juce::int16> (resolveBlock (control->getBlockId())));
}

void ParameterEditor::dismissPopups()
{
    for (auto* control : controls)
        control->closePopup();

    cabinet->closePicker();
}

void ParameterEditor::dismissPopupsAndClear()
{
    dismissPopups();
    clearControls (true, true);
}

void ParameterEditor::setViewBounds (juce::Rectangle<int> rect)
{
    viewport.setBounds (rect);

    // An empty rectangle deletes the view, and the next usable one creates a new view, so other
    // code must expect paramView to be null in between.
    if (rect.getWidth() <= 0 || rect.getHeight() <= 0)
    {
        viewport.setViewedComponent (nullptr, true);
        paramView = nullptr;
        return;
    }

    if (paramView == nullptr)
    {
        paramView = new juce::Component (paramViewName);
        viewport.setViewedComponent (paramView, true);
    }

    viewport.setVisible (true);
    if (viewport.getParentComponent() != this)
        addAndMakeVisible (viewport);

    // The rectangle is in the editor's coordinates, but the view lives inside the viewport. For
    // one at (10, 20) of 300 by 200, the view keeps the size and moves back to (0, 0).
    paramView->setBounds (rect);
    paramView->setTopLeftPosition (0, 0);
}

//==============================================================================
void ParameterEditor::showValueBubble (bool show, ORBEffectParam* control)
{
    if (valueBubble == nullptr)
        return;

    // A null control, one that is not a component and one without a bubble all end with no value
    // here, and the bubble is then hidden.
    auto* component = control != nullptr ? asComponent (control) : nullptr;
    const auto bubble = component != nullptr ? control->valueBubble() : std::nullopt;

    if (!show || !bubble.has_value())
    {
        valueBubble->scheduleVisibility (false);
        return;
    }

    // Centres the bubble directly above the control. For a control at x 100, y 50 and 40 wide, a
    // bubble of 60 by 20 goes to (90, 30).
    const auto area = getLocalArea (component, component->getLocalBounds());
    valueBubble->setTopLeftPosition (area.getCentreX() - valueBubble->getWidth() / 2,
                                     area.getY() - valueBubble->getHeight());
    valueBubble->setAlwaysOnTop (true);
    valueBubble->toFront (false);
    valueBubble->setParameterText ({});
    valueBubble->setValueText (bubble->text);
    valueBubble->shownBlockId = control->getBlockId();
    valueBubble->shownParameterId = control->getParameterId();
    // Scheduled last, so the bubble has its new place and text before it can appear.
    valueBubble->scheduleVisibility (true);
}

namespace
{
/** The control with a value bubble that an event came from (the control itself or one of
    its parts), with what its bubble shows now. */
ORBEffectParam* controlWithValueBubble (juce::Component* eventComponent,
                                        std::optional<ORBEffectParam::ValueBubble>& bubble)
{
    // Walks up from the component under the mouse, since the event may come from a part of a
    // widget. A control without a bubble does not end the search; its parents are still tried.
    for (auto* c = eventComponent; c != nullptr; c = c->getParentComponent())
        if (auto* control = dynamic_cast<ORBEffectParam*> (c))
            if ((bubble = control->valueBubble()).has_value())
                return control;
    return nullptr;
}
} // namespace

void ParameterEditor::mouseEnter (const juce::MouseEvent& event)
{
    std::optional<ORBEffectParam::ValueBubble> bubble;
    // `bubble` may be read here only because a non-null control guarantees that it holds a value.
    if (auto* control = controlWithValueBubble (event.eventComponent, bubble); control != nullptr && bubble->showNow)
        showValueBubble (true, control);
}

void ParameterEditor::mouseExit (const juce::MouseEvent& event)
{
    std::optional<ORBEffectParam::ValueBubble> bubble;
    // Leaving hides the bubble whatever `showNow` says, so one shown for another reason goes as
    // well.
    if (auto* control = controlWithValueBubble (event.eventComponent, bubble))
        showValueBubble (false, control);
}

void ParameterEditor::paint (juce::Graphics& g)
{
    // Draws nothing but the divider, and that only for a built page with a block.
    if (blockId == 0 || !pageBuilt || !mixerDividerVisible)
        return;

    g.setColour (juce::Colour (mixerDivider.fillColour));
    g.fillRoundedRectangle (mixerDivider.bounds.toFloat(), mixerDivider.cornerRadius);
}

//==============================================================================
void ParameterEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    // Service sources are sorted out first, since they are not bindings and the lookup below is
    // meant for controls.
    if (source == deviceManager || source == screen.getWindowBroadcaster() || cabinet->isPickerSource (source))
    {
        handleServiceChange (source);
        return;
    }

    // A message may still arrive from a binding that has gone with its page: only a
    // binding the editor holds now is acted on.
    if (auto* binding = findKnownBinding (source))
        handleControlEvent (*binding);
}

void ParameterEditor::knobTrackingChanged (ControlModeTarget* dialog)
{
    // The dialog gets a copy of the pointer list, while the controls stay owned by the editor. The
    // copy must not be used after the page has been cleared.
    if (dialog != nullptr)
        dialog->applyKnobTracking (juce::Array<ORBEffectParam*> (controls.begin(), controls.size()));
}

void ParameterEditor::mouseScrollingChanged (ControlModeTarget* dialog)
{
    if (dialog != nullptr)
        dialog->applyMouseScrolling (juce::Array<ORBEffectParam*> (controls.begin(), controls.size()));
}

ORBEffectParam* ParameterEditor::findKnownBinding (const juce::ChangeBroadcaster* source) const
{
    if (source == nullptr)
        return nullptr;

    // The source is compared by address only. A match on a secondary parameter returns that
    // parameter, not the control that holds it, so the event is handled under the right id.
    for (auto* control : controls)
    {
        if (static_cast<const juce::ChangeBroadcaster*> (control) == source)
            return control;
        if (auto* secondary = control->getSecondaryParam())
            if (static_cast<const juce::ChangeBroadcaster*> (secondary) == source)
                return secondary;
    }

    for (auto* binding : watchedBindings)
        if (static_cast<const juce::ChangeBroadcaster*> (binding) == source)
            return binding;

    return findHostedBinding (source);
}

//==============================================================================
void ParameterEditor::cacheDeviceVersion()
{
    if (deviceManager == nullptr)
    {
        deviceKnown = false;
        deviceVersion = {};
        return;
    }

    // The model is read only when the version is known; otherwise modelByte keeps its previous
    // value, so deviceKnown has to be checked along with it.
    deviceKnown = deviceManager->getVersionInfo (deviceVersion, false);
    if (deviceKnown)
        modelByte = deviceManager->getConnectedModel();
}

// Clearing bit 0x40 takes the beta mark off the major number: 0x48 is compared as 8.
bool ParameterEditor::isVersionAdmitted (const VersionControl& item) const noexcept
{
    // A beta firmware counts as the release of the same number.
    return item.isValidFor (static_cast<int> (deviceVersion.major & ~0x40u), static_cast<int> (deviceVersion.minor));
}

int ParameterEditor::getCurrentChannel (juce::uint16 forBlockId) const
{
    int channel = 0;
    // Without a manager or a known channel the first one is used. A reported channel outside the
    // range is moved to the nearest valid one, so the result can always serve as an index.
    if (deviceManager == nullptr || !deviceManager->getBlockChannel (resolveBlock (forBlockId), channel))
        return 0;
    return juce::jlimit (0, BlockValueSet::numChannels - 1, channel);
}

// Reads the value for the block's current channel. On failure `value` is left untouched, so
// callers set a default first and may then ignore the result.
bool ParameterEditor::getCachedInt (juce::uint16 forBlockId, juce::uint16 parameterId, juce::int32& value) const
{
    if (effectManager == nullptr)
        return false;

    const auto block = resolveBlock (forBlockId);
    ParameterValueInfo info;
    if (!effectManager->getParameterValue (static_cast<juce::int16> (block), static_cast<juce::int16> (parameterId),
                                           getCurrentChannel (block), info))
        return false;

    value = info.intValue;
    return true;
}

int ParameterEditor::getLastPageIndexForType (int type) const noexcept
{
    // A type outside the table, negative ones included, gives page 0 instead of reading past the
    // array.
    return juce::isPositiveAndBelow (type, numEffectTypes) ? lastPageIndex[static_cast<size_t> (type)] : 0;
}

// Returns plain pointers in the same order. They own nothing and are valid only as long as `items`
// keeps its elements.
std::vector<EditorControl*> ParameterEditor::asList (const std::vector<std::unique_ptr<EditorControl>>& items)
{
    std::vector<EditorControl*> list;
    list.reserve (items.size());
    for (const auto& item : items)
        list.push_back (item.get());
    return list;
}
