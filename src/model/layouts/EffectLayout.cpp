/*
 * Picks and stores the variants of one effect type. The two lookups by key share chooseVariant and
 * differ just in the filter they pass. Variants are tried in the order they were added, so that
 * order decides ties. The layout owns them, and callers get plain pointers.
 */
#include "EffectLayout.h"

#include <algorithm>

template <typename Allowed>
EffectVariant* EffectLayout::chooseVariant (int key, Allowed&& allowed) const
{
    EffectVariant* firstAllowed = nullptr;
    EffectVariant* firstWithoutValues = nullptr;

    for (const auto& variant : variants)
    {
        if (!allowed (*variant))
            continue;

        if (firstAllowed == nullptr)
            firstAllowed = variant.get();

        if (variant->values.empty())
        {
            if (firstWithoutValues == nullptr)
                firstWithoutValues = variant.get();
        }
        else if (variant->hasValue (key))
        {
            // A listed key ends the search at once, even after a fallback was noted. With lists
            // {1}, {} and {2}, key 2 gives the third variant and key 5 the second.
            return variant.get();
        }
    }

    return firstWithoutValues != nullptr ? firstWithoutValues : firstAllowed;
}

EffectVariant* EffectLayout::findVariant (int key, int major, int minor) const
{
    return chooseVariant (key, [major, minor] (const EffectVariant& v) { return v.isValidFor (major, minor); });
}

EffectVariant* EffectLayout::findVariantAnyVersion (int key) const
{
    return chooseVariant (key, [] (const EffectVariant&) { return true; });
}

EffectVariant* EffectLayout::findVariantByName (const juce::String& variantName) const
{
    if (variantName.isEmpty())
        return getVariant (0);

    for (const auto& variant : variants)
        if (variant->name.equalsIgnoreCase (variantName))
            return variant.get();
    return nullptr;
}

bool EffectLayout::addVariant (std::unique_ptr<EffectVariant> variant)
{
    // An empty name finds variant 0, so an unnamed variant is accepted only while the layout is
    // empty.
    if (variant == nullptr || findVariantByName (variant->name) != nullptr)
        return false;

    variants.push_back (std::move (variant));
    return true;
}

bool EffectLayout::hasParameter (int id) const
{
    return std::find (parameters.begin(), parameters.end(), id) != parameters.end();
}

EffectVariant* EffectLayout::getVariant (int index) const
{
    return juce::isPositiveAndBelow (index, getVariantCount()) ? variants[static_cast<size_t> (index)].get() : nullptr;
}
