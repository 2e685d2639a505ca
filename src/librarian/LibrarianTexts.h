#pragma once

#include <juce_core/juce_core.h>

class LocalisedTextStore;

/** The text of an id from the store (which may be null), else the built-in English one. */
juce::String librarianText (const LocalisedTextStore* texts, int id);
