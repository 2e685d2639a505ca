// Page buttons and variant selection: which variant and which page of it the block shows,
// how the buttons are labelled, the last page per effect type, and when a value the device
// reports forces the page to be built again.

#include "editors/parameter/ParameterEditor.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "model/layouts/EffectLayoutManager.h"

namespace
{
// Reads the label from the same place setButtonText writes it: labelledButton when the slot has
// one, otherwise the plain JUCE button text. The two helpers must keep the same choice, or
// findPageButtonByName would compare against text that is not on show.
juce::String buttonText (const ParameterEditor::PageButtonEntry& entry)
{
    if (auto* rect = entry.labelledButton)
        return rect->getText();
    return entry.button->getButtonText();
}

void setButtonText (const ParameterEditor::PageButtonEntry& entry, const juce::String& text)
{
    if (auto* rect = entry.labelledButton)
        rect->setLabelTextForAllStates (text); // sets and repaints only the labels that differ
    else
        entry.button->setButtonText (text);
}

// A pair holds the parameter in its high 16 bits and the block in its low 16, where block 0 stands
// for the editor's own. With editorBlock 58, the pair 0x000A0000 means parameter 10 of block 58.
// Only the pair's block is resolved here, so wantedBlock must already be a real block id.
bool samePair (int pair, juce::uint16 wantedBlock, juce::uint16 wantedParameter, juce::uint16 editorBlock)
{
    const auto parameter = static_cast<juce::uint16> ((static_cast<juce::uint32> (pair) >> 16) & 0xFFFF);
    auto block = static_cast<juce::uint16> (pair & 0xFFFF);
    if (block == 0)
        block = editorBlock;
    return parameter == wantedParameter && block == wantedBlock;
}
} // namespace

// Runs again for each reply that could alter the choice of pages, so it has to cost little when
// nothing moved: the page is built only if a different page was chosen or a value its tables
// depend on changed.
void ParameterEditor::selectVariant()
{
    cacheDeviceVersion();

    // The selector stays 0 when there is no variant parameter, and the layout is then searched
    // with 0.
    juce::int32 selector = 0;
    if (variantParamId != -1)
        getCachedInt (blockId, static_cast<juce::uint16> (variantParamId), selector);

    effectLayout = layoutManager != nullptr ? layoutManager->findEffectLayout (effectType) : nullptr;
    // Bit 0x40 is masked out of the major version before the lookup, so 0x42 is searched as 2.
    variant = effectLayout != nullptr
                  ? effectLayout->findVariant (selector, static_cast<int> (deviceVersion.major & ~0x40u),
                                               static_cast<int> (deviceVersion.minor))
                  : nullptr;

    // Must come before the comparison below, because it can move page through checkPageButton.
    updatePageButtons();

    // Evaluated into a local, not inside the condition: the call also updates the change records,
    // and a short circuit on a different page would leave that change to trigger a second build
    // next time.
    const bool controllingChanged = controllingValueChanged();
    if (page != builtPage || controllingChanged)
    {
        builtPage = page;
        if (reportsLibraryEntry)
            screen.updateLibraryControls (blockId);
        buildPage();
        resetChangeTracking();
        pageBuilt = true;
        repaint();
    }
}

// Looks up the control bound to each parameter the page's tables depend on and stops at the first
// one that changed. Parameters without a bound control are passed over.
bool ParameterEditor::controllingValueChanged()
{
    if (page == nullptr)
        return false;

    std::vector<int> pairs;
    page->collectTableParameters (pairs);

    for (auto pair : pairs)
    {
        const auto parameter = static_cast<juce::uint16> ((static_cast<juce::uint32> (pair) >> 16) & 0xFFFF);
        const auto block = resolveBlock (static_cast<juce::uint16> (pair & 0xFFFF));

        auto* binding = findControl (block, parameter);
        if (binding == nullptr)
            continue;

        auto& record = binding->editHold;
        // A first reply counts as a change, since there is no earlier value to compare with. From
        // the second on the values must differ: 3 then 3 is no change, 3 then 4 is. With no reply
        // yet nothing is reported.
        const bool changed =
            record.replyCount == 1 || (record.replyCount >= 2 && record.previousValue != record.currentValue);
        if (changed)
        {
            // Makes both values equal, so that once two replies have been counted the same step is
            // not reported again.
            record.previousValue = record.currentValue;
            return true;
        }
    }

    return false;
}

