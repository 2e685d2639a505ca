// The effect editor frame: construction, its widgets from the skin, the shown block, the
// title, the channel buttons and menu, the amp colours and the painting.
#include "EffectEditorContent.h"

#include "controls/blocks/ZQ3BlockComponent.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "controls/menus/MenuItemDefinition.h"
#include "data/BlockLibraryManager.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/strip/ChannelButtons.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"
#include "model/definitions/EffectManager.h"
#include "model/layouts/EffectLayoutManager.h"
#include "platform/ModalGuard.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// ARGB values with full alpha, in the order of the colour index that the device stores and the
// palette reports. Reordering them would change the colour shown for values already stored.
constexpr juce::uint32 ampColours[AmpChannelColorPalette::numColours] = {0xFFCC0000, 0xFFFF9900, 0xFFFFFF00, 0xFF00FF33,
                                                                         0xFF00FFFF, 0xFF0000FF, 0xFFCD00FF};

// Both ends belong to the range, which makes 64 ids: 210 and 273 are shunts, 209 and 274 are not.
bool isShuntId (int id) noexcept { return id >= 210 && id <= 273; }

/** A state record carrying only an icon text. */
BlockState makeIconRecord (juce::uint16 id, const char* iconText)
{
    // The text goes to bytes 36 to 46 of the record, so at most 11 characters fit; "GBL" fills
    // bytes 36, 37 and 38. The loop ends at the terminator without copying it, and the bytes after
    // the text keep what a new BlockState holds.
    BlockState record;
    record.setBlockId (static_cast<juce::int16> (id));
    for (int i = 0; iconText[i] != 0 && i < 11; ++i)
        record.bytes[(size_t)(36 + i)] = static_cast<juce::uint8> (iconText[i]);
    return record;
}
} // namespace

std::optional<juce::Colour> EffectEditorContent::ampColourForIndex (int index) noexcept
{
    // Negative indices fail this test too. The empty result lets the caller tell an unknown index
    // from a real colour.
    if (!juce::isPositiveAndBelow (index, AmpChannelColorPalette::numColours))
        return std::nullopt;
    return juce::Colour (ampColours[index]);
}

EffectEditorContent::EffectEditorContent (const PanelContext& panelContext, ScreenHost& screen, Parts frameParts)
    : ZQ3ComponentComm (panelContext.comm)
    , context (panelContext)
    , parts (std::move (frameParts))
    , host (screen)
    , deviceManager (&panelContext.deviceManager)
    , skin (&panelContext.skin)
{
    // The same rectangle is set as the current and as the unscaled bounds, so the frame starts at
    // its design size.
    setBounds (frameX, frameY, frameWidth, frameHeight);
    setUnscaledBounds (frameX, frameY, frameWidth, frameHeight);
    // Tab traversal stays among the frame's own children.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    // The widgets must exist before updateBlockName, which sets their text and visibility and
    // skips those the skin did not create.
    buildFromSkin();
    // Until a block is chosen the frame shows none: no title, icon, channels or swatches.
    updateBlockName (shownBlockId);

    if (deviceManager != nullptr)
        deviceManager->addChangeListener (this);
    if (auto* broadcaster = host.getWindowBroadcaster())
        broadcaster->addChangeListener (this);

    resetChangeTracking();

    // The editor-side cabinet align toggle starts off on every channel.
    if (effectManager != nullptr)
    {
        // A negative id means the layouts do not know this name, and then no value is written.
        const auto alignId = context.layouts.getParameterId (11, "CABINET_ALIGN_BTN");
        if (alignId >= 0)
            for (int channel = 0; channel < numChannels; ++channel)
            {
                // Only the ids are filled in, so the value written is the one a new
                // ParameterValueInfo carries. One record is written per channel because the effect
                // manager keeps the value by channel.
                ParameterValueInfo info;
                info.effectId = ID_CAB1;
                info.parameterId = static_cast<juce::int16> (alignId);
                effectManager->setParameterValue (channel, info);
            }
    }
}

