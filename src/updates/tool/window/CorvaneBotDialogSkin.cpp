// CorvaneBotDialog: its widgets from the tool skin, the control rules of every tick, painting.
#include "updates/tool/window/CorvaneBotDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "link/transport/MidiProcessing.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "platform/Clock.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "updates/panels/cbFirmwarePanel.h"
#include "updates/panels/cbFirmwarePanelLnF.h"
#include "updates/panels/cbMultiFirmwarePanel.h"
#include "updates/tool/backup/ToolBackupSession.h"
#include "updates/tool/device/cbDevice.h"
#include "updates/tool/look/ToolProgressBar.h"

namespace cbDialogSkin
{
// The eyes stay lit at least this long and then stay dark at least as long, so steady traffic
// makes them blink instead of glowing without a break.
constexpr juce::uint32 botEyesBlinkMs = 50;
constexpr juce::uint32 progressGreenArgb = 0xFF32CD32;
constexpr int dropOutlineGrowth = 2;

juce::Colour widgetColour (const juce::XmlElement& w, juce::Colour fallback = {})
{
    return readSkinColour (w, "color", fallback);
}

// Skips a widget that was not built and one already in the wanted state, so the rules can be
// applied on each tick without needless state changes.
void setEnabledIfAny (juce::Component* c, bool enabled)
{
    if (c != nullptr && c->isEnabled() != enabled)
        c->setEnabled (enabled);
}
} // namespace cbDialogSkin

// Meant for repeated calls: unchanged text is left alone, and a change reaches the label without
// telling its listeners.
void CorvaneBotDialog::setLabelText (ORBLabelComponent* label, const juce::String& text)
{
    if (label != nullptr && label->getText() != text)
        label->setText (text, juce::dontSendNotification);
}

// The caption is the name held by the ORBEffectParam base, not the component name, which
// buildWidget sets to the skin's widget name. The qualified calls keep the two apart, and the
// repaint makes the new caption show.
void CorvaneBotDialog::setButtonLabel (ORBPaintedButton* button, const juce::String& text)
{
    if (button != nullptr && button->ORBEffectParam::getName() != text)
    {
        button->ORBEffectParam::setName (text);
        button->repaint();
    }
}

//==============================================================================
void CorvaneBotDialog::buildFromSkin()
{
    // Without the section no widget is built and the member pointers keep their initial values, so
    // code that uses them has to test for null first.
    const auto* section = skin.getSection ("CorvaneBotDialog");
    if (section == nullptr)
        return;
    // Widgets are built in skin order, which matters twice: a later one lies in front of an
    // earlier one, and svgTitle is built only if svgBot came before it.
    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
        buildWidget (*w);

    // The lids cover the eyes whatever was added after them.
    if (svgBotEyeLids != nullptr)
        svgBotEyeLids->setAlwaysOnTop (true);
}

std::unique_ptr<juce::Drawable> CorvaneBotDialog::createSkinDrawable (const juce::XmlElement& widget)
{
    auto drawable = createImageDrawableFromSkin (&skin, &widget);
    if (drawable != nullptr)
        drawable->setName (widget.getStringAttribute ("name"));
    return drawable;
}

