#include "MixRoutingPanel.h"

#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/knobs/V3RotaryKnob.h"
#include "controls/menus/MenuItemDefinition.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/ParameterControlFactory.h"
#include "editors/strip/ChannelButtons.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/layouts/EditorControl.h"
#include "model/layouts/EffectLayoutManager.h"
#include "platform/Clock.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

namespace
{
constexpr const char* sectionName = "MixRoutingPanel";
constexpr int levelParameterId = 0;
constexpr int mixParameterId = 1;
constexpr int bypassParameterId = 3;
constexpr int bypassModeParameterId = 4;
constexpr int killDryParameterId = 7;

/** Reverb, delay, multitap delay, plex delay and pitch: the types with a dry signal to kill. */
bool hasKillDry (int blockId)
{
    const auto type = effectTypeForBlock (static_cast<juce::uint16> (juce::jmax (0, blockId)));
    return type == EffectType::reverb || type == EffectType::delay || type == EffectType::multitapDelay ||
           type == EffectType::plexDelay || type == EffectType::pitchShifter;
}

bool isDrive (int blockId) noexcept { return blockId >= 118 && blockId <= 121; }
constexpr int driveLevelParameterId = 13, driveMixParameterId = 14;

/** What a mix-page widget stands for, as the common parameter id. A Drive block moves the
    knobs named "Mix" and "Level" to parameters of its own, so their current ids do not say. */
int roleOf (const ORBEffectParam& binding, bool isKnob)
{
    if (isKnob && binding.getName() == "Mix")
        return mixParameterId;
    if (isKnob && binding.getName() == "Level")
        return levelParameterId;
    return binding.getParameterId();
}

std::unique_ptr<ORBLabelComponent> makeLabel (const SkinManager* skin, const juce::XmlElement& element)
{
    LabelProps props;
    readLabelProps (skin, &element, props);
    return createLabel (props);
}

/** A page container: transparent, so the meters the panel paints show through it. */
std::unique_ptr<juce::Component> makePage (const juce::XmlElement& element)
{
    auto page = std::make_unique<juce::Component>();
    page->setInterceptsMouseClicks (false, true);
    page->setBounds (parseSkinRectangle (element.getStringAttribute ("bounds")));
    return page;
}

void rebind (ORBEffectParam& binding, int blockId)
{
    binding.setBlockId (static_cast<juce::uint16> (blockId));
    if (auto* secondary = binding.getSecondaryParam(); secondary != nullptr && secondary != &binding)
        secondary->setBlockId (static_cast<juce::uint16> (blockId));
}
} // namespace

//==============================================================================
MixRoutingPanel::MixRoutingPanel (const PanelContext& panelContext, ScreenHost& host)
    : ZQ3ComponentComm (panelContext.comm)
    , context (panelContext)
    , screen (host)
{
    setName (sectionName);
    outputMeterRequest.duration = static_cast<juce::int32> (meterHoldMs);
    for (auto& column : columns)
        column.meterRequest.duration = static_cast<juce::int32> (meterHoldMs);
}

MixRoutingPanel::~MixRoutingPanel()
{
    clearControls();
    for (auto& column : columns)
    {
        column.channelButtons.clear();
        column.channelField.reset();
        column.arrowButton.reset();
    }
    labelPost = {};
    labelFx1.reset();
    routingPage.reset();
    mixPage.reset();
}

//==============================================================================
void MixRoutingPanel::layoutFromSkin()
{
    ++layoutGeneration;
    clearControls();

    const auto* section = context.skin.getSection (sectionName);
    if (section == nullptr)
        return;

    columnSpacing = section->getIntAttribute ("column_spacing", 0);

    if (const auto* page = section->getChildByName ("PageMix"))
        buildMixPage (*page);
    if (const auto* page = section->getChildByName ("PageRouting"))
        buildRoutingPage (*page);

    readNamedWidgets (*section,
                      {
                          {"btnPage",
                           [this] (const juce::XmlElement& widget)
                           {
                               createPageButton (widget, 0);
                               createPageButton (widget, 1);
                           }},
                          {"labelColumn",
                           [this] (const juce::XmlElement& widget)
                           {
                               for (int n = 0; n < numSlots; ++n)
                               {
                                   auto& label = columnLabels[static_cast<size_t> (n)];
                                   if (label != nullptr)
                                       removeChildComponent (label.get());
                                   label = makeLabel (&context.skin, widget);
                                   if (label == nullptr)
                                       continue;
                                   label->setTopLeftPosition (label->getX() + n * columnSpacing, label->getY());
                                   label->setText (juce::String::formatted ("FX%d", n + 1), juce::dontSendNotification);
                                   addAndMakeVisible (*label);
                               }
                           }},
                      });

    showPage (0);
}

