#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <span>

/** One word of the layout files and the number it stands for. */
struct VocabularyEntry
{
    int id;
    const char* name;
};

/** An ordered table of words; look-ups compare names exactly and the first match wins, so
    a repeated name reaches only its first number. */
using VocabularyTable = std::span<const VocabularyEntry>;

/** The words of the layout files: effect types, page layouts, blocks, control types,
    action messages and parameters. Constant data. */
namespace LayoutVocabulary
{
VocabularyTable effectTypeNames();
VocabularyTable layoutTypeNames();
VocabularyTable blockIdNames();
VocabularyTable controlTypeNames();
VocabularyTable messageNames();

/** Parameters every block has (level, mix, bypass, channel...). */
VocabularyTable commonParameterNames();

/** The parameter names of one effect type; empty for types without a table of their own.
    Inputs and outputs share one table per kind. */
VocabularyTable parameterNames (int effectType);

/** The number of the first entry named exactly `name`. */
std::optional<int> findId (VocabularyTable table, const juce::String& name);

/** The name of the first entry with that number, or nullptr. */
const char* findName (VocabularyTable table, int id);

/** Control types that bind no parameter (spacers, labels, section labels, graphs): they
    are kept without one. */
bool isParameterlessControlType (int controlType);
} // namespace LayoutVocabulary
