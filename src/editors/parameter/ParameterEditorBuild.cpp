// Page building: binding the editor to a block, creating a page's controls from the layout
// model and the skin's page geometry, and asking the device for the page's values.

#include "editors/parameter/ParameterEditor.h"

#include "controls/picker/PickerWindow.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/pages/SequencerDialog.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/layouts/EffectLayoutManager.h"

namespace
{
} // namespace

// Binds the editor to a block and turns one page of its layout into live controls. A new block
// drops the old layout state, looks up its own layout, selects a variant and asks the device for
// values. buildPage creates the controls of the page held in page, while showLayoutPage finds a
// page by name first; both go through createControlsForList and addControl. Controls are filled
// from cached values at once, and the device's replies follow later. The focused control has to be
// remembered before the old controls are cleared.
void ParameterEditor::setEffect (juce::uint16 newBlockId, bool refresh)
{
    if (newBlockId != blockId)
    {
        blockId = newBlockId;
        effectType = effectTypeForBlock (blockId);
        // -1 stands for no such parameter, and the variant parameter is taken over only together
        // with a type parameter.
        typeParamId = -1;
        variantParamId = -1;

        // The layout items belong to the layout manager: they are only forgotten here.
        variant = nullptr;
        page = nullptr;
        builtPage = nullptr;
        effectLayout = layoutManager != nullptr ? layoutManager->findEffectLayout (effectType) : nullptr;

        juce::int16 typeParameter = -1, variantParameter = -1;
        getSpecialParameterIds (blockId, typeParameter, variantParameter);
        if (typeParameter != -1)
        {
            typeParamId = typeParameter;
            variantParamId = variantParameter;
        }

        undoManager.clearUndoHistory();
        pageBuilt = false;
        hidePageButtons();
        clearControls (true, true);
        // Comes after the special parameter ids are set, so that the ids of the new block are in
        // place.
        watchLayoutParameters();

        // Block 0 means no block: the editor stays empty, without variant, page or requests.
        if (blockId != 0)
        {
            selectVariant();
            if (refresh)
                requestPageValues();
        }
    }
    else if (blockId != 0 && refresh)
    {
        // The same block again keeps its page and controls and only asks for fresh values.
        requestPageValues();
    }

    repaint();
}

// Shows one page chosen by name, without the page buttons. Each lookup depends on the one before,
// so an unknown variant or page leaves page null and the editor without controls, while the
// block's values are still requested.
void ParameterEditor::showLayoutPage (const juce::String& variantName, const juce::String& pageName)
{
    // The block is the one the subclass fixed in blockId.
    if (deviceManager != nullptr)
        modelByte = deviceManager->getConnectedModel();
    cacheDeviceVersion();

    undoManager.clearUndoHistory();
    // Must run before clearControls, because the focused control is searched for among the
    // existing controls.
    rememberFocus();
    clearControls (true, true);

    effectType = effectTypeForBlock (blockId);
    typeParamId = -1;
    variantParamId = -1;
    effectLayout = nullptr;
    variant = nullptr;
    page = nullptr;
    builtPage = nullptr;

    effectLayout = layoutManager != nullptr ? layoutManager->findEffectLayout (effectType) : nullptr;
    variant = effectLayout != nullptr ? effectLayout->findVariantByName (variantName) : nullptr;
    page = variant != nullptr ? variant->findPage (pageName) : nullptr;

    if (page != nullptr)
    {
        // Conditional tables are left out here: withTables is false.
        if (auto* pageLayout = layoutManager->getPageLayout (page->layoutType))
            createControlsOfPage (pageLayout, *page, false);
        refreshControlsFromCache();
    }

    // The reset precedes the request, so replies to that request arrive after it.
    resetChangeTracking();
    requestPageValues();
}

// Creates a control for each entry that the device version admits. Null entries, and entries for
// which the control manager returns nothing, are skipped without stopping the rest of the list.
void ParameterEditor::createControlsForList (PageLayout* pageLayout, EffectPage* forPage,
                                             const std::vector<EditorControl*>& list, bool isMixer)
{
    if (pageLayout == nullptr || forPage == nullptr || list.empty() || controlManager == nullptr)
        return;

    const auto pageBlock = static_cast<juce::int16> (resolveBlock (static_cast<juce::uint16> (forPage->blockId)));

    for (auto* entry : list)
    {
        if (entry == nullptr || !isVersionAdmitted (*entry))
            continue;

        if (auto binding = controlManager->createControl (pageBlock, entry, pageLayout, isMixer))
            addControl (std::move (binding), *entry);
    }
}

