// The modifier dialog's panel: skin, views, page building, buttons, keys and painting.
// What it exchanges with the device is in ModifierDialogDevice.cpp.
#include "ModifierDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/graphs/V3GraphCtrl.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/readouts/VekFxReadout.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/ControllerEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/layouts/EditorControl.h"
#include "model/layouts/EffectLayout.h"
#include "model/layouts/EffectLayoutManager.h"
#include "model/layouts/EffectPage.h"
#include "model/layouts/EffectVariant.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// Controls of this type get no focus outline in placeControl.
constexpr int dialogLabelMenuArrowType = 65;
constexpr float dialogCornerSize = 6.0f;
constexpr float dialogFixedReadoutAlpha = 0.6f;
// Colours are ARGB. The overlay's alpha 0x7F is 127 of 255, so it darkens what lies behind by
// about half, while both panel colours are opaque.
constexpr juce::uint32 dialogOverlayColour = 0x7F000000, dialogOuterColour = 0xFF444444, dialogInnerColour = 0xFF2D2D2D;

/** Outer and inner panel of a view of size W x H, centred in the dialog below a title band. */
std::array<juce::Rectangle<int>, 2> dialogPanelRects (int w, int h)
{
    // For 756 x 780 the outer panel is at (391, 71) and ends at (1147, 851); the inner one is at
    // (392, 98), measures 754 x 752 and ends at (1146, 850). This leaves a border of one pixel at
    // the left, right and bottom and a band of 27 pixels on top for the title.
    return {juce::Rectangle<int> (769 - w / 2, 461 - h / 2, w, h),
            juce::Rectangle<int> (770 - w / 2, 488 - h / 2, w - 2, h - 28)};
}
} // namespace

ModifierDialog::ModifierDialog (const PanelContext& context, ScreenHost& screen)
    : ZQ3ComponentComm (context.comm)
    , skin (&context.skin)
    , standardLayouts (&context.layouts)
    , expertLayouts (&context.expertLayouts)
    , controlFactory (&context.controlFactory)
    , deviceManager (&context.deviceManager)
    , host (screen)
    , expertRects (dialogPanelRects (756, 780))
    , basicRects (dialogPanelRects (756, 450))
{
    scale = 1.0;
    setSize (dialogWidth, dialogHeight);
    setUnscaledBounds (0, 0, dialogWidth, dialogHeight);

    // Must exist before readSkin runs, because the handlers for the close button and the title
    // pass their properties on to it.
    controllerEditor = std::make_unique<ControllerEditor> (context, screen);
    controllerEditor->setBounds (0, 0, dialogWidth, dialogHeight);
    // Page controls are added later, at every view change, and would otherwise end up above this
    // editor. It is added hidden and shown by openSourceEditor.
    controllerEditor->setAlwaysOnTop (true);
    addChildComponent (*controllerEditor);

    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Comes last, as it may replace the default panel sizes set above. Without a skin section
    // those sizes stay and no button or title is created, which is why the other methods test
    // these pointers for null.
    readSkin();
}

ModifierDialog::~ModifierDialog()
{
    // Controls go first, while the dialog is still whole, since each one is detached from it as
    // listener and parent.
    clearControls();
    controllerEditor.reset();
    closeButton.reset();
    sourceEditButton.reset();
    expertButton.reset();
    titleLabel.reset();
}

