// What the main window shows while no device is connected.

#include "journeys/JourneyEditor.h"
#include "journeys/JourneyScreen.h"

#include "app/content/MainContentComponent.h"
#include "app/window/MainAppWindow.h"
#include "editors/frame/EffectEditorContent.h"
#include "support/windows/WindowTestSupport.h"

#include <typeinfo>

namespace journey
{
namespace
{
/** The part of a component a user can see, in the main screen's coordinates: its bounds
    clipped by those of every component it lies in. */
juce::Rectangle<int> visibleAreaOf (juce::Component& c, juce::Component& mainScreen)
{
    auto area = mainScreen.getLocalArea (&c, c.getLocalBounds());
    for (auto* parent = c.getParentComponent(); parent != nullptr && parent != &mainScreen;
         parent = parent->getParentComponent())
        area = area.getIntersection (mainScreen.getLocalArea (parent, parent->getLocalBounds()));
    return area;
}

/** What is drawn over an area of the main screen, as "class 'name' at bounds": every showing
    component without showing children (so one that draws something of its own) seen there,
    except the backgrounds that cover the whole area and plain holders, which draw nothing. */
juce::StringArray drawnOver (juce::Rectangle<int> area, juce::Component& mainScreen)
{
    juce::StringArray drawn;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        bool showingChild = false;
        for (auto* child : c.getChildren())
            if (child->isShowing() && !visibleAreaOf (*child, mainScreen).getIntersection (area).isEmpty())
            {
                showingChild = true;
                visit (*child);
            }
        const auto seen = visibleAreaOf (c, mainScreen);
        if (showingChild || &c == &mainScreen || seen.contains (area) || typeid (c) == typeid (juce::Component))
            return;
        drawn.add (juce::String (typeid (c).name()) + " '" + screen::visibleNameOf (c) + "' at " + seen.toString());
    };
    visit (mainScreen);
    return drawn;
}
} // namespace

// Started without a device, the lower panel stays empty: no block is shown, so nothing of one
// (an empty page marker, the amp's colour swatches) is drawn. Plugged in, it shows the block
// start-up chooses.
TEST (Disconnected, TheLowerPanelIsEmptyUntilTheDeviceIsPluggedIn)
{
    JourneyEditor editor (seededDefinitionsCache(), JourneyEditor::Device::unplugged);
    auto& window = editor.getWindow();
    auto* mainScreen = window.getContent();
    ASSERT_NE (mainScreen, nullptr);
    auto* frame = mainScreen->getEffectEditor();
    ASSERT_NE (frame, nullptr);
    // The window has tried the ports and found none.
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return frame->isShowing() && window.getStatusText() == "Disconnected!" && editor.isIdle(); },
        windowTimeoutMs))
        << editor.describeState();
    EXPECT_FALSE (window.isConnected());

    // Inside the lower panel: the line along its edge belongs to the screen's art.
    const auto lowerPanel = mainScreen->getLocalArea (frame, frame->getLocalBounds()).reduced (1);
    const auto whileDisconnected = drawnOver (lowerPanel, *mainScreen);
    EXPECT_TRUE (whileDisconnected.isEmpty()) << whileDisconnected.joinIntoString ("\n");

    editor.getDevice().replug();
    ASSERT_TRUE (editor.waitUntilReady (6 * windowTimeoutMs));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return frame->getShownBlockId() != 0; }, windowTimeoutMs));
    EXPECT_FALSE (drawnOver (lowerPanel, *mainScreen).isEmpty()) << "the chosen block's page shows";
}
} // namespace journey