// Turns one skin entry into a component or into stored paint data, chosen by its name; a name that
// matches no branch is ignored. The widgets map owns the components, while members such as ddInput
// are plain pointers into it.
void CorvaneBotDialog::buildWidget (const juce::XmlElement& w)
{
    const auto name = w.getStringAttribute ("name");
    juce::Component* made = nullptr;

    // Takes ownership and adds the component to the dialog; a null one leaves no map entry. A
    // second widget of the same name destroys the first, so the branch that calls this must also
    // reassign its member pointer, or that pointer would dangle.
    const auto keep = [this, &name, &made] (std::unique_ptr<juce::Component> c, bool visible)
    {
        if (c == nullptr)
            return;
        c->setName (name);
        if (visible)
            addAndMakeVisible (*c);
        else
            addChildComponent (*c);
        // The raw pointer has to be read before the next line moves the owner into the map.
        made = c.get();
        widgets[name] = std::move (c);
    };
    const auto label = [&] (bool visible) -> ORBLabelComponent*
    {
        LabelProps props;
        readLabelProps (&skin, &w, props);
        std::unique_ptr<ORBLabelComponent> l (createLabel (props));
        auto* raw = l.get();
        keep (std::move (l), visible);
        return raw;
    };
    // Registers the dialog for both clicks and change messages before the button is added. When
    // the skin yields no button it returns null, and the member stays null.
    const auto painted = [&] (bool visible) -> ORBPaintedButton*
    {
        auto b = createPaintedButtonFromSkin (&skin, &w, false);
        if (b == nullptr)
            return nullptr;
        b->addListener (this);
        b->addChangeListener (this);
        auto* raw = b.get();
        keep (std::move (b), visible);
        return raw;
    };
    const auto drawable = [&] (bool visible) -> juce::Drawable*
    {
        auto d = createSkinDrawable (w);
        auto* raw = d.get();
        keep (std::move (d), visible);
        return raw;
    };

    if (name == "backgroundColor")
        backgroundColour = cbDialogSkin::widgetColour (w, backgroundColour);
    else if (name == "backgroundGradient")
    {
        // A width of 0 in the skin stands for the full dialog width; the other bounds are used as
        // given.
        gradientBounds = readSkinBounds (w);
        if (gradientBounds.getWidth() == 0)
            gradientBounds.setWidth (dialogWidth);
        gradientColour1 = readSkinColour (w, "color1", {});
        gradientColour2 = readSkinColour (w, "color2", {});
        hasGradient = true;
    }
    else if (name == "backgroundField")
    {
        readFieldBoxProps (&w, fieldBox);
        hasFieldBox = true;
    }
    else if (name == "imgLogo")
    {
        if (auto* d = drawable (true))
            d->setDescription (w.getStringAttribute ("description"));
    }
    else if (name == "svgHelpBalloon" || name == "svgTitle")
    {
        // The title belongs to the bot and shows only with it.
        if (name == "svgHelpBalloon" || svgBot != nullptr)
            drawable (true);
    }
    else if (name == "svgBot")
        svgBot = drawable (true);
    else if (name == "svgBotEyeLids")
        svgBotEyeLids = drawable (true);
    else if (name == "svgBotEyes")
        svgBotEyes = drawable (false);
    else if (name == "btnManual" || name == "btnVideo" || name == "btnForum" || name == "btnSupport")
    {
        // Fixes the slots of helpButtons: btnManual 0, btnVideo 1, btnForum 2 and btnSupport 3,
        // whatever order the skin lists them in.
        const int index = name == "btnManual" ? 0 : name == "btnVideo" ? 1 : name == "btnForum" ? 2 : 3;
        auto b = createDrawableButtonFromSkin (&skin, &w, name, this, false);
        if (b != nullptr)
        {
            // A click on a help button then leaves the keyboard focus where it was.
            b->setWantsKeyboardFocus (false);
            helpButtons[index] = b.get();
            keep (std::move (b), true);
        }
    }
    else if (name == "btnTabSend" || name == "btnTabRecv")
    {
        // Toggles: the chosen mode's tab wears the skin's down look from the start.
        auto* tab = painted (true);
        if (tab != nullptr)
        {
            tab->setToggleable (true);
            // The comparison serves both tabs. With sendMode false, btnTabSend gives true ==
            // false, so off, and btnTabRecv gives false == false, so on. The dialog is already
            // listening by now, so a notification would call its handlers in the middle of the
            // build.
            tab->setToggleState ((name == "btnTabSend") == sendMode, juce::dontSendNotification);
        }
        (name == "btnTabSend" ? btnTabSend : btnTabRecv) = tab;
    }
    else if (name == "labelInput" || name == "labelOutput")
        portLabels[name == "labelInput" ? 0 : 1] = label (true);
    else if (name.startsWith ("circle"))
    {
        // "circle3" gives 3, and a name without a number gives 0, which the range check drops.
        // Circles are stored under 1 to 4 as numbered in the skin.
        const int n = name.getTrailingIntValue();
        if (n >= 1 && n <= 4)
            circles[n] = {readSkinBounds (w).toFloat(), cbDialogSkin::widgetColour (w)};
    }
    else if (name.startsWith ("labelStep") || name.startsWith ("labelDescription"))
    {
        // Unlike the circles these arrays count from zero, so "labelStep4" goes to slot 3. The
        // range check keeps a stray number from writing outside them.
        const int n = name.getTrailingIntValue();
        if (n >= 1 && n <= 4)
            (name.startsWith ("labelStep") ? labelStep : labelDescription)[n - 1] = label (true);
    }
    else if (name == "ddDevice")
        ddDevice = painted (true);
    else if (name == "ddInput")
    {
        ddInput = painted (true);
        // The same placeholder that updateControls uses, so the button has a caption before the
        // first tick.
        setButtonLabel (ddInput, "Select an Input Port");
    }
    else if (name == "ddOutput")
    {
        ddOutput = painted (true);
        setButtonLabel (ddOutput, "Select an Output Port");
    }
    else if (name == "checkConnected")
        checkConnected = drawable (false);
    else if (name == "checkInput")
        checkInput = drawable (false);
    else if (name == "checkOutput")
        checkOutput = drawable (false);
    else if (name == "checkTransmit")
        checkTransmit = drawable (false);
    else if (name == "labelConnected")
        labelConnected = label (false);
    else if (name == "labelBufDelay")
        labelBufDelay = label (false);
    else if (name == "labelProgress")
        labelProgress = label (false);
    else if (name == "sliderBufDelay")
    {
        auto s = std::make_unique<juce::Slider> ("MIDI Buffer Delay");
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        // Values snap to steps of 10 from 0 to 1000, so 43 becomes 40.
        s->setRange (0.0, 1000.0, 10.0);
        s->setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
        s->setTextValueSuffix (" ms");
        // The value bubble appears on drag and on hover. Its parent is the dialog, so it is drawn
        // inside this window and not as a desktop window of its own.
        s->setPopupDisplayEnabled (true, true, this, 2000);
        s->setColour (juce::Slider::thumbColourId, juce::Colours::black);
        s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
        s->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xFFD3D3D3));
        s->setBounds (readSkinBounds (w));
        sliderBufDelay = s.get();
        keep (std::move (s), false);
    }
    else if (name == "btnFirmwareAvailable")
        btnFirmwareAvailable = painted (false);
    else if (name == "btnFirmwareReady")
        btnFirmwareReady = painted (false);
    else if (name == "btnRecvHelp")
        btnRecvHelp = painted (false);
    else if (name == "btnBrowse")
        btnBrowse = painted (true);
    else if (name == "btnShowFile")
        btnShowFile = painted (true);
    else if (name == "btnBegin")
        btnBegin = painted (true);
    else if (name == "btnCancel")
        btnCancel = painted (true);
    else if (name == "editorDirectory")
    {
        auto e = std::make_unique<juce::TextEditor> (name);
        e->setReadOnly (true);
        e->setCaretVisible (false);
        // A display only: it would take Escape from the window.
        e->setWantsKeyboardFocus (false);
        e->setMouseClickGrabsKeyboardFocus (false);
        e->setColour (juce::TextEditor::backgroundColourId,
                      readSkinColour (w, "backgroundColor", juce::Colours::white));
        e->setColour (juce::TextEditor::textColourId, readSkinColour (w, "fontColor", juce::Colours::black));
        e->setColour (juce::TextEditor::outlineColourId, readSkinColour (w, "strokeColor", juce::Colours::grey));
        e->setBounds (readSkinBounds (w));
        // A text editor's font applies to text inserted afterwards, so it is set here, before
        // updateControls writes the first name or path.
        if (w.hasAttribute ("font"))
            e->setFont (skin.getFont (w.getStringAttribute ("font"),
                                      static_cast<float> (w.getDoubleAttribute ("fontSize", 14.0))));
        editorDirectory = e.get();
        keep (std::move (e), true);
    }
    else if (name == "progressBar")
    {
        auto p = std::make_unique<ToolProgressBar>();
        p->applySkinWidget (w);
        p->setColour (juce::ProgressBar::backgroundColourId, cbDialogSkin::widgetColour (w, juce::Colours::white));
        // Darkening by 0.2 divides each channel by 1.2, so 50, 205, 50 becomes about 41, 170, 41.
        p->setColour (juce::ProgressBar::foregroundColourId,
                      juce::Colour (cbDialogSkin::progressGreenArgb).darker (0.2f));
        progressBar = p.get();
        keep (std::move (p), true);
    }
    else if (name == "btnCopyright")
        btnCopyright = painted (true);
    else if (name == "btnCheckUpdate")
        btnCheckUpdate = painted (true);
    else if (name == "dropTarget")
    {
        // No component is made for the drop target: only its bounds and colour are kept, and paint
        // draws the outline while dropHighlight is set.
        dropTargetBounds = readSkinBounds (w);
        dropTargetColour = cbDialogSkin::widgetColour (w, dropTargetColour);
    }
    else if (name == "checkHideLegacyDevices")
    {
        auto t = std::make_unique<juce::ToggleButton> (w.getStringAttribute ("text"));
        t->setColour (juce::ToggleButton::tickColourId, readSkinColour (w, "buttonColor", juce::Colours::black));
        t->setColour (juce::ToggleButton::textColourId, readSkinColour (w, "textColor", juce::Colours::black));
        t->setBounds (readSkinBounds (w));
        // A component does not own its look-and-feel, so the member keeps this one alive; it must
        // not be destroyed while the toggle still uses it.
        hideLegacyLook = std::make_unique<cbFirmwarePanelLnF>();
        if (w.hasAttribute ("font"))
            hideLegacyLook->setToggleFont (skin.getFont (w.getStringAttribute ("font"),
                                                         static_cast<float> (w.getDoubleAttribute ("fontSize", 14.0))));
        t->setLookAndFeel (hideLegacyLook.get());
        t->setToggleState (hideLegacy, juce::dontSendNotification);
        checkHideLegacyDevices = t.get();
        // Every entry of the device menu shows: the box is never offered.
        keep (std::move (t), false);
    }
    juce::ignoreUnused (made);
}

