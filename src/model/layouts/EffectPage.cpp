/*
 * Packs the page's table parameters into integer keys and answers its controlling-value test.
 */
#include "EffectPage.h"

void EffectPage::collectTableParameters (std::vector<int>& out) const
{
    // Parameter 5 of block 58 gives 327738; the 16-bit casts stop a negative blockId from
    // overwriting the parameter half.
    for (const auto& table : tables)
        if (table->parameterId != -1)
            out.push_back (
                static_cast<int> ((static_cast<juce::uint32> (static_cast<juce::uint16> (table->parameterId)) << 16) |
                                  static_cast<juce::uint16> (table->blockId)));
}

bool EffectPage::matchesControllingValue (int value) const
{
    // Without the leading :: the name would resolve to this member, not the free function.
    return ::matchesControllingValue (parameterId, values, value);
}
