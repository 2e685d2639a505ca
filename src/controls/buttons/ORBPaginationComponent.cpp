/*
 * Shows a row of page buttons with first, previous, next and last arrows, and reports the page
 * asked for. The constructor builds the children from a skin element and listens to each button. A
 * click changes currentPage and posts a request, which listeners fetch with getRequest. The five
 * number buttons are a sliding window: updatePageButtons renames and marks them, updateEnablement
 * hides pages that do not exist, and layoutButtons then fits the widths. That order matters, since
 * the layout depends on both the names and the visibility.
 */
#include "ORBPaginationComponent.h"

#include "ORBPaintedButton.h"
#include "SkinButtonFactories.h"
#include "model/texts/TextWidth.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <cmath>

ORBPaginationComponent::ORBPaginationComponent (const SkinManager& skinManager, const juce::XmlElement& e)
    : skin (skinManager)
{
    bounds = parseSkinRectangle (e.getStringAttribute ("bounds"));
    buttonGap = e.getIntAttribute ("pixelBufferBtnBounds");
    dividerGap = e.getIntAttribute ("pixelBufferDivider");
    nextGap = e.getIntAttribute ("pixelBufferBtnNext");
    lastGap = e.getIntAttribute ("pixelBufferBtnLast");

    // Children that can be rescaled also record these bounds as their unscaled ones.
    const auto place = [this] (juce::Component& child, juce::Rectangle<int> r)
    {
        addAndMakeVisible (child);
        child.setBounds (r);
        if (auto* zoomable = dynamic_cast<ORBResizableComponent*> (&child))
            zoomable->setUnscaledBounds (r.getX(), r.getY(), r.getWidth(), r.getHeight());
    };

    const auto divider = [&] (int index)
    {
        // `index` is captured by value because the parameter is gone by the time the handler runs.
        // The rest is by reference, so the handlers may only be used inside this constructor.
        return [&, index] (const juce::XmlElement& w)
        {
            LabelProps props;
            readLabelProps (&skin, &w, props);
            dividers[static_cast<size_t> (index - 1)] = createLabel (props);
            place (*dividers[static_cast<size_t> (index - 1)], readSkinBounds (w));
        };
    };
    // `number` is the page a numbered button stands for; the arrows have none.
    const auto button = [&] (std::unique_ptr<ORBPaintedButton>& slot, int number)
    {
        return [&, number] (const juce::XmlElement& w)
        {
            auto made = createPaintedButtonFromSkin (&skin, &w, true);
            if (made == nullptr)
                return;
            // When the skin names a button twice, the later one wins. The old pointer must leave
            // pageButtons before the slot is reassigned, since that deletes the button.
            if (slot != nullptr)
            {
                pageButtons.erase (std::remove (pageButtons.begin(), pageButtons.end(), slot.get()), pageButtons.end());
                removeChildComponent (slot.get());
            }
            auto* built = made.get();
            slot = std::move (made);
            built->addChangeListener (this);
            if (number > 0)
                pageButtons.push_back (built);
            place (*built, readSkinBounds (w));
        };
    };

    readNamedWidgets (e, {
                             {"labelDivider1", divider (1)},
                             {"labelDivider2", divider (2)},
                             {"labelDivider3", divider (3)},
                             {"labelDivider4", divider (4)},
                             {"labelDivider5", divider (5)},
                             {"labelDivider6", divider (6)},
                             {"btnFirst", button (btnFirst, 0)},
                             {"btnPrev", button (btnPrev, 0)},
                             {"btnNext", button (btnNext, 0)},
                             {"btnLast", button (btnLast, 0)},
                             {"btn1", button (numberButtons[0], 1)},
                             {"btn2", button (numberButtons[1], 2)},
                             {"btn3", button (numberButtons[2], 3)},
                             {"btn4", button (numberButtons[3], 4)},
                             {"btn5", button (numberButtons[4], 5)},
                         });

    layoutButtons();
    updateEnablement();

    // The bar starts with its first button marked. The arrows are set from currentButton, so
    // updateEnablement runs again once there is one.
    if (auto* first = numberButtons[0].get())
    {
        for (auto* b : pageButtons)
            b->selectLabelFont (0);
        first->selectLabelFont (1);
        currentButton = first;
        updateEnablement();
    }

    // layoutButtons may have changed the x and width in `bounds`; y and height are still the
    // skin's.
    setBounds (bounds);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

ORBPaginationComponent::~ORBPaginationComponent()
{
    // These are raw pointers to buttons the slots own, so they are dropped before the buttons are
    // deleted.
    pageButtons.clear();
    currentButton = nullptr;
    for (auto& d : dividers)
        d.reset();
    for (auto* b : {&btnFirst, &btnPrev, &btnNext, &btnLast})
        b->reset();
    for (auto& b : numberButtons)
        b.reset();
}

// Looks a button up by its skin name, so "btn3" is numberButtons[2]. The result is null for an
// unknown name or a button the skin did not supply.
ORBPaintedButton* ORBPaginationComponent::getButton (const juce::String& name) const
{
    if (name == "btnFirst")
        return btnFirst.get();
    if (name == "btnPrev")
        return btnPrev.get();
    if (name == "btnNext")
        return btnNext.get();
    if (name == "btnLast")
        return btnLast.get();
    for (int k = 1; k <= 5; ++k)
        if (name == "btn" + juce::String (k))
            return numberButtons[static_cast<size_t> (k - 1)].get();
    return nullptr;
}

ORBLabelComponent* ORBPaginationComponent::getDivider (int index) const
{
    return index >= 1 && index <= 6 ? dividers[static_cast<size_t> (index - 1)].get() : nullptr;
}

int ORBPaginationComponent::numberOn (const ORBPaintedButton* button)
{
    // The page number lives in the button's parameter name, where updatePageButtons writes it. A
    // missing button or a name without a number gives 0.
    return button != nullptr ? button->ORBEffectParam::getName().getIntValue() : 0;
}

void ORBPaginationComponent::setItemCount (int total, int perPage)
{
    totalItems = total;
    itemsPerPage = perPage;
    // 21 items at 10 per page give 2 + 1 = 3 pages, 20 give 2 and none give 0. A page size of 0 is
    // one page, which also avoids the division.
    if (total < 0 || perPage < 0)
        pageCount = 0; // never a negative count
    else if (perPage == 0)
        pageCount = 1;
    else
        pageCount = total / perPage + (total % perPage > 0 ? 1 : 0);

    if (pageCount > 1)
    {
        setVisible (true);
    }
    else
    {
        setVisible (false);
        // With one page or none there is nothing to turn, so the bar hides and starts over from
        // page 1.
        currentPage = 1;
    }
    updateEnablement();
}

void ORBPaginationComponent::setCurrentPage (int page)
{
    // Moves the bar without posting a request, so listeners are not told.
    currentPage = page;
    updatePageButtons();
    layoutButtons();
}

void ORBPaginationComponent::updatePageButtons()
{
    const int c = currentPage, n = pageCount;
    const auto label = [this] (std::array<int, 5> numbers)
    {
        for (size_t k = 0; k < 5; ++k)
            if (auto* b = numberButtons[k].get())
                b->ORBEffectParam::setName (juce::String (numbers[k]));
    };

    // With up to five pages the window never slides, and the current page is simply marked in
    // place.
    if (c >= 1 && c <= 5 && n <= 5)
    {
        label ({1, 2, 3, 4, 5});
        if (c <= static_cast<int> (pageButtons.size()))
            selectPageButton (pageButtons[static_cast<size_t> (c - 1)]);
        return;
    }

    // Beyond five pages the window slides to keep the current page in the middle, except near the
    // ends. With 12 pages, page 2 shows 1 to 5 with the second marked, page 7 shows 5 to 9 with
    // the third, page 11 shows 8 to 12 with the fourth and page 12 the same with the fifth. If no
    // case fits, `marked` stays 0 and the old mark remains.
    int marked = 0;
    if (c == 1)
    {
        label ({c, c + 1, c + 2, c + 3, c + 4});
        marked = 1;
    }
    else if (c == 2)
    {
        label ({c - 1, c, c + 1, c + 2, c + 3});
        marked = 2;
    }
    else if (c >= 3 && c < n - 1)
    {
        label ({c - 2, c - 1, c, c + 1, c + 2});
        marked = 3;
    }
    else if (c == n - 1 && c >= 3)
    {
        label ({c - 3, c - 2, c - 1, c, c + 1});
        marked = 4;
    }
    else if (c == n && c >= 3)
    {
        label ({c - 4, c - 3, c - 2, c - 1, c});
        marked = 5;
    }
    if (marked > 0 && numberButtons[static_cast<size_t> (marked - 1)] != nullptr)
        selectPageButton (numberButtons[static_cast<size_t> (marked - 1)].get());
}

void ORBPaginationComponent::selectPageButton (ORBPaintedButton* button)
{
    // Label font 0 is the plain look and 1 the marked one; clearing all first leaves one mark at
    // most. A null button clears the marks but keeps currentButton.
    for (auto* b : pageButtons)
        b->selectLabelFont (0);
    if (button != nullptr)
    {
        button->selectLabelFont (1);
        currentButton = button;
    }
    updateEnablement();
}

void ORBPaginationComponent::updateEnablement()
{
    // The button that stands for the last page when the end is reached. With 3 pages and five
    // buttons it is the third. With 12 pages it is the fifth, which gets marked only on page 12,
    // so Next stays enabled on page 11.
    ORBPaintedButton* lastPageButton = nullptr;
    if (pageCount >= static_cast<int> (pageButtons.size()))
        lastPageButton = numberButtons[4].get();
    else if (pageCount >= 1)
        lastPageButton = pageButtons[static_cast<size_t> (pageCount - 1)];

    if (currentButton != nullptr)
    {
        const bool atFirst = currentButton == numberButtons[0].get();
        const bool atLast = currentButton == lastPageButton;
        for (auto* b : {btnFirst.get(), btnPrev.get()})
            if (b != nullptr)
                b->setEnabled (!atFirst);
        for (auto* b : {btnNext.get(), btnLast.get()})
            if (b != nullptr)
                b->setEnabled (!atLast);
    }
    // Only pages that exist show; the divider before a hidden number goes with it.
    for (size_t k = 0; k < numberButtons.size(); ++k)
    {
        auto* b = numberButtons[k].get();
        if (b == nullptr)
            continue;
        // With 3 pages the buttons numbered 4 and 5 are disabled and hidden.
        const bool exists = numberOn (b) <= pageCount;
        b->setEnabled (exists);
        b->setVisible (exists);
        if (k > 0)
            if (auto* divider = dividers[k + 1].get())
                divider->setVisible (exists);
    }
}

void ORBPaginationComponent::layoutButtons()
{
    // Works from left to right, because each button starts where the one before it now ends.
    for (size_t k = 0; k < 5; ++k)
    {
        auto* b = numberButtons[k].get();
        if (b == nullptr)
            continue;
        const auto text = b->ORBEffectParam::getName();
        if (text.isEmpty())
            continue;
        // As many spaces as there are characters pad the number, so "12" is measured with two
        // spaces and longer numbers get more room.
        const auto padded = text + juce::String::repeatedString (" ", text.length());
        const int width = static_cast<int> (std::ceil (getTextWidth (b->getLabelFont(), padded)));
        // The first button, or one whose left neighbour is missing, keeps its own x.
        int x = b->getX();
        if (k > 0)
            if (auto* before = numberButtons[k - 1].get())
                x = before->getRight() + buttonGap;
        b->setBounds (x, b->getY(), width, b->getHeight());
        if (auto* divider = dividers[k + 1].get())
            divider->setTopLeftPosition (b->getRight() + dividerGap, divider->getY());
    }
    // Next follows the last number shown.
    const ORBPaintedButton* lastNumber = nullptr;
    // Hidden buttons are passed over, but the first one found is taken even when hidden, so Next
    // has a place to follow.
    for (auto& b : numberButtons)
        if (b != nullptr && (lastNumber == nullptr || b->isVisible()))
            lastNumber = b.get();
    if (btnNext != nullptr && lastNumber != nullptr)
        btnNext->setTopLeftPosition (lastNumber->getRight() + nextGap, btnNext->getY());
    if (btnLast != nullptr && btnNext != nullptr)
        btnLast->setTopLeftPosition (btnNext->getRight() + lastGap, btnLast->getY());

    if (btnLast == nullptr)
        return;
    // The right edge is the skin's: the first layout runs before the bar has a size, so the
    // shown width cannot tell where the edge is.
    const int newWidth = btnLast->getRight();
    // Moves the left edge so that the right one stays: bounds at x 100 and 300 wide end at 400,
    // and a new width of 250 gives x 150. The x is set first, since it needs the old right edge.
    bounds.setX (bounds.getRight() - newWidth);
    bounds.setWidth (newWidth);
    // Only x and width change here; y and height stay as the component has them.
    setBounds (bounds.withY (getY()).withHeight (getHeight()));
}

int ORBPaginationComponent::getRequest (int& page) const
{
    // The lock keeps code and page together as one request.
    const juce::ScopedLock sl (requestLock);
    page = requestPage;
    return requestCode;
}

void ORBPaginationComponent::postRequest (int code, int page)
{
    {
        const juce::ScopedLock sl (requestLock);
        requestCode = code;
        requestPage = page;
    }
    // Sent after the lock is released. JUCE delivers the message later and merges repeats, so
    // after two quick requests a listener may see only the second.
    sendChangeMessage();
}

void ORBPaginationComponent::rescale (bool apply) { applyScaleTo (*this, apply); }

void ORBPaginationComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Clicks are ignored while the bar or a component above it is disabled.
    if (source == nullptr || !isEnabled())
        return;
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (!p->isEnabled())
            return;

    // Compares as ChangeBroadcaster because that is the pointer the callback receives.
    const auto isSource = [source] (ORBPaintedButton* b)
    { return b != nullptr && static_cast<juce::ChangeBroadcaster*> (b) == source; };

    ORBPaintedButton* button = nullptr;
    for (auto* b : {btnFirst.get(), btnPrev.get(), btnNext.get(), btnLast.get()})
        if (isSource (b))
            button = b;
    for (auto* b : pageButtons)
        if (isSource (b))
            button = b;

    if (button != nullptr && button->getEventCode() == ORBEvent::clickOrToggle)
    {
        if (button == btnFirst.get())
        {
            currentPage = 1;
            postRequest (requestFirst, 1);
        }
        else if (button == btnPrev.get())
        {
            // At the first page nothing is posted, so listeners never get a page below 1 from this
            // button; Next stops at pageCount in the same way.
            if (currentPage > 1)
            {
                --currentPage;
                postRequest (requestPrevious, currentPage);
            }
        }
        else if (button == btnNext.get())
        {
            if (currentPage < pageCount)
            {
                ++currentPage;
                postRequest (requestNext, currentPage);
            }
        }
        else if (button == btnLast.get())
        {
            currentPage = pageCount;
            postRequest (requestNext, pageCount);
        }
        else
        {
            // The number has to be read before the buttons are renamed below. With 12 pages and 5
            // to 9 showing, a click on the fifth button gives page 9, and the window then becomes
            // 7 to 11 with the third marked.
            currentPage = numberOn (button);
            postRequest (requestNumber, currentPage);
        }
    }

    updatePageButtons();
    layoutButtons();
}