// Looks up a widget by its skin name and returns null when none was built. The pointer stays owned
// by the map, so callers must not delete it.
juce::Component* CorvaneBotDialog::findWidget (const juce::String& name) const
{
    const auto it = widgets.find (name);
    return it != widgets.end() ? it->second.get() : nullptr;
}

//==============================================================================
void CorvaneBotDialog::updateControls (bool inputOpen, bool outputOpen, bool needsIn, bool needsOut)
{
    // From here on each control is worked out afresh from the current state, not from what
    // changed, so a missed event is put right on the next pass. No step may rely on a widget's
    // earlier look.
    const bool modelSelected = selectedEntry.modelId != DeviceModelInfo::noModel;
    const bool panelShown = anyPanelShown();

    if (btnTabSend != nullptr)
    {
        // Set from sendMode on each pass, so a click that flipped the button itself cannot leave
        // the tab out of step with the mode.
        btnTabSend->setToggleState (sendMode, juce::dontSendNotification);
        cbDialogSkin::setEnabledIfAny (btnTabSend, !busy);
    }
    if (btnTabRecv != nullptr)
    {
        btnTabRecv->setToggleState (!sendMode, juce::dontSendNotification);
        // Receiving is also barred while a firmware panel is shown, unlike the send tab, which
        // only waits for the transfer to end.
        cbDialogSkin::setEnabledIfAny (btnTabRecv, !busy && shownFirmwarePanel() == nullptr);
    }
    setLabelText (labelDescription[1], sendMode ? "CHOOSE A FILE TO SEND" : "CHOOSE WHERE TO SAVE FILES");
    setLabelText (labelDescription[2], sendMode ? "SEND THE FILE!" : "RECEIVE FILES!");

    setButtonLabel (ddDevice, modelSelected ? selectedEntry.name : juce::String ("Select Device"));
    cbDialogSkin::setEnabledIfAny (ddDevice, !busy);

    // The checks run in order of weight: without a device the placeholder shows, then an unneeded
    // port says so even if it is open, and only a needed, open port that the link can name shows
    // its name.
    const auto portText = [&] (bool input, bool needed, bool open)
    {
        const juce::String none = input ? "Select an Input Port" : "Select an Output Port";
        if (device == nullptr)
            return none;
        if (!needed)
            return juce::String ("Port is not needed");
        juce::String name;
        if (open && (input ? link.getInputPortName (true, name) : link.getOutputPortName (true, name)))
            return name;
        return none;
    };
    setButtonLabel (ddInput, portText (true, needsIn, inputOpen));
    setButtonLabel (ddOutput, portText (false, needsOut, outputOpen));
    // A port can be picked only when the device needs it, ports are selectable, a model is chosen
    // and nothing is running.
    cbDialogSkin::setEnabledIfAny (ddInput, needsIn && portsSelectable && modelSelected && !busy);
    cbDialogSkin::setEnabledIfAny (ddOutput, needsOut && portsSelectable && modelSelected && !busy);

    setShown (checkConnected, modelSelected);
    // This asks for more than the check mark above, which needs only a chosen model: both ports
    // must be open and the device identified.
    setShown (labelConnected, inputOpen && outputOpen && identified);
    setShown (checkInput, needsIn && inputOpen);
    setShown (checkOutput, needsOut && outputOpen);
    cbDialogSkin::setEnabledIfAny (btnBrowse, !busy && outputOpen);

    if (editorDirectory != nullptr)
    {
        // The field has two uses: the loaded file's name when sending, the work folder's full path
        // when receiving. It is rewritten only on a difference, and without a change message.
        const auto text = sendMode ? loadedName : getWorkFolder (false).getFullPathName();
        if (editorDirectory->getText() != text)
            editorDirectory->setText (text, false);
    }

    updateFirmwareButtons();

    // Sending needs loaded data and does not look at the output port here; receiving needs an open
    // input. Either way a running transfer disables the button.
    const bool beginEnabled = sendMode ? (loadedData.getSize() > 0 && !busy) : (inputOpen && !busy);
    cbDialogSkin::setEnabledIfAny (btnBegin, beginEnabled);
    cbDialogSkin::setEnabledIfAny (progressBar, busy);
    // A running receive can be cancelled whatever fileKind holds; a running send cannot when the
    // file is a preset or a cab.
    cbDialogSkin::setEnabledIfAny (btnCancel,
                                   busy && (!sendMode || (fileKind != toolFilePreset && fileKind != toolFileCab)));
    setShown (checkTransmit, sendMode && busy);
    // After a backup or a transfer its end stays told under the bar until the next one starts.
    const bool outcomeShown = !busy && !firmwareWait && shownOutcome().isNotEmpty();
    // In Send Mode with nothing loaded the line says what Begin waits for.
    outputOpenInTick = outputOpen;
    const bool waitingForFile =
        sendMode && !busy && !firmwareWait && loadedData.isEmpty() && outputOpen && device != nullptr && !panelShown;
    // This decides only whether the line is visible; its words come from updateProgress, which
    // writes them even while the label is hidden.
    setShown (labelProgress, busy || firmwareWait || outcomeShown || waitingForFile);

    const bool delayShown = device != nullptr && sendMode && outputOpen && selectedEntry.showsBufferDelay != 0;
    setShown (labelBufDelay, delayShown);
    setShown (sliderBufDelay, delayShown);
    // delayShown already implies an open output, so both arms come to the same rule: the slider
    // works with the output open and no transfer running.
    cbDialogSkin::setEnabledIfAny (sliderBufDelay, delayShown ? !busy : (outputOpen && !busy));
    // In receive mode beginEnabled means an open input, so the help shows only when receiving
    // could start and no panel or earlier outcome is on display.
    setShown (btnRecvHelp, !sendMode && !busy && beginEnabled && !panelShown && !outcomeShown);

    updateEyeLights();
}