void MixRoutingPanel::createPageButton (const juce::XmlElement& element, int index)
{
    auto& button = pageButtons[static_cast<size_t> (index)];
    if (button != nullptr)
        removeChildComponent (button.get());
    button = createRectTextButtonFromSkin (&context.skin, &element);
    if (button == nullptr)
        return;

    button->setTopLeftPosition (button->getX(), button->getY() + index * button->getHeight());
    const juce::String text = index == 0 ? "Mix Overview" : "Routing";
    for (int state = RectTextButton::stateNormal; state <= RectTextButton::stateDown; ++state)
        button->setStateLabelText (state, text, false);
    button->setWantsKeyboardFocus (false);
    button->addListener (this);
    addAndMakeVisible (*button);
}

MixColumn::Widget MixRoutingPanel::createWidget (const juce::XmlElement& element, int shiftX)
{
    MixColumn::Widget widget;
    auto control = context.layouts.createEditorControl (0, element);
    if (control == nullptr)
        return widget;
    control->x += shiftX;

    auto binding = context.controlFactory.createControl (0, control.get(), nullptr, false);
    auto* component = dynamic_cast<juce::Component*> (binding.get());
    if (component == nullptr)
        return widget; // a binding that is no component: nothing to show

    widget.binding = binding.release();
    widget.component.reset (component);
    widget.layoutType = control->controlType;
    return widget;
}

void MixRoutingPanel::buildMixPage (const juce::XmlElement& element)
{
    mixPage = makePage (element);
    addChildComponent (*mixPage);

    // A reader of a widget that each slot's column has, shifted by the column's place.
    using ColumnReader = std::function<void (MixColumn & column, int shift, const juce::XmlElement& widget)>;
    const auto eachColumn = [this] (ColumnReader read)
    {
        return [this, read] (const juce::XmlElement& widget)
        {
            for (int n = 0; n < numSlots; ++n)
                read (columns[static_cast<size_t> (n)], n * columnSpacing, widget);
        };
    };
    const auto meterReader = [&] (int index)
    {
        return eachColumn (
            [this, index] (MixColumn& column, int shift, const juce::XmlElement& widget)
            {
                auto& meter = column.meters[static_cast<size_t> (index)];
                const auto bounds = parseSkinRectangle (widget.getStringAttribute ("bounds"));
                meter.setBounds (bounds.withX (bounds.getX() + mixPage->getX() + shift));
                meter.colourOn = parseSkinColour (widget.getStringAttribute ("clrOn"));
                meter.colourOff = parseSkinColour (widget.getStringAttribute ("clrOff"));
                meter.colourClip = parseSkinColour (widget.getStringAttribute ("clrClip"));
            });
    };

    readNamedWidgets (
        element,
        {
            {"btnChannelArrow", eachColumn (
                                    [this] (MixColumn& column, int shift, const juce::XmlElement& widget)
                                    {
                                        column.arrowButton = ZQ3ControlManager::createDropDownArrowButton();
                                        if (column.arrowButton == nullptr)
                                            return;
                                        column.arrowButton->juce::Component::setName ("Channel Context Menu");
                                        column.arrowButton->setTopLeftPosition (widget.getIntAttribute ("positionX") +
                                                                                    shift,
                                                                                widget.getIntAttribute ("positionY"));
                                        column.arrowButton->addListener (this);
                                        column.arrowButton->setDisplayFactors (alphaEnabled, alphaDisabled);
                                        mixPage->addAndMakeVisible (*column.arrowButton);
                                    })},
            {"fieldChannels", eachColumn (
                                  [this] (MixColumn& column, int shift, const juce::XmlElement& widget)
                                  {
                                      ControlFieldProps props;
                                      readControlFieldProps (&context.skin, &widget, props);
                                      props.useAlpha = true;
                                      props.alphaDisabled = alphaDisabled;
                                      column.channelButtons.clear();
                                      column.channelField = createControlField (props);
                                      if (column.channelField == nullptr)
                                          return;
                                      column.channelField->setTopLeftPosition (column.channelField->getX() + shift,
                                                                               column.channelField->getY());
                                      mixPage->addAndMakeVisible (*column.channelField);
                                  })},
            {"btnChannel", eachColumn (
                               [this] (MixColumn& column, int, const juce::XmlElement& widget)
                               {
                                   juce::OwnedArray<RectTextButton> made;
                                   createChannelButtons (&context.skin, &widget, this, made);
                                   column.channelButtons.clear();
                                   while (!made.isEmpty() && column.channelButtons.size() < 4)
                                   {
                                       auto* button = made.removeAndReturn (0);
                                       button->setDisplayFactors (alphaEnabled, alphaDisabled);
                                       column.channelButtons.add (button);
                                       if (column.channelField != nullptr)
                                           column.channelField->addAndMakeVisible (button);
                                   }
                               })},
            {"meterInL", meterReader (MixColumn::inputLeft)},
            {"meterInR", meterReader (MixColumn::inputRight)},
            {"meterOutL", meterReader (MixColumn::outputLeft)},
            {"meterOutR", meterReader (MixColumn::outputRight)},
        });

    // Each control of the page once per slot, all for block 0 until the slots are known.
    for (const auto* entry : element.getChildWithTagNameIterator ("EditorControl"))
    {
        for (int n = 0; n < numSlots; ++n)
        {
            auto widget = createWidget (*entry, n * columnSpacing);
            if (widget.component == nullptr)
                continue;
            widget.binding->setDisplayFactors (alphaEnabled, alphaDisabled);
            widget.component->setHasFocusOutline (widget.layoutType != menuArrowLayoutType);
            widget.component->setEnabled (false);
            mixPage->addAndMakeVisible (*widget.component);
            columns[static_cast<size_t> (n)].widgets.push_back (std::move (widget));
        }
    }
}

