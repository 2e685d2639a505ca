/*
 * Adds two page-dependent parts to the parameter editor: an amp channel selector built from the
 * skin, and a remote panel made on demand. buildPage() adds the panel and clearControls() removes
 * it; in between, the control lookups also cover the widgets on its current tab. Device updates
 * refresh the selector from the preset state while the editor is visible, and a click on a channel
 * button sends that button's index to the device.
 */
#include "EffectStandardEditor.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/strip/ChannelButtons.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/layouts/EffectLayoutManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"

EffectStandardEditor::EffectStandardEditor (const PanelContext& context, ScreenHost& host,
                                            RemoteAssignmentViewMaker makeRemoteView)
    : ParameterEditor (context, host)
    , remoteViewMaker (std::move (makeRemoteView))
{
    buildFromSkin();
}

EffectStandardEditor::~EffectStandardEditor()
{
    // The panel goes first, while this editor's overrides and the base class parts that
    // deleteRemoteView() uses still exist.
    deleteRemoteView();

    for (auto* button : channelButtons)
        button->removeListener (this);
    // The array owns the buttons, although the channel field is their parent component. They are
    // deleted before the field, and each one detaches itself from its parent as it goes.
    channelButtons.clear (true);
    channelField.reset();
    channelLabel.reset();
}

//==============================================================================
void EffectStandardEditor::getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                                   juce::int16& variantParameter)
{
    typeParameter = static_cast<juce::int16> (typeParameterIdForBlock (forBlockId));
    // The plex delay chooses its variant by parameter 94; other types use the type parameter for
    // both outputs. A block without a type parameter also gets the same negative number twice, and
    // its effect type is not looked up.
    variantParameter = typeParameter >= 0 && effectTypeForBlock (forBlockId) == EffectType::plexDelay
                           ? plexDelayVariantParameter
                           : typeParameter;
}

//==============================================================================
void EffectStandardEditor::buildFromSkin()
{
    // Everything an earlier build made is dropped here, with the buttons before their parent
    // field. If the skin has no section, label and field stay null, which
    // updateAmpChannelSelector() checks for.
    deletePageButtons();
    for (auto* button : channelButtons)
        button->removeListener (this);
    channelButtons.clear (true);
    channelField.reset();
    channelLabel.reset();

    const auto* section = skin != nullptr ? skin->getSection ("EffectStandardEditor") : nullptr;

    if (section != nullptr)
    {
        // The channel buttons are attached to their field only after this call has returned, so
        // the skin may list "btnChannel" and "fieldChannels" in either order.
        readNamedWidgets (*section,
                          {
                              {"mixerDivider",
                               [&] (const juce::XmlElement& w)
                               {
                                   FieldBoxProps box;
                                   readFieldBoxProps (&w, box);
                                   mixerDivider.bounds = box.bounds.toNearestInt();
                                   // Keeps the skin's x position, already rounded to whole pixels,
                                   // apart from the bounds.
                                   mixerDivider.skinX = mixerDivider.bounds.getX();
                                   mixerDivider.cornerRadius = box.radius;
                                   mixerDivider.fillColour = box.fillColour;
                               }},
                              {"btnPage", [&] (const juce::XmlElement& w) { createSkinPageButtons (&w, false); }},
                              {"labelChannel",
                               [&] (const juce::XmlElement& w)
                               {
                                   LabelProps props;
                                   readLabelProps (skin, &w, props);
                                   channelLabel = createLabel (props);
                                   // Added hidden, like the channel field below, because
                                   // updateAmpChannelSelector() decides on which page they show.
                                   if (channelLabel != nullptr)
                                       addChildComponent (*channelLabel);
                               }},
                              {"fieldChannels",
                               [&] (const juce::XmlElement& w)
                               {
                                   ControlFieldProps props;
                                   readControlFieldProps (skin, &w, props);
                                   channelField = createControlField (props);
                                   if (channelField != nullptr)
                                       addChildComponent (*channelField);
                               }},
                              {"btnChannel", [&] (const juce::XmlElement& w)
                               { createChannelButtons (skin, &w, this, channelButtons); }},
                          });
    }

    // The channel buttons' bounds are relative to their field.
    if (channelField != nullptr)
        for (auto* button : channelButtons)
            channelField->addAndMakeVisible (button);

    ParameterEditor::buildFromSkin();
}

