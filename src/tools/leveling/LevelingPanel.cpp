/*
 * Wraps a fixed-layout block editor in a panel and adds a save button with an LED, both read from
 * a skin section. The constructor creates the editor first, because the skin pass sizes it and
 * puts the button inside it. After that the owner drives the panel with show, hide and
 * updateFromDevice, which reads the preset state into presetState and passes its edited flag to
 * the LED. A button click and the keyboard shortcut meet in invokeSave, which leaves the saving
 * itself to the screen host.
 */
#include "LevelingPanel.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/CommandIds.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLedComponent.h"
#include "skin/widgets/SkinWidgetFactories.h"

//==============================================================================
//==============================================================================
LevelingPanel::LevelingPanel (const PanelContext& context, ScreenHost& host)
    : skin (&context.skin)
    , deviceManager (&context.deviceManager)
    , screen (host)
{
    editor = std::make_unique<FixedBlockEditor> (context, host, FixedBlockEditor::levelingStyle());
    editor->createPageButtons();
    buildFromSkin();
}

LevelingPanel::~LevelingPanel()
{
    if (saveButton != nullptr)
        saveButton->removeChangeListener (this);
    // The button is a child of the editor and the LED a child of the button, but a JUCE component
    // does not own its children. Deleting the editor therefore only detaches the button, and both
    // remain to be deleted here.
    editor.reset();
    saveLed.reset();
    saveButton.reset();
}

void LevelingPanel::buildFromSkin()
{
    // Without a skin or its section the panel stays 0 by 0 and gets no button or LED, so later
    // code tests both pointers. The editor is added either way.
    const auto* section = skin != nullptr ? skin->getSection ("LevelingPanel") : nullptr;
    if (section != nullptr)
        panelBounds = {0, 0, section->getIntAttribute ("width"), section->getIntAttribute ("height")};

    editor->setBounds (panelBounds);
    editor->setViewBounds (panelBounds.withZeroOrigin());
    editor->setAlwaysOnTop (true);
    addAndMakeVisible (*editor);

    if (section != nullptr)
    {
        // The section's close button and title are the window's own.
        readNamedWidgets (*section,
                          {
                              {"btnSave",
                               [&] (const juce::XmlElement& w)
                               {
                                   ZQ3RectTextBtnProps props;
                                   readZQ3RectTextBtnProps (skin, &w, props);
                                   saveButton = ZQ3RectTextBtn::createFromProps (props);
                                   if (saveButton == nullptr)
                                       return;
                                   saveButton->repaint();
                                   if (const auto text = screen.getCommandTooltip (CommandIds::savePreset);
                                       text.isNotEmpty())
                                       saveButton->setTooltip (text);
                                   saveButton->addChangeListener (this);
                                   editor->addAndMakeVisible (*saveButton);
                               }},
                              {"ledSave",
                               [&] (const juce::XmlElement& w)
                               {
                                   saveLed = createLedFromSkin (skin, &w, "ledSave");
                                   if (saveLed == nullptr)
                                       return;
                                   // The LED starts unlit until updateFromDevice finds an edited
                                   // preset. Mouse clicks pass through it to the button beneath.
                                   saveLed->setEnabled (false);
                                   saveLed->setInterceptsMouseClicks (false, false);
                                   // The LED gets a parent only if the button already exists, so
                                   // btnSave has to be handled before ledSave.
                                   if (saveButton != nullptr)
                                       saveButton->addAndMakeVisible (*saveLed);
                               }},
                          });
    }

    setBounds (panelBounds);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

//==============================================================================
void LevelingPanel::show()
{
    setWantsKeyboardFocus (true);
    setVisible (true);
    editor->showLayoutPage (variantName, pageName);
}

void LevelingPanel::hide()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void LevelingPanel::updateFromDevice()
{
    JUCE_ASSERT_MESSAGE_THREAD
    presetStateValid = deviceManager != nullptr && deviceManager->getPresetState (presetState);
    // A failed read puts the record back to its defaults, so no values of an earlier tick survive
    // in it.
    if (!presetStateValid)
        presetState = PresetState();

    // While the panel or a parent is hidden, or after a failed read, the LED keeps its last state;
    // the next valid tick while showing corrects it.
    if (isShowing() && presetStateValid && saveLed != nullptr)
        saveLed->setEnabled (presetState.getEdited() != 0);

    editor->updateFromDevice();
}

//==============================================================================
void LevelingPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (backgroundColour)); }

bool LevelingPanel::keyPressed (const juce::KeyPress& key)
{
    // The key code is raised to upper case, so 's' and 'S' both match with or without Shift. The
    // command modifier is Ctrl on Windows and Linux and Command on macOS.
    const auto code = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    if (key.getModifiers().isCommandDown() && code == 'S')
    {
        invokeSave();
        return true;
    }
    // Returning false lets JUCE offer the key to the parent components, which is how the window's
    // own shortcuts still work while the panel has the focus.
    return false;
}

void LevelingPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (saveButton == nullptr || source != static_cast<juce::ChangeBroadcaster*> (saveButton.get()))
        return;
    // The code is read under the binding's lock.
    if (saveButton->getEventCode() == ORBEvent::clickOrToggle)
        invokeSave();
}

void LevelingPanel::invokeSave() { screen.invokeCommand (CommandIds::savePreset); }