void MixRoutingPanel::buildRoutingPage (const juce::XmlElement& element)
{
    routingPage = makePage (element);
    addChildComponent (*routingPage);

    readNamedWidgets (element,
                      {
                          {"labelFx1",
                           [this] (const juce::XmlElement& widget)
                           {
                               labelFx1 = makeLabel (&context.skin, widget);
                               if (labelFx1 != nullptr)
                                   routingPage->addAndMakeVisible (*labelFx1);
                           }},
                          {"labelPost",
                           [this] (const juce::XmlElement& widget)
                           {
                               for (int k = 0; k < static_cast<int> (labelPost.size()); ++k)
                               {
                                   auto& label = labelPost[static_cast<size_t> (k)];
                                   label = makeLabel (&context.skin, widget);
                                   if (label == nullptr)
                                       continue;
                                   label->setTopLeftPosition (label->getX() + k * columnSpacing, label->getY());
                                   routingPage->addChildComponent (*label);
                               }
                           }},
                      });

    for (const auto* entry : element.getChildWithTagNameIterator ("EditorControl"))
    {
        auto widget = createWidget (*entry, 0);
        if (widget.component == nullptr)
            continue;
        widget.component->setHasFocusOutline (widget.layoutType != menuArrowLayoutType);
        routingPage->addAndMakeVisible (*widget.component);
        routingWidgets.push_back (std::move (widget));
    }
}

void MixRoutingPanel::clearControls()
{
    for (auto& column : columns)
        column.clearWidgets();

    for (auto& widget : routingWidgets)
        if (routingPage != nullptr && widget.component != nullptr)
            routingPage->removeChildComponent (widget.component.get());
    routingWidgets.clear();
}

//==============================================================================
void MixRoutingPanel::setPresetState (bool valid, const PresetState& state)
{
    stateValid = valid;
    presetState = state;

    if (isVisible())
    {
        updateColumnLabels();
        updateMixPage();
        updateRoutingPage();
    }

    // Last: a hook it runs may delete the panel.
    poll();
}