//==============================================================================
void ModifierDialog::readSkin()
{
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;
    if (section == nullptr)
        return;

    // Builds the handler that sets one view's panels. The skin's x and y are ignored because the
    // panels are centred by size alone.
    const auto panelSize = [&] (std::array<juce::Rectangle<int>, 2>& rects)
    {
        return [&] (const juce::XmlElement& widget)
        {
            juce::StringArray numbers;
            numbers.addTokens (widget.getStringAttribute ("bounds"), ",", {});
            // Bounds that are not four values leave the default panel in place.
            if (numbers.size() != 4)
                return;
            // The lower limit keeps the inner panel from vanishing: a size of 30 x 30 gives it 30
            // - 2 = 28 by 30 - 28 = 2 pixels.
            const int w = juce::jlimit (30, dialogWidth, numbers[2].trim().getIntValue());
            const int h = juce::jlimit (30, dialogHeight, numbers[3].trim().getIntValue());
            rects = dialogPanelRects (w, h);
        };
    };
    const auto modeButton = [&] (ZQ3RectTextBtnProps& props, std::unique_ptr<ZQ3RectTextBtn>& button, bool expert)
    {
        // The expert flag is captured by copy because that parameter is gone when the handler
        // runs; props and button refer to members and stay valid.
        return [&, expert] (const juce::XmlElement& widget)
        {
            readZQ3RectTextBtnProps (skin, &widget, props);
            button = createZQ3RectTextBtn (props, true);
            button->addListener (this);
            if (expert)
            {
                // The expert button keeps its own on/off state, which buttonClicked reads. The
                // source button only acts on a click and starts hidden.
                button->setClickingTogglesState (true);
                addAndMakeVisible (*button);
            }
            else
                addChildComponent (*button);
        };
    };
    readNamedWidgets (*section,
                      {
                          {"dlgBasic", panelSize (basicRects)},
                          {"dlgExpert", panelSize (expertRects)},
                          {"btnClose",
                           [&] (const juce::XmlElement& w)
                           {
                               DrawableButtonProps props;
                               readDrawableButtonProps (skin, &w, props);
                               closeButton = createDrawableButton (props);
                               closeButton->addListener (this);
                               closeButton->setAlwaysOnTop (true);
                               closeButton->setWantsKeyboardFocus (false);
                               addAndMakeVisible (*closeButton);
                               // The source editor gets the same properties, so its close button
                               // is set up from the same skin entry as the dialog's.
                               controllerEditor->setCloseButton (props);
                           }},
                          {"labelTitle",
                           [&] (const juce::XmlElement& w)
                           {
                               LabelProps props;
                               readLabelProps (skin, &w, props);
                               titleLabel = createLabel (props);
                               // createLabel may return null; the source editor still receives the
                               // properties.
                               if (titleLabel != nullptr)
                               {
                                   titleLabel->setWantsKeyboardFocus (false);
                                   addAndMakeVisible (*titleLabel);
                               }
                               controllerEditor->setTitleLabel (props);
                           }},
                          {"btnExpertMode", modeButton (expertButtonProps, expertButton, true)},
                          {"btnSourceEdit", modeButton (sourceEditButtonProps, sourceEditButton, false)},
                      });
}

juce::Rectangle<int> ModifierDialog::getPanel (int which) const
{
    // The answer depends on the current view, so expertView must be set before a position is
    // computed. Index 0 is the outer panel and 1 the inner one; other values are clamped to these.
    const auto& rects = expertView ? expertRects : basicRects;
    return rects[static_cast<size_t> (juce::jlimit (0, 1, which))];
}

//==============================================================================
void ModifierDialog::showForParameter (int modelId, int effectId, int parameterId, const juce::String& title)
{
    // What the previous opening still waits for belongs to another parameter.
    cancelPendingRequests();
    // Model id 0 leaves the request model as it was.
    if (modelId != 0)
        setRequestModelId (static_cast<juce::uint8> (modelId));

    targetEffect = static_cast<juce::int16> (effectId);
    targetParameter = static_cast<juce::int16> (parameterId);
    // 0 means that the modifier is not known yet. It must be reset before the page is built, or
    // placeControl would bind the new controls to the previous parameter's modifier.
    modifierId = 0;
    sourceType = 0;
    pendingSource = ParameterMessage{0, noPendingSource, 0, 0.0f};
    if (titleLabel != nullptr)
        titleLabel->setText (title, juce::dontSendNotification);
    lastValuePoll = lastGraphPoll = lastModifierPoll = 0;
    refreshPending = false;

    applyChannelMaximum();

    // Hides a source editor left open by an earlier opening.
    controllerEditor->setVisible (false);
    setVisible (true);
    setWantsKeyboardFocus (true);
    // JUCE expects a component to be on screen before it grabs the focus, and a visible dialog
    // inside a hidden parent is not.
    if (isShowing())
        grabKeyboardFocus();
    // Each opening starts in the basic view. The call also builds the page, so it has to precede
    // the search for the source control below.
    setExpertView (false);

    // Shows source 0 for now, so that the previous parameter's source does not appear for this
    // one.
    if (auto* source = findControl (sourceParameter))
        source->updateFromDevice (0, 0, {});
    if (sourceEditButton != nullptr)
        sourceEditButton->setVisible (false);

    applyEnablement();
    sendResult (resultOpened);
}

void ModifierDialog::closeDialog()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
    // The controls are destroyed on closing, not just hidden; the next showForParameter builds
    // them again.
    clearControls();
    controllerEditor->setVisible (false);
    sendResult (resultClosed);
}

void ModifierDialog::closeIfAllowed()
{
    // A close click or Escape is ignored while a value is being typed, so the entry is not lost.
    // closeDialog itself makes no such test.
    for (auto* control : controls)
        if (control->isTextEditorOpen())
            return;
    closeDialog();
}

void ModifierDialog::sendResult (int code)
{
    {
        // The lock covers just the store and is released before listeners are notified. JUCE
        // delivers change messages later and may merge several into one, so a listener calling
        // getResult sees the latest code, not necessarily each one.
        const juce::ScopedLock sl (resultLock);
        result = code;
    }
    sendChangeMessage();
}

int ModifierDialog::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}

