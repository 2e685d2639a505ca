// The effect editor's channel menu: a command chosen there reaches the device for the block
// the editor shows.

#include "journeys/JourneyFixture.h"

#include "controls/buttons/RectTextButton.h"
#include "editors/frame/EffectEditorContent.h"

namespace journey
{
TEST_F (Journey, TheChannelMenuSetsTheShownBlocksChannelInEveryScene)
{
    constexpr int compressor = 46; // FX3 of the starting preset
    // Reads all four scenes in one onDevice call, as channel indexes where 1 is channel B.
    const auto channelsInScenes = [&]
    {
        return onDevice (
            [] (SimDeviceState& d)
            {
                std::array<int, 4> channels{};
                for (int scene = 0; scene < 4; ++scene)
                    channels[(size_t)scene] = d.getChannelInScene (compressor, scene);
                return channels;
            });
    };
    // With 0 in every scene at the start, a 1 read later shows a change.
    ASSERT_EQ (channelsInScenes(), (std::array<int, 4>{0, 0, 0, 0}));

    ASSERT_TRUE (clickGridCell (3));
    ASSERT_TRUE (waitFor ([&] { return effectEditor().getShownBlockId() == compressor; },
                          "the effect editor shows the compressor"));
    auto* arrow = effectEditor().getChannelArrow();
    ASSERT_NE (arrow, nullptr);

    // Queued before the click, because the menu takes its pick when it opens; with none queued it
    // is answered with nothing chosen and recorded as unexpected.
    ui.pickNextMenuItem ("All Scenes/Set to B");
    ASSERT_TRUE (click (*arrow));
    EXPECT_TRUE (waitFor (
        [&] {
            // Every scene must change: a command that set just the first would give {1, 0, 0, 0}
            // and the wait would fail.
            return channelsInScenes() == std::array<int, 4>{1, 1, 1, 1};
        },
        "the device has the compressor on channel B in every scene"));
    EXPECT_TRUE (waitFor ([&] { return effectEditor().getCurrentChannel() == 1; }, "the editor shows channel B"));
}
} // namespace journey