// Gives slot i the first page numbered i that the controlling value and the device version both
// admit, then restores the remembered selection. Without a variant every button ends up hidden,
// while page keeps its old value because checkPageButton assigns only a page that exists.
void ParameterEditor::updatePageButtons()
{
    int admitted = 0;

    for (size_t i = 0; i < pageButtons.size(); ++i)
    {
        auto& entry = pageButtons[i];
        if (entry.button == nullptr)
            continue;

        // Each slot is emptied first, so every continue below leaves it hidden and without a page.
        entry.button->setEnabled (false);
        entry.button->setVisible (false);
        entry.page = nullptr;

        if (variant == nullptr)
            continue;

        // Several pages may share a number; their order in this list decides which one wins when
        // more than one is admitted.
        std::vector<EffectPage*> alternatives;
        variant->getPagesWithNumber (static_cast<int> (i), alternatives);

        EffectPage* chosen = nullptr;
        for (auto* alternative : alternatives)
        {
            if (alternative == nullptr)
                continue;

            // A parameterId of -1 marks a page that depends on no value; only the version test
            // applies to it.
            if (alternative->parameterId != -1)
            {
                const auto block = resolveBlock (static_cast<juce::uint16> (alternative->blockId));
                const auto parameter = static_cast<juce::uint16> (alternative->parameterId);
                // Registered before the value is tested, so the parameter of a rejected
                // alternative is registered too.
                watchParameter (block, parameter);

                juce::int32 value = 0;
                getCachedInt (block, parameter, value);
                if (!alternative->matchesControllingValue (value))
                    continue;
            }

            if (!isVersionAdmitted (*alternative))
                continue;

            chosen = alternative;
            break;
        }

        if (chosen == nullptr)
            continue;

        // Unnamed pages are numbered by their place among the pages shown, not by pageNum.
        const auto text = chosen->name.isNotEmpty() ? chosen->name : juce::String::formatted ("Page %d", admitted + 1);
        setButtonText (entry, text);
        entry.button->setEnabled (true);
        entry.button->setVisible (true);
        entry.page = chosen;
        // Counts pages shown, not slots: if only slots 0 and 2 are filled, admitted is 1 on
        // reaching slot 2 and an unnamed page there reads "Page 2".
        ++admitted;
    }

    if (juce::isPositiveAndBelow (effectType, numEffectTypes))
    {
        auto& last = lastPageIndex[static_cast<size_t> (effectType)];
        // A remembered index can exceed what the new variant offers: index 4 with three pages
        // admitted falls back to 0.
        if (last >= admitted)
            last = 0;
        checkPageButton (pageButtons[static_cast<size_t> (juce::jlimit (0, numPageButtons - 1, last))].button.get());
    }
    else
    {
        checkPageButton (pageButtons[0].button.get());
    }
}

// Makes one button the checked one, remembers its index for the effect type and points page at its
// page. It builds nothing; callers do that afterwards.
void ParameterEditor::checkPageButton (juce::Button* button)
{
    if (button == nullptr)
        return;

    int index = 0;
    for (size_t i = 0; i < pageButtons.size(); ++i)
    {
        auto* b = pageButtons[i].button.get();
        if (b == nullptr)
            continue;
        // No notification is sent, because this editor listens to these buttons and a notified
        // change would come back through buttonClicked and build the page.
        b->setToggleState (b == button, juce::dontSendNotification);
        if (b == button)
            index = static_cast<int> (i);
    }

    // A type outside the table is neither read nor stored.
    if (juce::isPositiveAndBelow (effectType, numEffectTypes))
    {
        auto& last = lastPageIndex[static_cast<size_t> (effectType)];
        if (last != index)
        {
            last = index;
            repaint();
        }
    }

    // A slot without a page leaves the current page in place instead of setting it to null.
    if (auto* chosen = pageButtons[static_cast<size_t> (index)].page)
        page = chosen;
}

// Unlike selectVariant, this builds unconditionally, even when the chosen page is already shown.
void ParameterEditor::selectPage (juce::Button* button)
{
    checkPageButton (button);
    if (reportsLibraryEntry)
        screen.updateLibraryControls (blockId);

    buildPage();
    // Without this the next selectVariant would find page and builtPage different and build the
    // same page again.
    builtPage = page;
    pageBuilt = true;
    resetChangeTracking();
}

void ParameterEditor::buttonClicked (juce::Button* button)
{
    if (isPageButton (button))
        selectPage (button);
}

// Out-of-range numbers wrap to the far end, not by modulo: with four pages, 4 and 9 both give 0,
// and -1 gives 3. Returns false, changing nothing, while a modal panel is open or no page button
// is visible.
bool ParameterEditor::selectPageByIndex (int n)
{
    const int visible = countVisiblePageButtons();
    if (screen.isModalPanelShowing() || visible == 0)
        return false;

    if (n >= visible)
        n = 0;
    if (n < 0)
        n = visible - 1;

    // The index is in range here: it is below the visible count, which cannot exceed the number of
    // slots.
    auto* button = pageButtons[static_cast<size_t> (n)].button.get();
    if (button == nullptr)
        return false;

    selectPage (button);
    return true;
}

void ParameterEditor::stepPage (bool forward) { selectPageByIndex (getLastPageIndex() + (forward ? 1 : -1)); }

