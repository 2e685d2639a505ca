#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What controls that draw device curves ask of the device, in the order asked; the editor
    sends each ask for the control's block. Shared by the controls of a page while a curve
    status is applied, so curves that a linked control shares are asked once. */
struct CurveRequests
{
    enum Kind
    {
        status,      // the status of a curve
        markerValue, // the value of the parameter a curve's marker follows
        data         // the points of a curve
    };

    struct Ask
    {
        Kind kind = status;
        int value = 0; // the curve, or for a marker the parameter
        bool operator== (const Ask&) const = default;
    };

    std::vector<Ask> asks;
    /** Set by the first linked control that asked for all its curves' points. */
    bool linkedDataAsked = false;

    void add (Kind kind, int value) { asks.push_back ({kind, value}); }
};