void EffectStandardEditor::createPageButtons()
{
    const auto* section = skin != nullptr ? skin->getSection ("EffectStandardEditor") : nullptr;
    createSkinPageButtons (section != nullptr ? SkinManager::findWidget (section, "btnPage") : nullptr, false);
}

//==============================================================================
void EffectStandardEditor::buildPage()
{
    // The base build comes first, so the page's layout controls exist before the panel is added on
    // top of them.
    ParameterEditor::buildPage();

    if (page == nullptr || blockId != ID_GLOBAL || page->name != remotePageName || !remoteViewMaker)
        return;

    // A panel that is still open is reused, so building the page twice does not make a second one.
    // The maker may return null, and the page then keeps just its layout controls.
    if (remoteView == nullptr)
        remoteView = remoteViewMaker (this);
    if (remoteView == nullptr)
        return;

    auto& panel = remoteView->getComponent();
    panel.setTopLeftPosition (remotePanelX, remotePanelY);
    remoteView->addListener (this);
    addAndMakeVisible (panel);
}

void EffectStandardEditor::clearControls (bool clearControlList, bool clearBindings)
{
    // The panel is removed whatever the two flags say; the next buildPage() makes a new one if its
    // page calls for it.
    ParameterEditor::clearControls (clearControlList, clearBindings);
    deleteRemoteView();
}

void EffectStandardEditor::deleteRemoteView()
{
    if (remoteView == nullptr)
        return;

    // Nothing may reach the panel once it starts to go: neither its tab notices nor a poll
    // of its widgets (those are collected afresh on every poll, from the live panel only).
    remoteView->removeListener (this);
    // Moving the pointer out leaves remoteView null while the local view keeps the panel alive. A
    // call to hook(), findControlsForParameter() or findHostedBinding() during the teardown
    // therefore finds no panel.
    auto view = std::move (remoteView);

    // A drop-down of the panel may have its list open in the shared picker: it is closed
    // before the drop-down goes.
    juce::Array<ORBEffectParam*> widgets;
    view->getCurrentTabControls (widgets);
    for (auto* widget : widgets)
    {
        if (widget == nullptr)
            continue;
        if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (widget); dropDown != nullptr && dropDown->isPickerOpen())
            dropDown->closeList();
        // JUCE ignores the removal of a listener that was not added, so widgets this editor did
        // not listen to need no separate test.
        widget->removeChangeListener (this);
    }

    // Detached while the component still exists, before the view that supplies it is destroyed.
    removeChildComponent (&view->getComponent());
    view.reset();
}

void EffectStandardEditor::findControlsForParameter (juce::uint16 forBlockId, juce::uint16 parameterId,
                                                     juce::Array<ORBEffectParam*>& list)
{
    ParameterEditor::findControlsForParameter (forBlockId, parameterId, list);

    // Block ID 0 stands for the block being shown: with blockId = ID_GLOBAL, a search for block 0
    // asks the panel about ID_GLOBAL. A widget already in the list is not added twice.
    if (remoteView != nullptr)
        if (auto* widget = remoteView->findControlOnCurrentTab (forBlockId == 0 ? blockId : forBlockId, parameterId))
            list.addIfNotAlreadyThere (widget);
}

void EffectStandardEditor::hook (juce::Array<ORBEffectParam*>& list)
{
    // Without a panel the list is left as it came; otherwise the current tab's widgets are added.
    if (remoteView != nullptr)
        remoteView->getCurrentTabControls (list);
}

ORBEffectParam* EffectStandardEditor::findHostedBinding (const juce::ChangeBroadcaster* source) const
{
    if (remoteView == nullptr || source == nullptr)
        return nullptr;
    juce::Array<ORBEffectParam*> widgets;
    remoteView->getCurrentTabControls (widgets);
    // Both sides are compared as ChangeBroadcaster pointers, since the source is known only by
    // that base. The list is gathered anew on each call, so a match is always a widget the panel
    // reports now.
    for (auto* widget : widgets)
        if (widget != nullptr && static_cast<const juce::ChangeBroadcaster*> (widget) == source)
            return widget;
    return nullptr;
}