int ParameterEditor::getLastPageIndex() const noexcept { return getLastPageIndexForType (effectType); }

// isVisible reads each button's own flag, so the count holds even while the editor itself is
// hidden.
int ParameterEditor::countVisiblePageButtons() const
{
    int count = 0;
    for (const auto& entry : pageButtons)
        if (entry.button != nullptr && entry.button->isVisible())
            ++count;
    return count;
}

bool ParameterEditor::isPageButton (const juce::Component* component) const
{
    if (component == nullptr)
        return false;
    for (const auto& entry : pageButtons)
        if (entry.button != nullptr && entry.button.get() == component)
            return true;
    return false;
}

// The match is exact and case-sensitive, the first slot wins, and hidden buttons are searched as
// well. Returns -1 when no label matches.
int ParameterEditor::findPageButtonByName (const juce::String& text) const
{
    for (size_t i = 0; i < pageButtons.size(); ++i)
        if (pageButtons[i].button != nullptr && buttonText (pageButtons[i]) == text)
            return static_cast<int> (i);
    return -1;
}

// Considers the pages behind all buttons, not just the current one, since a value may decide which
// page another button offers. onParameterValue uses the answer to decide whether to run
// selectVariant.
bool ParameterEditor::pageUsesParameter (juce::uint16 forBlockId, juce::uint16 parameterId) const
{
    const auto wanted = resolveBlock (forBlockId);

    for (const auto& entry : pageButtons)
    {
        const auto* shown = entry.page;
        if (shown == nullptr)
            continue;

        // The test against -1 comes before the cast, which would otherwise turn "no parameter"
        // into 0xFFFF, a valid-looking id.
        if (shown->parameterId != -1 && static_cast<juce::uint16> (shown->parameterId) == parameterId &&
            resolveBlock (static_cast<juce::uint16> (shown->blockId)) == wanted)
            return true;

        std::vector<int> pairs;
        shown->collectTableParameters (pairs);
        for (auto pair : pairs)
            if (samePair (pair, wanted, parameterId, blockId))
                return true;
    }

    return false;
}

juce::String ParameterEditor::getPageName (const EffectPage* item)
{
    return item != nullptr ? item->name : juce::String();
}

// Only hides: each slot keeps its page and label, unlike deletePageButtons.
void ParameterEditor::hidePageButtons()
{
    for (auto& entry : pageButtons)
        if (entry.button != nullptr)
        {
            entry.button->setEnabled (false);
            entry.button->setVisible (false);
        }
}

void ParameterEditor::deletePageButtons()
{
    for (auto& entry : pageButtons)
    {
        if (entry.button != nullptr)
        {
            entry.button->removeListener (this);
            if (auto* parent = entry.button->getParentComponent())
                parent->removeChildComponent (entry.button.get());
        }
        // labelledButton is a non-owning pointer to the same object as button, so it is cleared
        // before the owner destroys it.
        entry.labelledButton = nullptr;
        entry.button.reset();
        entry.page = nullptr;
    }
}

// Replaces any earlier buttons with copies of one skin element. They start hidden, and
// updatePageButtons shows those that get a page. A null element leaves every slot empty.
void ParameterEditor::createSkinPageButtons (const juce::XmlElement* element, bool inARow)
{
    deletePageButtons();

    if (element == nullptr)
        return;

    for (size_t i = 0; i < pageButtons.size(); ++i)
    {
        std::unique_ptr<RectTextButton> button (createRectTextButtonFromSkin (skin, element));
        if (button == nullptr)
            return;

        const auto index = static_cast<int> (i);
        const auto origin = button->getBounds();
        // Each copy starts at the same skin position, so the offset comes from the index. In a
        // row, x 10 and width 60 give 10, 71 and 132, one pixel apart; in a column the buttons
        // touch.
        button->setTopLeftPosition (inARow ? origin.getX() + index * (origin.getWidth() + 1) : origin.getX(),
                                    inARow ? origin.getY() : origin.getY() + index * origin.getHeight());

        const auto text = juce::String::formatted ("Page %d", index + 1);
        for (int state = RectTextButton::stateNormal; state <= RectTextButton::stateDown; ++state)
            button->setStateLabelText (state, text, false);

        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        addChildComponent (*button);
        // Taken before the move below, which leaves the local pointer empty.
        pageButtons[i].labelledButton = button.get();
        pageButtons[i].button = std::move (button);
    }
}

// Fills only empty slots and sets no position or size. Page selection works through the buttons'
// state, so selectPageByIndex needs them even when the skin supplies none.
void ParameterEditor::createHiddenPageButtons()
{
    for (auto& entry : pageButtons)
    {
        if (entry.button != nullptr)
            continue;
        auto button = std::make_unique<RectTextButton>();
        entry.labelledButton = button.get();
        entry.button = std::move (button);
        entry.button->addListener (this);
        addChildComponent (entry.button.get());
    }
}