//==============================================================================
void ModifierDialog::setExpertView (bool expert)
{
    // Set first, because getPanel and buildPage both read it.
    expertView = expert;
    const auto panel = getPanel (0);

    if (expertButton != nullptr)
    {
        // No notification, or the change would come back through buttonClicked and build the page
        // twice.
        expertButton->setToggleState (expert, juce::dontSendNotification);
        expertButton->setTopLeftPosition (panel.getPosition() + expertButtonProps.bounds.getPosition());
    }
    if (sourceEditButton != nullptr)
        sourceEditButton->setTopLeftPosition (panel.getPosition() + sourceEditButtonProps.bounds.getPosition());
    // With the default panels this is (1147 - 30, 71 + 6) = (1117, 77) in the expert view and
    // (1117, 236 + 6) = (1117, 242) in the basic one.
    if (closeButton != nullptr)
        closeButton->setTopLeftPosition (panel.getRight() - 30, panel.getY() + 6);
    if (titleLabel != nullptr)
        titleLabel->setBounds (panel.withHeight (titleHeight));

    // The two views come from different layout managers, so controls are rebuilt rather than shown
    // or hidden.
    buildPage();
    repaint();
}

bool ModifierDialog::isVersionAdmitted (const VersionControl& item) const
{
    // When no version can be read, the check runs against a default-initialised one. Bit 0x40 of
    // the major number marks a beta and is masked out: 0x51 becomes 0x11, so major 81 is tested as
    // 17.
    FirmwareVersionInfo version;
    if (deviceManager == nullptr || !deviceManager->getVersionInfo (version, false))
        version = {};
    // A beta firmware counts as the release of the same number.
    return item.isValidFor (static_cast<int> (version.major & ~0x40u), static_cast<int> (version.minor));
}

EffectPage* ModifierDialog::findFirstPage (EffectLayoutManager& layouts) const
{
    auto* layout = layouts.findEffectLayout (EffectType::modifier);
    if (layout == nullptr || layout->variants.empty() || layout->variants.front() == nullptr)
        return nullptr;

    // Several pages may carry number 0 for different firmware; the first one admitted wins. Only
    // the first variant is searched.
    for (const auto& page : layout->variants.front()->pages)
        if (page != nullptr && page->pageNum == 0 && isVersionAdmitted (*page))
            return page.get();
    return nullptr;
}

void ModifierDialog::buildPage()
{
    // Counters and controls are emptied together, since placeControl registers each new control's
    // block id again. This happens before the early returns, so a missing layout leaves an empty
    // panel and no stale controls.
    getChangeCounters().clear();
    clearControls();

    auto* layouts = expertView ? expertLayouts : standardLayouts;
    if (layouts == nullptr || controlFactory == nullptr)
        return;

    auto* page = findFirstPage (*layouts);
    auto* pageLayout = page != nullptr ? layouts->getPageLayout (page->layoutType) : nullptr;
    if (pageLayout == nullptr)
        return;

    // Starts at 1 because JUCE reads 0 as no explicit order. The number rises only for controls
    // actually created, and Tab visits the page's controls before its parameter rows.
    int focusOrder = 1;
    for (const auto* list : {&page->controls, &page->parameterRows})
        for (const auto& entry : *list)
        {
            if (entry == nullptr || !isVersionAdmitted (*entry))
                continue;
            // Controls are created for the first modifier block; placeControl rebinds them when
            // the actual modifier is known.
            if (auto binding = controlFactory->createControl (ID_MODIFIER1, entry.get(), pageLayout, false))
                placeControl (std::move (binding), *entry, focusOrder++);
        }
}

void ModifierDialog::placeControl (std::unique_ptr<ORBEffectParam> owned, const EditorControl& entry, int focusOrder)
{
    // This reference outlives the unique_ptr: ownership passes to the controls array below, which
    // deletes the object in clearControls.
    auto& binding = *owned;
    // Controls built while a modifier is known (a view switch) follow it at once.
    if (modifierId != 0)
        binding.setBlockId (static_cast<juce::uint16> (modifierId));

    // Read after the rebinding above, so the counter is registered for the block the control
    // really follows.
    getChangeCounters().addId (static_cast<juce::int16> (binding.getBlockId()));
    binding.addChangeListener (this);
    controls.add (owned.release());

    if (auto* component = dynamic_cast<juce::Component*> (&binding))
    {
        component->setHasFocusOutline (entry.controlType != dialogLabelMenuArrowType);
        component->setExplicitFocusOrder (focusOrder);
        // Layout positions start below the title band of the outer panel. In the default expert
        // view a control at (10, 20) moves to x = 391 + 10 = 401 and y = 71 + titleHeight + 20.
        component->setBounds (component->getBounds() + getPanel (0).getPosition().translated (0, titleHeight));
        if (auto* zoomable = dynamic_cast<ORBResizableComponent*> (&binding))
            zoomable->setScale (scale, false);
        addAndMakeVisible (*component);
    }

    // Drop-downs use a picker lent by the screen, so clearControls has to close the list before
    // such a control is deleted.
    if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (&binding))
        host.lendPicker (*dropDown);

    if (auto* knob = dynamic_cast<ORBRotaryKnob*> (&binding))
    {
        knob->setDisableMarker (false, 0);
        const int parameterId = binding.getParameterId();
        // The minimum and maximum values are only displayed: their fields refuse typing and are
        // dimmed to 60 percent.
        if (parameterId == minimumParameter || parameterId == maximumParameter)
        {
            if (auto* field = knob->getValueField())
            {
                field->setEditable (false);
                field->setUseAlpha (true);
                field->setAlpha (dialogFixedReadoutAlpha);
            }
            knob->setReadoutTooltip (minMaxTooltip);
        }
    }
}

