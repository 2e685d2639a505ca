/*
 * Asks the store first, then scans a default table that ends at id -1; an id in neither gives an
 * empty string.
 */
#include "librarian/LibrarianTexts.h"

#include "model/texts/LocalisedTextStore.h"
#include "model/texts/LocalisedTextTables.h"

juce::String librarianText (const LocalisedTextStore* texts, int id)
{
    juce::String result;
    if (texts != nullptr && texts->getLocalisedText (id, result))
        return result;
    for (const auto* row = localisedTextDefaults; row->id != -1; ++row)
        if (row->id == id)
            return row->text;
    return {};
}
