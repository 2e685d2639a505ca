#pragma once

#include <juce_core/juce_core.h>

class ORBDrawableButton;
class ZQ3GlobalConfiguration;

/** One row of a drop-down setting's option table: the value stored in the settings and
    its text. A row with id -1 ends the table. */
struct OptionItem
{
    juce::int32 id;
    const char* text;
};

/** The text of the row whose id is `id`; empty when no row has it. */
juce::String findOptionText (const OptionItem* table, juce::int32 id);

/** Shows the table's rows as a menu at `button` (through UiServices) and returns the
    chosen id, or 0 when dismissed. A chosen row's text becomes the button's caption.
    Without the configuration or the button nothing is shown and the result is 0. */
int showOptionMenu (ORBDrawableButton* button, const OptionItem* table, const ZQ3GlobalConfiguration* configuration);
