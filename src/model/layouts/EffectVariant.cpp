/*
 * Looks up a variant's pages by number, name or index and keeps its type values distinct; the
 * variant owns the pages, so the pointers handed out are borrowed.
 */
#include "EffectVariant.h"

#include <algorithm>

void EffectVariant::getPagesWithNumber (int pageNum, std::vector<EffectPage*>& out) const
{
    for (const auto& page : pages)
        if (page->pageNum == pageNum)
            out.push_back (page.get());
}

EffectPage* EffectVariant::findPage (const juce::String& pageName) const
{
    for (const auto& page : pages)
        if (page->name == pageName)
            return page.get();
    return nullptr;
}

EffectPage* EffectVariant::getPage (int index) const
{
    // Index 0 passes the test, while negative indexes and those from the page count up give
    // nullptr.
    return juce::isPositiveAndBelow (index, getPageCount()) ? pages[static_cast<size_t> (index)].get() : nullptr;
}

void EffectVariant::addPage (std::unique_ptr<EffectPage> page)
{
    if (page != nullptr)
        pages.push_back (std::move (page));
}

bool EffectVariant::hasValue (int value) const
{
    return std::find (values.begin(), values.end(), value) != values.end();
}

void EffectVariant::addValue (int value)
{
    // The vector is a public member, so writing to it directly bypasses this test.
    if (!hasValue (value))
        values.push_back (value);
}