EffectEditorContent::~EffectEditorContent()
{
    // Changed library blocks are saved first, while the frame and its parts are still whole.
    if (parts.blockLibrary != nullptr)
        parts.blockLibrary->saveModifiedBlocks();

    // The palette was given this frame as its listener, so it is taken off the screen before the
    // frame goes.
    host.hideAmpChannelColorPalette();
    if (auto* broadcaster = host.getWindowBroadcaster())
        broadcaster->removeChangeListener (this);
    // Both broadcasters hold a plain pointer to this frame; without the removal here and above,
    // their next change message would reach a destroyed object.
    if (deviceManager != nullptr)
        deviceManager->removeChangeListener (this);

    // The frame stops listening while the controls still exist; the list of routing controls is
    // then emptied before the panel is destroyed.
    listenToFrameControls (false);
    routingControls.clear();
    mixRouting.reset();
    standardEditor.reset();
}

//==============================================================================
void EffectEditorContent::buildFromSkin()
{
    // Without the section no widget is made and the pointers stay null, which is why the other
    // methods test each widget before using it.
    const auto* section = skin != nullptr ? skin->getSection ("EffectEditorSkin") : nullptr;
    if (section == nullptr)
        return;

    // Returns a handler for one skin element. The handler is called after this lambda has
    // returned, but the reference it captures names a member of the frame, which is still there.
    auto frameField = [&] (std::unique_ptr<ORBControlField>& field)
    {
        return [&] (const juce::XmlElement& widget)
        {
            ControlFieldProps props;
            readControlFieldProps (skin, &widget, props);
            field = createControlField (props);
            if (field != nullptr)
                addChildComponent (*field);
        };
    };
    auto menuArrow = [&] (std::unique_ptr<RectTextButton>& arrow, const char* title)
    {
        // The title is captured by value because it is a parameter of the outer lambda, which has
        // returned by the time the handler runs. The arrow can stay a reference, since it names a
        // member.
        return [&, title] (const juce::XmlElement& widget)
        {
            arrow = ZQ3ControlManager::createDropDownArrowButton();
            arrow->juce::Component::setName (title);
            // The skin gives only the position; the size comes from the button factory.
            arrow->setTopLeftPosition (widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"));
            arrow->addListener (this);
            addChildComponent (*arrow);
        };
    };
    auto frameDropDown = [&] (std::unique_ptr<ZQ3DropDownCtrl>& dropDown, bool readsLibraryColours)
    {
        // The flag is a parameter of the outer lambda and so is copied, like the title above.
        return [&, readsLibraryColours] (const juce::XmlElement& widget)
        {
            ZQ3DropDownCtrlProps props;
            readZQ3DropDownCtrlProps (skin, &widget, props);
            dropDown = createZQ3DropDownCtrl (props);
            if (dropDown == nullptr)
                return;
            // This runs only for a control that was created; a null one has already ended the
            // handler and stays null for the rest of the class.
            dropDown->setHasFocusOutline (true);
            dropDown->addChangeListener (this);
            addChildComponent (*dropDown);

            if (readsLibraryColours)
            {
                libraryMatchColour = readSkinColour (widget, "colorLibraryMatch", libraryMatchColour);
                libraryChangeColour = readSkinColour (widget, "colorLibraryChange", libraryChangeColour);
            }
        };
    };

    // Maps each widget name of the skin section to the code that builds it. Most widgets are added
    // hidden, with addChildComponent, and updateBlockName or updateChannelButtons shows them once
    // a block calls for them.
    readNamedWidgets (
        *section,
        {
            {"fileDropTarget",
             [&] (const juce::XmlElement& widget) { dropColour = readSkinColour (widget, "color", dropColour); }},
            {"blockIcon",
             [&] (const juce::XmlElement& widget)
             {
                 // The icon is for display only: it takes no clicks, focus or file drops. Its
                 // channel letter is off because the frame has channel buttons of its own.
                 blockIcon = std::make_unique<ZQ3BlockComponent> (0, 0, readSkinBounds (widget), &context.imageDepot);
                 blockIcon->setClickingTogglesState (false);
                 blockIcon->setWantsKeyboardFocus (false);
                 blockIcon->setFileDropsEnabled (false);
                 blockIcon->setShowChannelLetter (false);
                 blockIcon->setEnabled (false);
                 addChildComponent (*blockIcon);
             }},
            {"fieldBlockName", frameField (blockNameField)},
            {"fieldSeparator", frameField (separatorField)},
            {"fieldChannels",
             [&] (const juce::XmlElement& widget)
             {
                 readFieldBoxProps (&widget, channelBox);
                 // paint draws the box only when this is set, so a skin without the element gets
                 // no box.
                 hasChannelBox = true;
             }},
            {"btnChannel",
             [&] (const juce::XmlElement& widget)
             {
                 // The buttons leave the frame before clear (true) deletes them, so a repeated
                 // element replaces the set instead of adding to it.
                 for (auto* button : channelButtons)
                     removeChildComponent (button);
                 channelButtons.clear (true);
                 createChannelButtons (skin, &widget, this, channelButtons);
                 for (auto* button : channelButtons)
                     addChildComponent (button);
             }},
            {"labelChannel",
             [&] (const juce::XmlElement& widget)
             {
                 LabelProps props;
                 readLabelProps (skin, &widget, props);
                 channelLabel = createLabel (props);
                 if (channelLabel != nullptr)
                     addChildComponent (*channelLabel);
             }},
            {"btnChannelArrow", menuArrow (channelArrow, "Channel Context Menu")},
            {"btnBlockLibArrow", menuArrow (libraryArrow, "Block Library Context Menu")},
            {"dropdownType", frameDropDown (typeDropDown, false)},
            {"dropdownBlockLib", frameDropDown (libraryDropDown, true)},
            {"btnExpertMode",
             [&] (const juce::XmlElement& widget)
             {
                 ZQ3RectTextBtnProps props;
                 readZQ3RectTextBtnProps (skin, &widget, props);
                 expertButton = createZQ3RectTextBtn (props, true);
                 if (expertButton == nullptr)
                     return;
                 // A click flips the toggle state before the listener is called, and buttonClicked
                 // relies on this to read the mode the user wants.
                 expertButton->setClickingTogglesState (true);
                 expertButton->setHasFocusOutline (true);
                 expertButton->addListener (this);
                 addChildComponent (*expertButton);
             }},
            {"standardEditPanel",
             [&] (const juce::XmlElement& widget)
             {
                 // The editor takes the frame from the offset to the right edge. The clamp keeps
                 // the width from going negative: an offset of frameWidth gives width 0, and a
                 // missing attribute gives the whole frame.
                 const int x = juce::jlimit (0, frameWidth, widget.getIntAttribute ("x_offset"));
                 standardEditor = std::make_unique<EffectStandardEditor> (context, host, parts.makeRemoteView);
                 standardEditor->setBounds (x, 0, frameWidth - x, frameHeight);
                 addAndMakeVisible (*standardEditor);
             }},
            {"mixRoutingPanel",
             [&] (const juce::XmlElement& widget)
             {
                 // The panel is optional: the factory may be empty or may return null, and
                 // mixRouting then stays null.
                 if (parts.makeMixRouting == nullptr)
                     return;
                 mixRouting = parts.makeMixRouting();
                 if (mixRouting == nullptr)
                     return;
                 const int x = juce::jlimit (0, frameWidth, widget.getIntAttribute ("x_offset"));
                 mixRouting->getComponent().setBounds (x, 0, frameWidth - x, frameHeight);
                 addChildComponent (mixRouting->getComponent());
             }},
            {"btnAmpColors", [&] (const juce::XmlElement& widget) { createAmpColourButtons (widget); }},
        });
}

void EffectEditorContent::createAmpColourButtons (const juce::XmlElement& element)
{
    // As with the channel buttons, old swatches are detached before they are deleted.
    for (auto* button : ampColourButtons)
        removeChildComponent (button);
    ampColourButtons.clear (true);

    const auto bounds = readSkinBounds (element);
    const int xOffset = element.getIntAttribute ("xOffset");
    const float w = static_cast<float> (bounds.getWidth()), h = static_cast<float> (bounds.getHeight());

    for (int i = 0; i < numChannels; ++i)
    {
        auto* button =
            ampColourButtons.add (new RectTextButton ("Amp Channel Colour " + juce::String::charToString ('A' + i)));
        // Swatches stand in a row at a fixed pitch: with x = 10 and xOffset = 20, the swatch of
        // channel C (i = 2) starts at 10 + 2 * 20 = 50.
        button->setBounds (bounds.getX() + i * xOffset, bounds.getY(), bounds.getWidth(), bounds.getHeight());
        button->addListener (this);

        RectTextButtonShape outer;
        outer.bounds = {0.0f, 0.0f, w, h};
        outer.cornerRadius = 6.0f;
        outer.colour = 0xFF000000;
        RectTextButtonShape inner;
        // Leaves a 2 pixel black rim on each side, so a 20 pixel wide swatch has a 16 pixel wide
        // field. The lower limit of 0 covers swatches narrower or lower than 4 pixels.
        inner.bounds = {2.0f, 2.0f, juce::jmax (w - 4.0f, 0.0f), juce::jmax (h - 4.0f, 0.0f)};
        inner.cornerRadius = 4.0f;
        inner.colour = 0xFFFFFFFF;

        for (const int state : {RectTextButton::stateNormal, RectTextButton::stateOver, RectTextButton::stateDown})
        {
            // The order matters: the rim becomes shape 0 and the field shape 1, and
            // updateAmpColourButtons recolours shape 1.
            button->addStateShape (state, outer);
            button->addStateShape (state, inner);
        }
        addAndMakeVisible (button);
    }
}

//==============================================================================
void EffectEditorContent::setEffect (juce::uint16 newBlockId, bool refresh)
{
    // -1 stands for no type parameter and remains when there is no standard editor to ask.
    juce::int16 candidateType = -1, variant = -1;

    // Both editors follow the block, but only the one on view asks for its values: the other
    // asks when the view switches to it, so the device is not asked for every value twice.
    if (standardEditor != nullptr)
    {
        standardEditor->setEffect (newBlockId, refresh && !expertMode);
        standardEditor->getSpecialParameterIds (newBlockId, candidateType, variant);
    }
    host.setExpertEditorBlock (newBlockId, refresh && expertMode);

    // Setting the same block again only passes the request on to the editors; the undo history,
    // title and library list are kept.
    if (newBlockId != shownBlockId)
    {
        // The block, its effect type and its type parameter are stored before updateBlockName
        // runs, because that method and updateChannelButtons read them from the members.
        shownBlockId = newBlockId;
        effectType = newBlockId != 0 ? static_cast<int> (effectTypeForBlock (newBlockId)) : 0;
        typeParameterId = candidateType;
        // No channel is known until updateChannelButtons has read the new block's record.
        currentChannel = -1;
        iconState = BlockState();
        // The recorded steps were made on the previous block and must not be undone while another
        // one is shown.
        undoManager.clearUndoHistory();
        updateBlockName (newBlockId);
        refreshLibraryList();
        resetChangeTracking();
    }

    // Choosing a block closes the routing panel, even when the block is the one already shown.
    // showMixRouting therefore makes the panel visible only after its own call of this method.
    if (mixRouting != nullptr)
        mixRouting->getComponent().setVisible (false);
    repaint();
}

juce::uint16 EffectEditorContent::getCurrentEffectId() const
{
    // While the routing panel shows, shownBlockId is 0 and the panel names the block. Negative ids
    // become 0 first, because a cast of -1 to uint16 would give 65535.
    if (isMixRoutingShown())
        return static_cast<juce::uint16> (juce::jmax (0, mixRouting->getContextBlockId()));
    return shownBlockId;
}

juce::String EffectEditorContent::getTitleText() const
{
    // A hidden title counts as empty, so callers never get text that is not on view.
    if (blockNameField == nullptr || !blockNameField->isVisible() || blockNameField->getLabel() == nullptr)
        return {};
    return blockNameField->getLabel()->getText();
}

bool EffectEditorContent::updateBlockTitle (juce::uint16 b)
{
    const bool titled = b != 0 && b != ID_PATCHCTRL;
    juce::String title;

    if (titled)
    {
        // Slots count from 0 and titles from 1, so slot 2 gives "FX3: ". A block outside the slots
        // gets its name without a prefix.
        const int slot = deviceManager != nullptr ? deviceManager->findBlockSlot (b) : -1;
        if (juce::isPositiveAndBelow (slot, numSlots))
            title = juce::String::formatted ("FX%d: ", slot + 1);

        // Shunts share one fixed name and skip the name lookup.
        if (isShuntId (b))
        {
            title << "Shunt";
        }
        else
        {
            juce::String name;
            blockNameForId (b, name, true);
            title << name;
        }
    }

    // An untitled block also clears the text, so the old title cannot come back when the field is
    // shown again.
    if (blockNameField != nullptr)
    {
        blockNameField->setVisible (titled);
        if (auto* label = blockNameField->getLabel())
            label->setText (title, juce::dontSendNotification);
    }
    return titled;
}

void EffectEditorContent::updateBlockName (juce::uint16 b)
{
    // The result also decides on the separator, which is shown only with a title and outside the
    // expert view.
    const bool titled = updateBlockTitle (b);

    if (separatorField != nullptr)
        separatorField->setVisible (titled && !expertMode);

    if (expertButton != nullptr)
        expertButton->setVisible (!(b == 0 || b == ID_GLOBAL || b == ID_CONTROL || b == ID_PATCHCTRL));

    if (blockIcon != nullptr)
    {
        if (b == 0 || b == ID_PATCHCTRL || b == ID_4CM)
        {
            blockIcon->setVisible (false);
        }
        else
        {
            // These four blocks get a record made up here with a fixed text; the others show what
            // the device reports, with block id 0 when it has no matching record.
            BlockState record;
            if (b == ID_GLOBAL)
                record = makeIconRecord (b, "GBL");
            else if (b == ID_CONTROL)
                record = makeIconRecord (b, "CTL");
            else if (b == ID_INPUT1)
                record = makeIconRecord (b, "IN");
            else if (b == ID_OUTPUT1)
                record = makeIconRecord (b, "OUT");
            else
                readBlockRecord (b, record);

            iconState = record;
            blockIcon->setBlockInfo (record, false);
            blockIcon->setVisible (true);
        }
    }

    // The connected model decides whether the block has channels; the stored modelId stands in
    // only when there is no device manager.
    const bool hasChannels =
        b != 0 && blockHasChannels (b, deviceManager != nullptr ? deviceManager->getConnectedModel() : modelId);
    if (channelLabel != nullptr)
        channelLabel->setVisible (hasChannels);
    if (channelArrow != nullptr)
        channelArrow->setVisible (hasChannels);
    // Only the case without channels is handled here. updateChannelButtons works on shownBlockId
    // and not on b, so b has to be the shown block.
    if (!hasChannels)
        updateChannelButtons();

    if (typeDropDown != nullptr)
    {
        // The list is filled before the control gets its block and parameter ids below. With no
        // type parameter the list is left alone and the control is hidden.
        if (typeParameterId != -1)
        {
            juce::StringArray prefixes, labels;
            juce::Array<juce::int16> values;
            context.controlFactory.getParameterValueList (static_cast<juce::int16> (b), typeParameterId, prefixes,
                                                          labels, values);
            typeDropDown->setValueLabels (labels, values);
            host.lendPicker (*typeDropDown);
            // Amp, reverb and drive types open with filter mode 1, the others with 0.
            const bool filtered =
                effectType == EffectType::amp || effectType == EffectType::reverb || effectType == EffectType::drive;
            typeDropDown->setFilterMode (filtered ? 1 : 0, effectType);
        }
        typeDropDown->editHold.clear();
        typeDropDown->setBlockId (b);
        typeDropDown->setParameterId (typeParameterId);
        typeDropDown->setVisible (typeParameterId != -1);
    }

    setLibraryVisible (b);

    // Swatches exist for every channel but concern only the amp, so they are hidden for other
    // effect types.
    for (auto* button : ampColourButtons)
        button->setVisible (effectType == EffectType::amp);

    repaint();
}

void EffectEditorContent::readBlockRecord (juce::uint16 forBlockId, BlockState& record) const
{
    // The record is cleared first, and a failed read or one that answers with another block's id
    // ends with block id 0. Callers can tell from the id alone whether the record is usable.
    record = BlockState();
    if (deviceManager == nullptr || !deviceManager->getBlockState (forBlockId, record) ||
        static_cast<juce::uint16> (record.getBlockId()) != forBlockId)
        record.setBlockId (0);
}

// Returns the channel count of the shown block, or 0 when there is no block, device manager or
// record; in that case all buttons are switched off and hidden.
int EffectEditorContent::updateChannelButtons()
{
    BlockState record;
    const bool hasRecord =
        shownBlockId != 0 && deviceManager != nullptr && deviceManager->getBlockState (shownBlockId, record);

    if (!hasRecord)
    {
        for (auto* button : channelButtons)
        {
            button->setToggleState (false, juce::dontSendNotification);
            button->setVisible (false);
        }
        return 0;
    }

    const int c = record.getChannel();
    const int n = record.getChannelCount();
    // Stored before the early return below, so the current channel is right even in a skin without
    // channel buttons.
    currentChannel = c;

    if (channelButtons.isEmpty())
        return n;

    const int w = channelButtons[0]->getWidth();
    const int y = channelButtons[0]->getY();
    const auto box = channelBox.bounds;
    // Centres the row of n buttons in the channel box. With the box at x = 100, 200 wide, and four
    // buttons of 30, the start is 100 + (100 - 60) = 140, which leaves 40 pixels on both sides.
    int x = static_cast<int> (box.getX()) + static_cast<int> (box.getWidth() * 0.5f - (float)w * (float)n * 0.5f);

    for (int i = 0; i < channelButtons.size(); ++i)
    {
        auto* button = channelButtons[i];
        button->setToggleState (i == c, juce::dontSendNotification);
        button->setEnabled (i < n);
        // Buttons beyond the block's count are hidden, and a block with a single channel shows
        // none, as there is nothing to choose.
        button->setVisible (i < n && n != 1);
        button->setBounds (x, y, button->getWidth(), button->getHeight());
        x += w;
    }
    return n;
}

//==============================================================================
int EffectEditorContent::readAmpColourIndex (int channel) const
{
    juce::int32 value = 0;
    // Without a device manager or a stored value the answer is 0, the first colour of the table.
    if (deviceManager == nullptr || !deviceManager->getAmpChannelValue (channel, value))
        return 0;
    return value;
}

void EffectEditorContent::updateAmpColourButtons()
{
    // The swatches are hidden for other effect types, so the device manager is not asked then.
    if (effectType != EffectType::amp)
        return;

    for (int i = 0; i < ampColourButtons.size(); ++i)
    {
        // An index the table does not hold leaves the swatch as it was.
        const auto colour = ampColourForIndex (readAmpColourIndex (i));
        if (!colour.has_value())
            continue;
        // Shape 1 is the inner field added by createAmpColourButtons; the black rim, shape 0,
        // keeps its colour.
        for (const int state : {RectTextButton::stateNormal, RectTextButton::stateOver, RectTextButton::stateDown})
            ampColourButtons[i]->setStateShapeColour (state, 1, colour->getARGB());
    }
}

void EffectEditorContent::showAmpColourPalette (int channel)
{
    if (!juce::isPositiveAndBelow (channel, ampColourButtons.size()))
        return;

    const auto* swatch = ampColourButtons[channel];
    // Swatch positions are relative to the frame, so the frame's own position is added. A frame at
    // x = 100 with a swatch at x = 20 places the palette at 100 + 20 - 6 = 114, and 6 pixels below
    // the swatch.
    const juce::Point<int> topLeft (getX() + swatch->getX() - 6, getY() + swatch->getBottom() + 6);
    host.showAmpChannelColorPalette (channel, readAmpColourIndex (channel), topLeft, this);
}

void EffectEditorContent::channelColourChosen (int channel, int colourIndex)
{
    // The colours are consecutive parameters of ID_PATCHCTRL, one per channel, so channel C writes
    // firstAmpColourParameter + 2. No undo manager is passed, so the choice does not enter the
    // frame's undo history.
    if (juce::isPositiveAndBelow (channel, numChannels))
        setParameter ({ID_PATCHCTRL, static_cast<juce::uint16> (firstAmpColourParameter + channel), 1,
                       static_cast<float> (colourIndex)},
                      false, nullptr);
    // The palette closes also when the channel was out of range and nothing was sent.
    paletteDismissed();
}

void EffectEditorContent::paletteDismissed()
{
    // The palette reports presses anywhere, also while hidden: hiding again is harmless.
    host.hideAmpChannelColorPalette();
}

//==============================================================================
void EffectEditorContent::performCommand (int commandId) { host.invokeCommandIfEnabled (commandId); }

void EffectEditorContent::buttonClicked (juce::Button* button)
{
    // The channel commands must have consecutive ids in channel order, because the button's index
    // is added to selectChannelA: the third button sends selectChannelA + 2.
    for (int i = 0; i < channelButtons.size(); ++i)
        if (button == channelButtons[i])
            return performCommand (CommandIds::selectChannelA + i);

    for (int i = 0; i < ampColourButtons.size(); ++i)
        if (button == ampColourButtons[i])
            return showAmpColourPalette (i);

    // The toggle state has already changed when this is called, so it tells which view the user
    // asked for.
    if (button == expertButton.get())
        performCommand (expertButton->getToggleState() ? CommandIds::expertViewOn : CommandIds::expertViewOff);
    else if (button == channelArrow.get())
        showChannelMenu();
    else if (button == libraryArrow.get())
        showLibraryMenu();
}

void EffectEditorContent::showChannelMenu()
{
    // The amp block has a channel menu of its own; the other blocks share one.
    const auto* table =
        host.getMenuTable (shownBlockId == ID_DISTORT1 ? ScreenHost::Menu::ampChannel : ScreenHost::Menu::blockChannel);
    if (table == nullptr)
        return;

    juce::PopupMenu menu;
    buildPopupMenu (menu, table, &context.commandManager);

    // The text stays empty without a device manager, and the header then says that the clipboard
    // is empty.
    juce::String clipboard;
    if (deviceManager != nullptr)
        deviceManager->describeChannelClipboard (clipboard);
    menu.addSeparator();
    menu.addSectionHeader (clipboard.isEmpty() ? juce::String ("[Clipboard empty]") : "[Clipboard: " + clipboard + "]");

    // The tick goes on inside the menu's modal loop and may show another block (the device
    // changed preset, say) or another channel of it. The rows' commands act on the shown
    // block and its channel, so the chosen one runs here, and only while they are still the
    // ones the menu opened on.
    detachCommandItems (menu);
    const auto blockBefore = shownBlockId;
    const auto channelBefore = currentChannel;
    const ModalGuard guard (*this, [this, blockBefore, channelBefore]
                            { return shownBlockId == blockBefore && currentChannel == channelBefore; });
    const auto chosen = UiServices::get().showPopupMenu (menu, channelArrow.get());
    // 0 means that the menu closed without a choice.
    if (chosen != 0 && guard.survived())
        performCommand (chosen);
}

void EffectEditorContent::showLibraryMenu()
{
    if (const auto* table = host.getMenuTable (ScreenHost::Menu::blockLibrary))
        showPopupMenuFromTable (table, &context.commandManager, libraryArrow.get());
}

//==============================================================================
void EffectEditorContent::setExpertMode (bool expert)
{
    // Compared before the member is overwritten; the result decides below whether values are
    // requested. updateBlockName comes after the assignment because it reads expertMode for the
    // separator.
    const bool switched = expert != expertMode;
    expertMode = expert;
    updateBlockName (shownBlockId);
    if (standardEditor != nullptr)
        standardEditor->setVisible (!expert);
    if (expertButton != nullptr)
        expertButton->setToggleState (expert, juce::dontSendNotification);

    // The editor coming into view followed the block without asking for its values.
    if (switched && shownBlockId != 0)
    {
        if (expert)
            host.requestExpertPageValues();
        else if (standardEditor != nullptr)
            standardEditor->requestPageValues();
    }
}

void EffectEditorContent::showMixRouting (bool show, int page)
{
    // Comes first because setEffect hides the routing panel; called after setVisible, it would
    // close the panel just opened.
    if (show)
        setEffect (0, false);
    if (mixRouting != nullptr)
    {
        mixRouting->getComponent().setVisible (show);
        // A negative page leaves the panel on the page it has.
        if (page >= 0)
            mixRouting->showPage (page);
    }
    // setEffect resets the tracking only when the block changes, so opening the panel with no
    // block shown needs this reset of its own.
    if (show)
        resetChangeTracking();
}

bool EffectEditorContent::isMixRoutingShown() const
{
    return mixRouting != nullptr && mixRouting->getComponent().isVisible();
}

void EffectEditorContent::stepPage (bool forward)
{
    // The page step goes to the view on show: the routing panel first, then the standard editor,
    // otherwise the expert editor through the host.
    if (isMixRoutingShown())
    {
        mixRouting->stepPage (forward);
        return;
    }

    if (standardEditor != nullptr && standardEditor->isVisible())
        standardEditor->stepPage (forward);
    else
        host.stepExpertPage (forward);
}

// Looks at the views in the same order as stepPage, but the expert view has no page to report here
// and gives 0.
int EffectEditorContent::getCurrentPageIndex() const
{
    if (isMixRoutingShown())
        return mixRouting->getCurrentPage();
    if (standardEditor != nullptr && standardEditor->isVisible())
        return standardEditor->getLastPageIndexForType (standardEditor->getEffectType());
    return 0;
}

void EffectEditorContent::setControlsEnabled (bool enabled)
{
    for (auto* button : channelButtons)
        button->setEnabled (enabled);
    if (typeDropDown != nullptr)
        typeDropDown->setEnabled (enabled);
    if (libraryDropDown != nullptr)
        libraryDropDown->setEnabled (enabled);
}

void EffectEditorContent::dismissPopups()
{
    if (standardEditor != nullptr)
        standardEditor->dismissPopups();
    // Either control may be missing, and a list is closed only if its picker is open.
    for (auto* dropDown : {typeDropDown.get(), libraryDropDown.get()})
        if (dropDown != nullptr && dropDown->isPickerOpen())
            dropDown->closeList();
}

void EffectEditorContent::clearEditors()
{
    // Popups close before the controls they may belong to are cleared.
    dismissPopups();
    if (standardEditor != nullptr)
        standardEditor->clearControls (true, true);
}

void EffectEditorContent::setActive (bool isActive)
{
    active = isActive;
    // Going inactive drops the preset state held so far, so it does not count as valid on the next
    // activation.
    if (!isActive)
        presetStateValid = false;
}

void EffectEditorContent::setDropHighlight (bool on)
{
    // Repaints only on a change, since a drag can report the same state many times.
    if (on != dropHighlight)
    {
        dropHighlight = on;
        repaint();
    }
}

//==============================================================================
void EffectEditorContent::paint (juce::Graphics& g)
{
    // Uses the same channel test as updateBlockName, so the box appears together with the channel
    // label and arrow.
    if (hasChannelBox && shownBlockId != 0 &&
        blockHasChannels (shownBlockId, deviceManager != nullptr ? deviceManager->getConnectedModel() : modelId))
        paintFieldBox (g, channelBox);

    if (dropHighlight)
        drawDashedRect (g, getLocalBounds(), dropColour, 0.75f);
}

void EffectEditorContent::rescale (bool apply) { applyScaleTo (*this, apply); }

void EffectEditorContent::knobTrackingChanged (ControlModeTarget* dialog)
{
    if (dialog == nullptr)
        return;
    // The list is gathered anew on each call, so it holds only controls that exist now; the frame
    // keeps no copy of it.
    juce::Array<ORBEffectParam*> list;
    getFrameControls (list);
    dialog->applyKnobTracking (list);
}

void EffectEditorContent::mouseScrollingChanged (ControlModeTarget* dialog)
{
    if (dialog == nullptr)
        return;
    juce::Array<ORBEffectParam*> list;
    getFrameControls (list);
    dialog->applyMouseScrolling (list);
}

// Appends to the list without clearing it. The routing panel's controls are included even while
// the panel is hidden, so a changed mode already applies when it opens.
void EffectEditorContent::getFrameControls (juce::Array<ORBEffectParam*>& list) const
{
    if (typeDropDown != nullptr)
        list.add (typeDropDown.get());
    if (mixRouting != nullptr)
        mixRouting->getControls (list);
}
