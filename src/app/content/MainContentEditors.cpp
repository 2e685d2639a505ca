// The main content's effect editor frame with its standard editor and mix and routing
// panel, the expert view's editor, and the amp channel colour palette the frame opens.
#include "MainContentComponent.h"

#include "app/startup/ApplicationContext.h"
#include "app/window/MainAppWindow.h"
#include "controls/blocks/ZQ3BlockComponent.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "model/definitions/PickerUser.h"
#include "tools/midiremote/MidiRemotePanelView.h"
#include "tools/mixrouting/MixRoutingPanelView.h"
#include "tools/preferences/PreferencesDialog.h"

// Builds, services and tears down the effect editor frame and the expert editor, and shows or
// hides the amp channel colour palette. Creation needs a non-null panel context, since it is
// dereferenced unchecked. The main window's ticks then arrive through updateEditorPanels, while
// the panels' own requests come in through the ScreenHost overrides and are passed on to the
// editor concerned. Most entry points check for a null panel first, so they do nothing or return
// false when it is absent.
void MainContentComponent::createEditorPanels()
{
    EffectEditorContent::Parts parts;
    parts.blockLibrary = blockLibraryManager;
    parts.makeMixRouting = MixRoutingPanelView::makeMaker (*panelContext, *this);
    parts.makeRemoteView = MidiRemotePanelView::makeMaker (*panelContext, *this);

    effectEditor = std::make_unique<EffectEditorContent> (*panelContext, *this, std::move (parts));
    addAndMakeVisible (*effectEditor);

    expertEditor = std::make_unique<EffectExpertEditor> (*panelContext, *this);
    addChildComponent (*expertEditor);
    effectEditor->rebuildRoutingPanel();
}

// Adds or removes the same listeners in both directions, so a call with true is undone by one with
// false. The frame must exist because the standard editor is reached through it.
void MainContentComponent::listenToPreferences (bool listen)
{
    if (preferences == nullptr || effectEditor == nullptr)
        return;

    // The explicit element type converts each editor to its listener base. A null editor stays
    // null through the casts and is skipped in the loop.
    for (ControlModeListener* listener : std::initializer_list<ControlModeListener*>{
             effectEditor.get(), static_cast<ParameterEditor*> (effectEditor->getStandardEditor()),
             static_cast<ParameterEditor*> (expertEditor.get())})
    {
        if (listener == nullptr)
            continue;
        if (listen)
            preferences->addListener (listener);
        else
            preferences->removeListener (listener);
    }
}

void MainContentComponent::destroyEditorPanels()
{
    // Must come before the resets: without the frame, listenToPreferences returns early and the
    // preferences would keep pointers to deleted editors.
    listenToPreferences (false);
    // Detaches the palette's listener while the editors are still alive, as one of them may be
    // that listener.
    hideAmpChannelColorPalette();
    expertEditor.reset();
    effectEditor.reset();
    colourPalette.reset();
}

void MainContentComponent::rescaleEditorPanels (double zoom)
{
    for (ORBResizableComponent* child :
         std::initializer_list<ORBResizableComponent*>{effectEditor.get(), expertEditor.get(), colourPalette.get()})
        if (child != nullptr)
            child->setScale (zoom, true);
}

void MainContentComponent::updateEditorPanels (bool connected)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The expert editor runs on every tick, shown or not: its requests are answered and its
    // parked values sent only here, and a parked value holds the polling off until it goes.
    if (!connected)
    {
        if (effectEditor != nullptr)
            effectEditor->poll();
        if (expertEditor != nullptr)
            expertEditor->poll();
        return;
    }

    if (effectEditor != nullptr)
        effectEditor->updateFromDevice();
    if (expertEditor != nullptr)
        expertEditor->updateFromDevice();
}

//==============================================================================
void MainContentComponent::updateLibraryControls (int blockId)
{
    // Only ids that fit 16 bits pass: -1 is ignored, and so is 65536, which the cast would
    // otherwise turn into block 0.
    if (effectEditor != nullptr && juce::isPositiveAndBelow (blockId, 0x10000))
        effectEditor->setLibraryVisible (static_cast<juce::uint16> (blockId));
}

void MainContentComponent::markLibraryEntryChanged()
{
    if (effectEditor != nullptr)
        effectEditor->markLibraryEntryChanged();
}

void MainContentComponent::showHelpTexts (const FieldBoxProps& box, const juce::Array<HelpText>& texts)
{
    juce::Array<OverlayBalloon> balloons;
    for (const auto& text : texts)
        balloons.add ({text.text, text.area});
    showHelpOverlay (box, balloons);
}

void MainContentComponent::showAmpChannelColorPalette (int channel, int colourIndex, juce::Point<int> topLeft,
                                                       AmpChannelColorPalette::Listener* listener)
{
    if (colourPalette == nullptr)
        return;

    // The palette serves one opener at a time, so the previous listener is detached before the new
    // one is stored. The pointer is not owned, and a null listener leaves none attached.
    if (colourPaletteListener != nullptr)
        colourPalette->removeListener (colourPaletteListener);
    colourPaletteListener = listener;
    if (listener != nullptr)
        colourPalette->addListener (listener);

    colourPalette->setTopLeftPosition (topLeft);
    colourPalette->setUnscaledBounds (topLeft.x, topLeft.y, colourPalette->getWidth(), colourPalette->getHeight());
    colourPalette->setSelection (channel, colourIndex);
    colourPalette->setAlwaysOnTop (true);
    colourPalette->setVisible (true);
    // Passing false raises the palette without taking the keyboard focus.
    colourPalette->toFront (false);
    colourPalette->setScale (getZoom(), true);
}

void MainContentComponent::hideAmpChannelColorPalette()
{
    if (colourPalette == nullptr)
        return;

    if (colourPaletteListener != nullptr)
        colourPalette->removeListener (colourPaletteListener);
    // Forgetting the pointer keeps a later show or hide from using a listener that may be gone by
    // then.
    colourPaletteListener = nullptr;
    colourPalette->setAlwaysOnTop (false);
    colourPalette->setVisible (false);
}

//==============================================================================
bool MainContentComponent::setExpertEditorBlock (int blockId, bool requestValues)
{
    // False means there is no expert editor; true says only that the call was passed on, not that
    // the device has answered.
    if (expertEditor == nullptr)
        return false;
    expertEditor->setEffect (static_cast<juce::uint16> (blockId), requestValues);
    return true;
}

bool MainContentComponent::requestExpertPageValues()
{
    if (expertEditor == nullptr)
        return false;
    expertEditor->requestPageValues();
    return true;
}

bool MainContentComponent::stepExpertPage (bool forward)
{
    if (expertEditor == nullptr)
        return false;
    expertEditor->stepPage (forward);
    return true;
}

// The content keeps ownership: the user gets a plain pointer, null when no picker exists.
void MainContentComponent::lendPicker (PickerUser& user) { user.setPicker (picker.get()); }
