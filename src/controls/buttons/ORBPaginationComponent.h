#pragma once

#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ORBLabelComponent;
class ORBPaintedButton;
class SkinManager;

/** The page bar of paged result lists: First, Prev, five page numbers around the current
    page, Next and Last, with dividers. A click stores a request (code, page) and sends a
    change message; listeners read it with getRequest. Message thread only; the request
    pair has its own lock. */
class ORBPaginationComponent : public juce::Component,
                               public ORBResizableComponent,
                               public juce::ChangeListener,
                               public juce::ChangeBroadcaster
{
public:
    enum RequestCode
    {
        requestFirst = 1,
        requestPrevious = 2,
        requestNumber = 3,
        requestNext = 4
    };

    ORBPaginationComponent (const SkinManager& skinManager, const juce::XmlElement& paginationWidget);
    ~ORBPaginationComponent() override;

    /** A total or page size below 0 gives no pages. */
    void setItemCount (int totalItems, int itemsPerPage);
    void setCurrentPage (int page);
    int getCurrentPage() const noexcept { return currentPage; }
    int getPageCount() const noexcept { return pageCount; }
    void updatePageButtons();
    void layoutButtons();
    /** The last request's code; `page` receives its page. */
    int getRequest (int& page) const;

    ORBPaintedButton* getButton (const juce::String& name) const;
    ORBLabelComponent* getDivider (int index) const; // 1 to 6
    ORBPaintedButton* getCurrentButton() const noexcept { return currentButton; }

    void paint (juce::Graphics&) override {}
    void rescale (bool apply) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void selectPageButton (ORBPaintedButton* button);
    void updateEnablement();
    void postRequest (int code, int page);
    static int numberOn (const ORBPaintedButton* button);

    const SkinManager& skin;
    juce::Rectangle<int> bounds;
    int buttonGap = 0, dividerGap = 0, nextGap = 0, lastGap = 0;
    std::unique_ptr<ORBPaintedButton> btnFirst, btnPrev, btnNext, btnLast;
    std::array<std::unique_ptr<ORBPaintedButton>, 5> numberButtons;
    std::array<std::unique_ptr<ORBLabelComponent>, 6> dividers;
    int totalItems = 0, itemsPerPage = 0, pageCount = 0, currentPage = 1;
    mutable juce::CriticalSection requestLock;
    int requestCode = 0, requestPage = 0;
    std::vector<ORBPaintedButton*> pageButtons;
    ORBPaintedButton* currentButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBPaginationComponent)
};
