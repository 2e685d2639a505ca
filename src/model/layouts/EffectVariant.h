#pragma once

#include "model/layouts/EffectPage.h"

/** An alternative page set of an effect type, chosen by the value of its type parameter. */
class EffectVariant : public VersionControl
{
public:
    /** Appends every page with that page number, in order. */
    void getPagesWithNumber (int pageNum, std::vector<EffectPage*>& out) const;

    /** The first page with exactly that name (case matters), or nullptr. */
    EffectPage* findPage (const juce::String& pageName) const;

    EffectPage* getPage (int index) const;
    int getPageCount() const noexcept { return static_cast<int> (pages.size()); }
    void addPage (std::unique_ptr<EffectPage> page);

    int getValueCount() const noexcept { return static_cast<int> (values.size()); }
    bool hasValue (int value) const;
    void addValue (int value); // appends when absent

    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }

    std::vector<std::unique_ptr<EditorControl>> controls; // placed directly in the variant
    juce::String name;
    std::vector<int> values;                        // distinct type values
    std::vector<std::unique_ptr<EffectPage>> pages; // file order
};
