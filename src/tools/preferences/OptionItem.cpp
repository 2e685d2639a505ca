/*
 * Looks up and offers the rows of option tables that run up to a row with id -1. The table ids
 * serve as menu item ids, so the menu's result finds its caption in the same table.
 */
#include "OptionItem.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/UiServices.h"

juce::String findOptionText (const OptionItem* table, juce::int32 id)
{
    if (table == nullptr)
        return {};
    for (auto* row = table; row->id != -1; ++row)
        if (row->id == id)
            return juce::String (juce::CharPointer_UTF8 (row->text != nullptr ? row->text : ""));
    return {};
}

int showOptionMenu (ORBDrawableButton* button, const OptionItem* table, const ZQ3GlobalConfiguration* configuration)
{
    if (configuration == nullptr || button == nullptr || table == nullptr)
        return 0;

    juce::PopupMenu menu;
    for (auto* row = table; row->id != -1; ++row)
        menu.addItem (row->id, juce::String (juce::CharPointer_UTF8 (row->text)), true, false);

    const int chosen = UiServices::get().showPopupMenu (menu, button);
    // Zero is the menu's result for a dismissal, so a row with id 0 could not be told apart from
    // it.
    if (chosen == 0)
        return 0;

    const auto text = findOptionText (table, chosen);
    if (text != button->ORBEffectParam::getName())
        button->ORBEffectParam::setName (text);
    return chosen;
}
