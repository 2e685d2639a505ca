#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The skin's description of a bar meter. preclipAt and clipAt are fractions of the bar's
    length from its empty end. */
struct MeterProps
{
    enum Type
    {
        plain = 0,
        gain = 1,      // 20 log10, floor 0.001
        vu = 2,        // 10 log10, floor 0.00001; clip mark at 0 dB
        vuInternal = 3 // as vu; pre-clip mark at 0 dB, clip mark at +12 dB
    };

    juce::Rectangle<int> bounds;
    bool horizontal = false;
    juce::uint32 onColour = 0;
    juce::uint32 offColour = 0;
    juce::uint32 onPreClipColour = 0;
    juce::uint32 offPreClipColour = 0;
    juce::uint32 onClipColour = 0;
    juce::uint32 offClipColour = 0;
    float preclipAt = 0.0f;
    float clipAt = 0.0f;
    int type = plain;
};

/** Resets `out` (all zero); with an element, reads its attributes. */
void readMeterProps (const juce::XmlElement* element, MeterProps& out);

/** A bar level meter, vertical (filling upward) or horizontal (filling rightward), with
    lit and unlit colours for the normal, pre-clip and clip zones. Message thread only. */
class ORBMeter : public juce::Component
{
public:
    ORBMeter();
    ~ORBMeter() override;

    /** Copies the record (clipAt limited to 0..1, preclipAt kept) and takes its bounds;
        the level is kept. */
    void applyProps (const MeterProps& props);

    /** NaN or negative shows empty, above 1 full; repaints only on a change. */
    void setLevel (float level);
    float getLevel() const noexcept { return level; }

    /** Maps a linear value onto minDb..maxDb by type, sets the level and returns the
        decibel value limited to the range (0 for a plain meter). The vu types move their
        marks to 0 dB (and +12 dB). */
    float setLinearValue (float value, float minDb, float maxDb);

    int getType() const noexcept { return type; }
    float getPreclipAt() const noexcept { return preclipAt; }
    float getClipAt() const noexcept { return clipAt; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::Rectangle<int> bounds;
    bool horizontal = false;
    juce::uint32 onColour = 0, offColour = 0;
    juce::uint32 onPreClipColour = 0, offPreClipColour = 0;
    juce::uint32 onClipColour = 0, offClipColour = 0;
    float preclipAt = 0.0f;
    float clipAt = 0.0f;
    int type = MeterProps::plain;
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ORBMeter)
};

/** A new meter configured from `props`; the caller owns it. */
std::unique_ptr<ORBMeter> createMeter (const MeterProps& props);