// A small two-state blinker run at the end of each updateControls pass. Whether the eyes are
// visible is the state, and eyesOnAt and eyesOffAt hold the time of the last change each way.
void CorvaneBotDialog::updateEyeLights()
{
    if (svgBotEyes == nullptr)
        return;
    const auto now = Clock::nowMs();
    // Unsigned subtraction survives the wrap of the millisecond counter: with t at 0xFFFFFFF6 and
    // now at 10 the result is 20. The signed step and abs also keep a time slightly ahead of now
    // small instead of huge.
    const auto since = [now] (juce::uint32 t)
    { return static_cast<juce::uint32> (std::abs (static_cast<juce::int32> (now - t))); };

    if (svgBotEyes->isVisible())
    {
        // Lit at 1000, the eyes stay on at 1030 and go dark at the first pass from 1050 on. The
        // return below keeps them from being relit in that same pass.
        if (since (eyesOnAt) >= cbDialogSkin::botEyesBlinkMs)
        {
            svgBotEyes->setVisible (false);
            eyesOffAt = now;
        }
        return;
    }
    // The flags are not taken during the dark gap, so traffic that arrives in it still lights the
    // eyes on a later pass.
    if (since (eyesOffAt) < cbDialogSkin::botEyesBlinkMs)
        return;
    // Either way of traffic lights the eyes; each flag is read and cleared.
    if (link.takeMessageSentFlag() || link.takeDataArrivedFlag())
    {
        svgBotEyes->setVisible (true);
        eyesOnAt = now;
    }
}