void MixRoutingPanel::updateColumnLabels()
{
    for (int n = 0; n < numSlots; ++n)
    {
        auto* label = columnLabels[static_cast<size_t> (n)].get();
        if (label == nullptr)
            continue;

        const int blockId = blockIdOf (n);
        auto text = juce::String::formatted ("FX%d", n + 1) + ": ";
        if (blockId == 0)
        {
            text << "EMPTY";
        }
        else
        {
            juce::String name;
            blockNameForId (static_cast<juce::uint16> (juce::jlimit (0, 0xFFFF, blockId)), name, true);
            text << name;
        }
        label->setText (text, juce::dontSendNotification);
        label->setEnabled (blockId != 0);
    }
}

void MixRoutingPanel::updateMixPage()
{
    if (mixPage == nullptr || !mixPage->isVisible())
        return;

    bool changed = false; // once set, it stays set over the later widgets and slots

    for (int n = 0; n < numSlots; ++n)
    {
        auto& column = columns[static_cast<size_t> (n)];
        const int blockId = blockIdOf (n);
        const bool filled = blockId != 0;

        if (column.channelField != nullptr)
            column.channelField->setEnabled (filled);

        // A copy of the slot's block record, taken under the device manager's lock.
        BlockState record;
        const bool haveRecord = context.deviceManager.getSlotBlockState (n, record);
        for (int j = 0; j < column.channelButtons.size(); ++j)
        {
            const bool on = haveRecord && record.getBlockId() != 0 && record.getChannel() == j;
            column.channelButtons[j]->setToggleState (on, juce::dontSendNotification);
        }

        if (column.arrowButton != nullptr)
            column.arrowButton->setEnabled (filled);

        for (auto& widget : column.widgets)
        {
            auto& binding = *widget.binding;
            auto& component = *widget.component;

            if (binding.getBlockId() != static_cast<juce::uint16> (blockId))
            {
                rebind (binding, blockId);
                changed = true;
            }
            component.setEnabled (filled);

            if (!changed)
                continue;

            auto* knob = dynamic_cast<V3RotaryKnob*> (&component);
            if (!filled)
            {
                if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (&component))
                    dropDown->setDisplayText ({});
                else if (knob != nullptr)
                {
                    knob->setNormalisedValue (0.5f);
                    knob->setValueText ({});
                }
            }

            const int role = roleOf (binding, knob != nullptr);
            switch (role)
            {
                case mixParameterId:
                    component.setVisible (blockId != ID_DISTORT1);
                    break;
                case bypassParameterId:
                    if (auto* button = dynamic_cast<ZQ3RectTextBtn*> (&component); button != nullptr && !filled)
                        button->setToggleState (false, juce::dontSendNotification);
                    break;
                case bypassModeParameterId:
                {
                    juce::StringArray prefixes, labels;
                    juce::Array<juce::int16> values;
                    context.controlFactory.getParameterValueList (static_cast<juce::int16> (blockId),
                                                                  bypassModeParameterId, prefixes, labels, values);
                    binding.setValueLabels (labels, values);
                }
                break;
                case killDryParameterId:
                    component.setVisible (hasKillDry (blockId));
                    break;
                default:
                    break;
            }

            // Drive blocks keep their mix and level elsewhere.
            if (knob != nullptr && role == mixParameterId)
                binding.setParameterId (
                    static_cast<juce::int16> (isDrive (blockId) ? driveMixParameterId : mixParameterId));
            else if (knob != nullptr && role == levelParameterId)
                binding.setParameterId (
                    static_cast<juce::int16> (isDrive (blockId) ? driveLevelParameterId : levelParameterId));

            // A knob with a disable marker enables itself on a text without the marker, such
            // as the empty one above: an empty slot's widgets stay disabled all the same.
            component.setEnabled (filled);
        }
    }

    requestMeters();
}