// The widgets that hook() reports depend on the tab, so counts kept for the previous tab are reset
// when it changes.
void EffectStandardEditor::remoteTabChanged() { getChangeCounters().resetAll(); }

//==============================================================================
void EffectStandardEditor::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ParameterEditor::updateFromDevice();

    // A hidden editor skips this work; the first update after it becomes visible again brings the
    // selector up to date.
    if (isVisible())
        updateAmpChannelSelector();
}

int EffectStandardEditor::findAmpChannel() const
{
    // The channel comes with the amp's slot in the preset state.
    PresetState state;
    if (deviceManager == nullptr || !deviceManager->getPresetState (state))
        return -1;

    // The first slot that holds the amp decides, and later slots are not looked at. An amp with
    // channel 2 gives 2; one with channel 7 gives -1, because 7 is not below numChannels (4).
    for (int slot = 0; slot < PresetState::numSlots; ++slot)
    {
        if (state.getBlockId (slot) != ID_DISTORT1)
            continue;
        // Only a channel the buttons can show counts; anything else from the device selects none.
        const int channel = state.getSlotChannel (slot);
        return juce::isPositiveAndBelow (channel, numChannels) ? channel : -1;
    }
    return -1;
}

void EffectStandardEditor::updateAmpChannelSelector()
{
    // Presence and channel are separate facts: an amp with an unusable channel leaves the controls
    // enabled but no button lit.
    const bool ampPresent = deviceManager != nullptr && deviceManager->findBlockSlot (ID_DISTORT1) >= 0;
    const int channel = ampPresent ? findAmpChannel() : -1;

    // A channel of -1 matches no index, so all buttons go off. With a notification, JUCE would
    // report the change as a click, and buttonClicked() would send the channel back to the device.
    for (int i = 0; i < channelButtons.size(); ++i)
        channelButtons[i]->setToggleState (i == channel, juce::dontSendNotification);

    // Pages count from 0, so this is the first page.
    const bool onOutputFirstPage = blockId == ID_OUTPUT1 && page != nullptr && page->pageNum == 0;
    if (channelLabel != nullptr)
        channelLabel->setVisible (onOutputFirstPage);
    if (channelField != nullptr)
    {
        channelField->setVisible (onOutputFirstPage);
        // Disabling the field is enough for its buttons too, since a JUCE component counts as
        // enabled only while its parents are.
        channelField->setEnabled (ampPresent);
    }

    for (auto parameter : ampParameters)
    {
        juce::Array<ORBEffectParam*> bound;
        // The qualified call searches the base class's controls and leaves out the remote panel's
        // widgets, which this class's override would add.
        ParameterEditor::findControlsForParameter (static_cast<juce::uint16> (ID_DISTORT1), parameter, bound);
        for (auto* control : bound)
            if (auto* component = dynamic_cast<juce::Component*> (control))
                component->setEnabled (ampPresent);
    }
}

//==============================================================================
void EffectStandardEditor::buttonClicked (juce::Button* button)
{
    ParameterEditor::buttonClicked (button);

    for (int i = 0; i < channelButtons.size(); ++i)
        if (button == channelButtons[i])
        {
            // The array index is the channel number, so the third button sends 2. The lit button
            // is not changed here; it follows the preset state on a later device update.
            sendSetChannel (ID_DISTORT1, i);
            return;
        }
}

//==============================================================================
void EffectStandardEditor::resized()
{
    // The pages are laid out in the editor's own coordinates: their grid starts right of the
    // page-button column, so the view takes the whole editor and lies behind the column, the
    // channel selector and the remote panel.
    const auto area = getLocalBounds();
    // An unchanged area needs no work while a view exists. Without a paramView the method goes on
    // even when the bounds match, so that the view gets set up.
    if (area == viewport.getBounds() && paramView != nullptr)
        return;

    // A new view starts at its own size: a page already shown is built again to grow it.
    setViewBounds (area);
    viewport.toBack();
    // Before a first page has been built there is nothing to grow, so an early resize only places
    // the view.
    if (pageBuilt && page != nullptr)
        buildPage();
}
