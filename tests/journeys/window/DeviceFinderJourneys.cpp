// The device finder (Ctrl+K): what it lists, and the editor the user finds after it.

#include "journeys/JourneyFixture.h"

#include "app/startup/ZQ3DeviceEnumerator.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/pages/EffectStandardEditor.h"

namespace journey
{
namespace
{
constexpr juce::uint16 finderAmpBlock = 58;
} // namespace

// The amp's third page is chosen first so that a reset to the first page or another block would
// show up after Cancel; preset, page and selected cell are then compared with their state before
// the finder opened.
TEST_F (Journey, TheFinderListsTheDeviceAndAfterCancelTheEditorIsBackAsItWas)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return find ("FX1: Amp") != nullptr && find ("Main 3") != nullptr; },
                          "the amp's page with its page buttons"));
    ASSERT_TRUE (click ("Main 3"));
    // The same pointer is read again after Cancel, so the page editor has to outlive the finder's
    // visit.
    auto* standard = effectEditor().getStandardEditor();
    ASSERT_NE (standard, nullptr);
    ASSERT_TRUE (waitFor ([&] { return standard->getPage() != nullptr && standard->getPage()->name == "Main 3"; },
                          "the amp's third page"));
    const auto presetBefore = onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); });

    ASSERT_TRUE (pressKeys ("ctrl+k"));
    auto& finder = *mainScreen().getDeviceFinder();
    // Rows are read once the search has ended, since a count taken midway could miss a device that
    // answers later.
    ASSERT_TRUE (waitFor ([&] { return finder.isShowing() && !finder.isSearching() && !finder.getRows().empty(); },
                          "the finder lists what answered"));
    // The row a user reads: the model, its firmware, then the port pair.
    ASSERT_EQ (finder.getRows().size(), 1u);
    const auto port = device().getPortName();
    // The minor number is padded to two digits: major 3 and minor 4 give "3.04".
    const auto firmware = onDevice ([] (SimDeviceState& d)
                                    { return juce::String::formatted ("%d.%02d", d.firmwareMajor, d.firmwareMinor); });
    EXPECT_EQ (finder.getRows()[0].getDisplayText(), "ZQ3 (" + firmware + ") Ports[ " + port + ", " + port + " ]");
    EXPECT_FALSE (window().isConnected()) << "the finder holds the link while it is open";

    // Taken before the click, so the limit below covers the pointer's travel as well as the
    // reconnection.
    const auto cancelled = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (click ("Cancel"));
    EXPECT_TRUE (waitFor (
        [&]
        {
            // One predicate holds all the conditions, so they must be true at the same moment; the
            // non-empty controls show that the page is built, not just named.
            return window().isConnected() && effectEditor().getShownBlockId() == finderAmpBlock &&
                   grid().getSelectedBlockId() == finderAmpBlock && standard->getPage() != nullptr &&
                   standard->getPage()->name == "Main 3" && !standard->getControls().isEmpty();
        },
        "the editor connected again, on the amp's third page with its cell selected"))
        << "shows block " << effectEditor().getShownBlockId();
    EXPECT_LT (juce::Time::getMillisecondCounter() - cancelled, (juce::uint32) (5000 * ZQ3_TEST_TIME_FACTOR))
        << "promptly";
    auto* title = find ("FX1: Amp");
    EXPECT_TRUE (title != nullptr && isSeenByUser (*title));
    EXPECT_TRUE (waitUntilIdle());
    // Compared after the editor is idle, so a preset change sent late during the reconnection is
    // caught too.
    EXPECT_EQ (onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); }), presetBefore);
}
} // namespace journey
