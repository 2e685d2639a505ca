#pragma once

#include "model/layouts/EffectVariant.h"

/** A parameter of an effect type that a modifier is assigned to. */
struct ModifierAssignment
{
    int effectType = 0;
    juce::int16 parameterId = 0;
    bool assigned = true;
};

/** The layout of one effect type: its variants and the parameters that choose them. */
class EffectLayout
{
public:
    EffectLayout (int type, const juce::String& typeName)
        : effectType (type)
        , name (typeName)
    {
    }

    /** The variant for type value `key` on firmware (major, minor): among the variants the
        version allows, the first listing key, else the first listing no values, else the
        first; nullptr when the version allows none. */
    EffectVariant* findVariant (int key, int major, int minor) const;
    EffectVariant* findVariantAnyVersion (int key) const;

    /** The first variant for an empty name, else the first whose name matches ignoring case. */
    EffectVariant* findVariantByName (const juce::String& variantName) const;

    /** False (discarding the variant) for nullptr or a name already held. */
    bool addVariant (std::unique_ptr<EffectVariant> variant);

    bool hasParameter (int id) const;

    int getVariantCount() const noexcept { return static_cast<int> (variants.size()); }
    EffectVariant* getVariant (int index) const;

    int effectType;
    juce::String name;                   // as written in the layout file
    std::vector<juce::int16> parameters; // read first when a block of this type opens
    std::vector<std::unique_ptr<EffectVariant>> variants;

private:
    template <typename Allowed>
    EffectVariant* chooseVariant (int key, Allowed&& allowed) const;
};