// Takes over a new control, connects it to the editor and places it in the component tree. The
// reference stays valid after release() because the object itself does not move; from then on
// controls holds the pointer.
void ParameterEditor::addControl (std::unique_ptr<ORBEffectParam> owned, const EditorControl& entry)
{
    auto& binding = *owned;
    binding.addChangeListener (this);
    controls.add (owned.release());

    screen.lendPicker (binding);

    // A binding need not be a component; one that is not gets no parent, focus outline or
    // visibility.
    if (auto* component = dynamic_cast<juce::Component*> (&binding))
    {
        component->setHasFocusOutline (entry.controlType != labelMenuArrowType);
        // The true flag also delivers mouse events from components nested inside the control.
        component->addMouseListener (this, true);

        auto* parent = paramView != nullptr ? paramView : static_cast<juce::Component*> (this);
        // addChildComponent leaves visibility alone, which lets the line further down decide it.
        parent->addChildComponent (component);
        if (paramView != nullptr)
            growParamView (*component);

        // A controlled control waits for its controlling value to show it.
        component->setVisible (!entry.hasControllingParameter);

        if (entry.alwaysOnTop)
            component->setAlwaysOnTop (true);
    }

    if (resolveBlock (binding.getBlockId()) == ID_CAB1 &&
        static_cast<juce::uint16> (binding.getParameterId()) == cabAlignParameter)
        bindEditorSideValue (binding);
}

// Widens or heightens the parameter view when a control reaches beyond it. With a view at 0, 0 of
// 400 by 300 and a control whose right edge is 450, the width becomes 450 plus growMargin and the
// height stays 300.
void ParameterEditor::growParamView (const juce::Component& control)
{
    const auto view = paramView->getBounds();
    const auto c = control.getBounds();
    const int x = view.getX(), y = view.getY(), w = view.getWidth(), h = view.getHeight();

    if (c.getX() >= x && c.getY() >= y && c.getRight() <= x + w && c.getBottom() <= y + h)
        return;

    // One dimension per control, the width first.
    if (c.getRight() > w)
    {
        const int newX = juce::jmin (x, c.getRight() + growMargin);
        paramView->setBounds (newX, y, c.getRight() + growMargin - newX, h);
    }
    else
    {
        const int newY = juce::jmin (y, c.getBottom() + growMargin);
        paramView->setBounds (x, newY, w, c.getBottom() + growMargin - newY);
    }
}

void ParameterEditor::bindEditorSideValue (ORBEffectParam& binding)
{
    // An editor-side value: kept in the effect manager's store, never on the device. Every
    // page, a fixed one too, starts from the stored value, so no later reply counts as a change.
    juce::int32 value = 0;
    getCachedInt (static_cast<juce::uint16> (ID_CAB1), cabAlignParameter, value);

    // Current and previous value start equal. With a stored 3 both become 3, so there is no
    // difference to report.
    binding.editHold.currentValue = value;
    binding.editHold.previousValue = value;
    binding.editHold.replyCount = 0;
    binding.editHold.clear();

    binding.showStoredValue (value);
}

// Creates the page's lists in a fixed order: controls, parameter rows, mixer rows, then tables.
// Only the mixer rows are created with the mixer flag.
void ParameterEditor::createControlsOfPage (PageLayout* pageLayout, EffectPage& forPage, bool withTables)
{
    createControlsForList (pageLayout, &forPage, asList (forPage.controls), false);
    createControlsForList (pageLayout, &forPage, asList (forPage.parameterRows), false);
    createControlsForList (pageLayout, &forPage, asList (forPage.mixerRows), true);

    if (!withTables)
        return;

    for (const auto& table : forPage.tables)
        if (table != nullptr && isTableAdmitted (*table))
            createControlsForList (pageLayout, &forPage, asList (table->controls), false);
}