void MixRoutingPanel::requestMeters()
{
    const auto interval =
        context.comm.configuration != nullptr ? context.comm.configuration->getPollingInterval (2) : 0;
    if (interval == 0)
        return;

    // The signed 32-bit difference stays right across the counter's wrap.
    const auto now = Clock::nowMs();
    if (std::abs (static_cast<juce::int64> (Clock::elapsed (lastMeterPoll, now))) <= interval)
        return;

    lastMeterPoll = now;
    for (int n = 0; n < numSlots; ++n)
    {
        auto& column = columns[static_cast<size_t> (n)];
        if (column.meterRequest.isSet())
            continue;
        column.meterRequest.start();
        requestMeterValues (blockIdOf (n)); // an empty slot asks for block 0
    }

    if (!outputMeterRequest.isSet())
    {
        outputMeterRequest.start();
        requestMeterValues (ID_OUTPUT1);
    }
}

void MixRoutingPanel::updateRoutingPage()
{
    std::array<bool, numSlots + 1> selectable{false, false, true, true, true}; // by slot number 1..4

    int channel = 0;
    if (!context.deviceManager.getBlockChannel (ID_PATCHCTRL, channel))
        channel = 0;
    ParameterValueInfo value;
    if (context.comm.effectManager != nullptr &&
        context.comm.effectManager->getParameterValue (ID_PATCHCTRL, patch4cmParameterId, channel, value))
    {
        const auto post = value.intValue;
        if (post >= 2 && post <= 4)
            selectable[static_cast<size_t> (post)] = false;
    }

    for (int k = 2; k <= numSlots; ++k)
    {
        const bool open = selectable[static_cast<size_t> (k)];
        if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (findRoutingControl (firstRoutingParameterId + k - 2)))
        {
            dropDown->setEnabled (open && blockIdOf (k - 1) != 0);
            dropDown->setVisible (open);
        }
        if (auto* note = labelPost[static_cast<size_t> (k - 2)].get())
        {
            note->setEnabled (!open);
            note->setVisible (!open);
        }
    }
}

//==============================================================================
bool MixRoutingPanel::showPage (int page)
{
    if (screen.isModalPanelShowing())
        return false;

    const bool mix = page > 1 || page == 0;
    if (pageButtons[0] != nullptr)
        pageButtons[0]->setToggleState (mix, juce::dontSendNotification);
    if (pageButtons[1] != nullptr)
        pageButtons[1]->setToggleState (!mix, juce::dontSendNotification);
    if (mixPage != nullptr)
        mixPage->setVisible (mix);
    if (routingPage != nullptr)
        routingPage->setVisible (!mix);
    repaint();
    return true;
}

int MixRoutingPanel::getCurrentPage() const
{
    if (!isVisible())
        return -1;
    if (pageButtons[0] != nullptr && pageButtons[0]->getToggleState())
        return 0;
    if (pageButtons[1] != nullptr && pageButtons[1]->getToggleState())
        return 1;
    return -1;
}

void MixRoutingPanel::stepPage (bool next) { showPage (getCurrentPage() + (next ? 1 : -1)); }

void MixRoutingPanel::getControls (juce::Array<ORBEffectParam*>& controls) const
{
    for (const auto& column : columns)
        for (const auto& widget : column.widgets)
            controls.add (widget.binding);
    for (const auto& widget : routingWidgets)
        controls.add (widget.binding);
}

int MixRoutingPanel::getContextBlockId() const
{
    switch (getCurrentPage())
    {
        case 0:
            return menuSlot >= 0 && stateValid ? blockIdOf (menuSlot) : 0;
        case 1:
            return ID_4CM;
        default:
            return 0;
    }
}

ORBEffectParam* MixRoutingPanel::findRoutingControl (int parameterId) const
{
    for (const auto& widget : routingWidgets)
    {
        auto* binding = widget.binding;
        if (binding->getBlockId() != ID_PATCHCTRL)
            continue;
        if (binding->getParameterId() == parameterId)
            return binding;
        if (auto* secondary = binding->getSecondaryParam();
            secondary != nullptr && secondary->getParameterId() == parameterId)
            return secondary;
    }
    return nullptr;
}

ORBLabelComponent* MixRoutingPanel::getColumnLabel (int slot) const
{
    return juce::isPositiveAndBelow (slot, numSlots) ? columnLabels[static_cast<size_t> (slot)].get() : nullptr;
}

RectTextButton* MixRoutingPanel::getPageButton (int index) const
{
    return juce::isPositiveAndBelow (index, 2) ? pageButtons[static_cast<size_t> (index)].get() : nullptr;
}

