#pragma once

#include <juce_core/juce_core.h>

/** The ports the user chose, as the main window's timer reopens them. */
struct SavedPortChoice
{
    juce::String inputName, outputName;
    int inputIndex = -1, outputIndex = -1;
    bool openByIndex = false; // set when the user chose a port, kept until a port opened
};