// Decides whether a table belongs on the page for the cached value of its controlling parameter. A
// table without such a parameter or without listed values is always admitted. The answer is used
// while the page is created; controls that already exist are not touched here.
bool ParameterEditor::isTableAdmitted (const ControlTable& table)
{
    if (table.parameterId == -1 || table.values.empty())
        return true;

    juce::int32 value = 0; // nothing cached reads as 0
    getCachedInt (static_cast<juce::uint16> (table.blockId), static_cast<juce::uint16> (table.parameterId), value);
    return table.matchesControllingValue (value);
}

void ParameterEditor::rememberFocus()
{
    // Cleared first, so that focus outside this editor leaves no stale binding behind.
    focusBinding = {};

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || !isParentOf (focused))
        return;

    // Focus may sit on a child deep inside a control, so the search climbs from there up to the
    // editor. The contains test accepts only this editor's own controls.
    for (auto* c = focused; c != nullptr && c != this; c = c->getParentComponent())
        if (auto* binding = dynamic_cast<ORBEffectParam*> (c); binding != nullptr && controls.contains (binding))
        {
            focusBinding.blockId = static_cast<juce::int16> (binding->getBlockId());
            focusBinding.parameterId = binding->getParameterId();
            return;
        }
}

// Rebuilds the controls for the current page, places the mixer divider and requests the other
// blocks the page uses.
void ParameterEditor::buildPage()
{
    cacheDeviceVersion();
    rememberFocus();
    clearControls (true, false);
    mixerDividerVisible = false;

    if (page != nullptr && layoutManager != nullptr)
    {
        if (auto* pageLayout = layoutManager->getPageLayout (page->layoutType))
        {
            // The Control block's Sequencer page is shown by the sequencer dialog instead.
            if (!(blockId == ID_CONTROL && page->name == sequencerPageName))
            {
                createControlsOfPage (pageLayout, *page, true);
                // Set only for pages built here, so while the Sequencer is open it still names the
                // page to go back to.
                pageBeforeSequencer = page;
            }
            else
            {
                showSequencerDialog();
            }

            mixerDividerVisible = pageLayout->mixerX != 0;
            // A mixerX of 0 means no mixer area. With skinX 5, a viewport at x 10 and mixerX 600,
            // the divider lands at 615.
            if (mixerDividerVisible)
                mixerDivider.bounds.setX (mixerDivider.skinX + viewport.getX() + pageLayout->mixerX);
        }
    }

    juce::Array<juce::int16> blocks;
    collectBlockIds (blocks);
    // The editor's own block is skipped, since requestPageValues asks for that one.
    for (auto id : blocks)
        if (static_cast<juce::uint16> (id) != blockId)
            requestAllParameters (id);

    refreshControlsFromCache();
}

void ParameterEditor::showSequencerDialog()
{
    screen.showSequencerDialog (variant != nullptr ? variant->getName() : juce::String(), sequencerPageName, *this);
}

// Leaves the Sequencer page once its dialog closes. Nothing happens if the editor has meanwhile
// moved to another block or page.
void ParameterEditor::sequencerDialogClosed()
{
    if (blockId != ID_CONTROL || page == nullptr || page->name != sequencerPageName)
        return;

    // The page built before the Sequencer, else the first page that is not the Sequencer.
    juce::Button* back = nullptr;
    // A match with the earlier page ends the search at once; otherwise the first offered button
    // found is kept. If none is offered, the page stays as it is.
    for (const auto& entry : pageButtons)
    {
        const bool offered = entry.button != nullptr && entry.button->isVisible() && entry.page != nullptr &&
                             entry.page->name != sequencerPageName;
        if (!offered)
            continue;
        if (entry.page == pageBeforeSequencer)
        {
            back = entry.button.get();
            break;
        }
        if (back == nullptr)
            back = entry.button.get();
    }

    if (back != nullptr)
        selectPage (back);
}

void ParameterEditor::requestPageValues()
{
    if (blockId == 0)
        return;

    requestAllParameters (blockId);

    // The Control block's page also shows the sixteen modifier blocks.
    if (effectTypeForBlock (blockId) == EffectType::controllers)
        for (int modifierBlock = ID_MODIFIER1; modifierBlock <= ID_MODIFIER16; ++modifierBlock)
            requestAllParameters (modifierBlock);
}
