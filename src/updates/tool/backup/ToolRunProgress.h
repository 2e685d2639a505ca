#pragma once

#include <juce_core/juce_core.h>

/** How far one run of the tool (a backup, a transfer) got: steps done over steps planned, and
    the first line of the text it ended with. Both modes feed their bar and the line under it
    from one of these; it keeps its last values after the end until the next start or clear. */
class ToolRunProgress
{
public:
    /** A new run of `planned` steps (0 when unknown): nothing done, no end told. */
    void start (int planned);
    void setDone (int count) { done = juce::jlimit (0, juce::jmax (0, planned), count); }
    void stepDone() { setDone (done + 1); }
    /** The run ended with this text; its first line is kept. */
    void end (const juce::String& text) { outcome = text.upToFirstOccurrenceOf ("\n", false, false); }
    /** The end has been seen: the next run starts afresh. */
    void clear();

    bool hasPlan() const noexcept { return planned > 0; }
    int getPlanned() const noexcept { return planned; }
    int getDone() const noexcept { return done; }
    /** Done over planned, 0 to 1; 0 without a plan. */
    double getFraction() const noexcept;
    const juce::String& getOutcome() const noexcept { return outcome; }

private:
    int planned = 0;
    int done = 0;
    juce::String outcome;
};