void ModifierDialog::clearControls()
{
    for (auto* control : controls)
    {
        // No picker result and no typed text may reach a control that is going.
        if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (control))
            dropDown->closeList();
        if (control->isTextEditorOpen())
            control->showTextEditor(); // cancels the entry
        // Listener and parent are detached before the array deletes the objects in clear (true).
        control->removeChangeListener (this);
        if (auto* component = dynamic_cast<juce::Component*> (control))
            removeChildComponent (component);
    }
    controls.clear (true);
}

ORBEffectParam* ModifierDialog::findControl (int parameterId) const
{
    // Null when the current page has no control for this parameter, which differs between views,
    // so callers must test the result.
    for (auto* control : controls)
        if (control->getParameterId() == parameterId)
            return control;
    return nullptr;
}

V3GraphCtrl* ModifierDialog::findGraph (int curve) const
{
    // One graph can serve several curves; the first one that has this index enabled is returned.
    for (auto* control : controls)
        if (auto* graph = dynamic_cast<V3GraphCtrl*> (control); graph != nullptr && graph->isIndexEnabled (curve))
            return graph;
    return nullptr;
}

bool ModifierDialog::isControllerEditorShown() const { return controllerEditor->isVisible(); }

//==============================================================================
bool ModifierDialog::sourcePage (int source, juce::String& variantName, juce::String& pageName)
{
    // Maps a source number to a page of the controller editor. Sources 7 and 8 share the LFO page,
    // and 10 uses a different variant from the others. For a number without a page, such as 3, the
    // strings stay untouched and false makes openSourceEditor do nothing.
    switch (source)
    {
        case 7:
        case 8:
            variantName = "ControllersViaModifier";
            pageName = "LFO";
            return true;
        case 9:
            variantName = "ControllersViaModifier";
            pageName = "ADSR";
            return true;
        case 10:
            variantName = "Controllers";
            pageName = "Sequencer";
            return true;
        case 11:
            variantName = "ControllersViaModifier";
            pageName = "Envelope";
            return true;
        default:
            return false;
    }
}

void ModifierDialog::openSourceEditor()
{
    juce::String variantName, pageName;
    if (!sourcePage (sourceType, variantName, pageName))
        return;

    controllerEditor->showPage (variantName, pageName);
    controllerEditor->setVisible (true);
    // False leaves the keyboard focus where it is when the editor comes to the front.
    controllerEditor->toFront (false);
    applyEnablement();
}

void ModifierDialog::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The expert button has already flipped its state when this runs, so getToggleState gives the
    // view to switch to.
    if (button == closeButton.get())
        closeIfAllowed();
    else if (button == expertButton.get())
        setExpertView (expertButton->getToggleState());
    else if (button == sourceEditButton.get())
        openSourceEditor();
}

bool ModifierDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // Escape goes back one level at a time: it hides the source editor first and closes the dialog
    // on the next press. The key counts as handled even when an open text entry prevents the
    // closing.
    if (controllerEditor->isVisible())
    {
        controllerEditor->setVisible (false);
        applyEnablement();
    }
    else
    {
        closeIfAllowed();
    }
    return true;
}

void ModifierDialog::paint (juce::Graphics& g)
{
    if (!isVisible())
        return;

    // Painted back to front: the overlay over the whole dialog, then the outer panel, then the
    // inner one, which leaves the outer colour visible as border and title band.
    g.fillAll (juce::Colour (dialogOverlayColour));
    g.setColour (juce::Colour (dialogOuterColour));
    g.fillRoundedRectangle (getPanel (0).toFloat(), dialogCornerSize);
    g.setColour (juce::Colour (dialogInnerColour));
    const auto inner = getPanel (1);
    g.fillRoundedRectangle (inner.toFloat(), dialogCornerSize);
    // The inner panel's top corners are square.
    g.fillRect (inner.withHeight (100));
}

void ModifierDialog::rescale (bool apply) { applyScaleTo (*this, apply); }