// Lets the helper for the current mode fill in text and value, then hands them to the label and
// the bar. The defaults count: receiveProgress is not given showPercent, so receiving always shows
// the percentage.
void CorvaneBotDialog::updateProgress()
{
    juce::String text;
    double value = 0.0;
    bool showPercent = true;

    if (sendMode)
        sendProgress (text, value, showPercent);
    else
        receiveProgress (text, value);

    setLabelText (labelProgress, text);
    if (progressBar != nullptr)
        progressBar->show (value, showPercent);
}

void CorvaneBotDialog::setStepControlsVisible (bool visible)
{
    // Widgets whose visibility updateControls sets on each pass, such as labelProgress and the
    // check marks, are left out, since a value set here would be overwritten.
    for (auto* c : std::initializer_list<juce::Component*>{
             labelStep[0], labelStep[1], labelStep[2], labelStep[3], labelDescription[0], labelDescription[1],
             labelDescription[2], labelDescription[3], ddDevice, portLabels[0], ddInput, portLabels[1], ddOutput,
             btnBrowse, editorDirectory, btnShowFile, btnBegin, progressBar, btnCancel})
        setShown (c, visible);
    // The step circles are painted by the dialog and are not components, so they appear or vanish
    // only with a repaint.
    repaint();
}

//==============================================================================
void CorvaneBotDialog::paint (juce::Graphics& g)
{
    // Drawn from back to front: each later layer covers the earlier ones, and the child widgets
    // are drawn over all of this.
    g.fillAll (backgroundColour);
    if (hasGradient)
    {
        const auto r = gradientBounds.toFloat();
        // The colours run from the top edge of the gradient's own bounds to its bottom edge, not
        // over the whole dialog.
        g.setGradientFill (juce::ColourGradient::vertical (gradientColour1, r.getY(), gradientColour2, r.getBottom()));
        g.fillRect (r);
    }
    if (hasFieldBox)
        paintFieldBox (g, fieldBox);
    // An open panel takes the place of the steps, so their circles must go too.
    if (!anyPanelShown())
        for (const auto& [n, circle] : circles)
        {
            g.setColour (circle.colour);
            g.fillEllipse (circle.bounds);
        }
    if (dropHighlight)
        paintDropTarget (g);
}

void CorvaneBotDialog::paintDropTarget (juce::Graphics& g)
{
    // The outline lies 2 pixels outside the target on each side: a 100 by 50 area at 10, 10 gives
    // 104 by 54 at 8, 8.
    const auto r = dropTargetBounds.expanded (cbDialogSkin::dropOutlineGrowth).toFloat();
    juce::Path outline;
    outline.addRectangle (r);
    juce::Path dashed;
    const float dashes[] = {3.0f, 3.0f};
    // The result is already the shape of the dashes, 3 pixels on and 3 off, which is why it is
    // filled below and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (dropTargetColour);
    g.fillPath (dashed);
}
