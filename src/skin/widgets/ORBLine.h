#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** A straight line between sections of a window, solid or dashed. Points are in the line
    component's own coordinates. */
struct LineProps
{
    /** Longer patterns are cut to this many lengths. */
    static constexpr int maxDashLengths = 32;

    juce::Rectangle<int> bounds;
    juce::Point<float> start;
    juce::Point<float> stop;
    juce::Array<float> dashLengths; // drawn and skipped lengths, alternating
    juce::uint32 colour = 0xFF000000;
    float thickness = 1.0f;
};

/** Resets `out`; with both a skin manager and an element, reads the attributes, which
    give 0 for a missing colour, thickness or point. "dashLengths" is split at commas,
    semicolons and blanks; lengths that are not positive numbers are dropped. */
void readLineProps (const SkinManager* skin, const juce::XmlElement* element, LineProps& out);

/** The line component. */
class ORBLine : public juce::Component
{
public:
    explicit ORBLine (const LineProps& props);
    ~ORBLine() override;

    void paint (juce::Graphics& g) override;

    const LineProps& getProps() const noexcept { return props; }

    /** Draws `line` in the current colour, dashed with `dashLengths` (drawn first) when any
        usable length remains, else solid. Only the part inside the clip region is stroked,
        with the dash pattern kept in step, so that long or finely dashed lines cost no more
        than what is visible. */
    static void drawLine (juce::Graphics& g, juce::Line<float> line, const juce::Array<float>& dashLengths,
                          float thickness);

private:
    LineProps props;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBLine)
};

/** A new line with the record's look and bounds; the caller owns it and makes it visible. */
std::unique_ptr<ORBLine> createLine (const LineProps& props);