ORBLabelComponent* MixRoutingPanel::getPostNote (int slot) const
{
    return slot >= 2 && slot <= numSlots ? labelPost[static_cast<size_t> (slot - 2)].get() : nullptr;
}

//==============================================================================
void MixRoutingPanel::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < 2; ++i)
        if (button == pageButtons[static_cast<size_t> (i)].get())
        {
            showPage (i);
            return;
        }

    for (int n = 0; n < numSlots; ++n)
    {
        auto& column = columns[static_cast<size_t> (n)];
        if (button == column.arrowButton.get())
        {
            showChannelMenu (n, button);
            return;
        }
        const int channel = column.channelButtons.indexOf (dynamic_cast<RectTextButton*> (button));
        if (channel >= 0)
        {
            if (const int blockId = blockIdOf (n); blockId != 0)
                sendSetChannel (blockId, channel);
            return;
        }
    }
}

void MixRoutingPanel::showChannelMenu (int slot, juce::Component* anchor)
{
    menuSlot = juce::jlimit (0, numSlots - 1, slot);

    juce::PopupMenu menu;
    buildPopupMenu (menu, screen.getMenuTable (ScreenHost::Menu::blockChannel), &context.commandManager);

    juce::String clipboard;
    context.deviceManager.describeChannelClipboard (clipboard);
    menu.addSeparator(); // none after a separator, nor in an empty menu
    menu.addSectionHeader (clipboard.isEmpty() ? juce::String ("[Clipboard empty]") : "[Clipboard: " + clipboard + "]");

    // A chosen command item goes to the command target through the command manager, which
    // asks for the menu slot's block after the menu has closed.
    const ModalGuard guard (*this, [this, generation = layoutGeneration] { return layoutGeneration == generation; });
    UiServices::get().showPopupMenu (menu, anchor);
    if (guard.panelDeleted())
        return;
    // Rebuilt while the menu was open (another preset, say): the slot may hold another block
    // now, which a command chosen from the menu must not reach.
    if (!guard.survived())
        menuSlot = -1;
}

void MixRoutingPanel::onMeterValues (int effectId, float& l1, float& l2, float& l3, float& l4)
{
    const std::array<float, 4> levels{MeterBar::sanitiseLevel (l1), MeterBar::sanitiseLevel (l2),
                                      MeterBar::sanitiseLevel (l3), MeterBar::sanitiseLevel (l4)};

    if (effectId == ID_OUTPUT1)
    {
        outputMeterRequest.clear();
        outputLevels = levels;
    }
    else
    {
        int slot = 0;
        while (slot < numSlots && blockIdOf (slot) != effectId)
            ++slot;
        if (slot == numSlots)
            return; // no slot holds it: nothing changes, nothing to repaint

        auto& column = columns[static_cast<size_t> (slot)];
        column.meterRequest.clear();
        for (size_t i = 0; i < levels.size(); ++i)
            column.meters[i].level = levels[i];
    }

    repaint();
}

//==============================================================================
void MixRoutingPanel::paint (juce::Graphics& g)
{
    if (getCurrentPage() != 0)
        return;

    // An empty slot shows what reaches it: the input of the next filled slot, or the
    // output block's levels after the last.
    float inputLeft = outputLevels[0], inputRight = outputLevels[1];
    for (int n = numSlots - 1; n >= 0; --n)
    {
        const auto& column = columns[static_cast<size_t> (n)];
        std::array<float, 4> levels;
        float opacity = alphaEnabled;
        if (blockIdOf (n) != 0)
        {
            for (size_t i = 0; i < levels.size(); ++i)
                levels[i] = column.meters[i].level;
            inputLeft = levels[MixColumn::inputLeft];
            inputRight = levels[MixColumn::inputRight];
        }
        else
        {
            opacity = alphaDisabled;
            levels = {inputLeft, inputRight, inputLeft, inputRight};
        }

        for (size_t i = 0; i < levels.size(); ++i)
            column.meters[i].draw (g, levels[i], opacity);
    }
}

void MixRoutingPanel::rescale (bool apply) { applyScaleTo (*this, apply); }
