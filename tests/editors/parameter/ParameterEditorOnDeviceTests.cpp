// An editor that shows the amp block's page of the shipped layout file, talking to the
// simulated ZQ3 through the real link.

#include "ParameterEditorTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "skin/SkinParsers.h"
#include "support/skin/ShippedLayouts.h"

#include <set>

using namespace editortest;

namespace
{
/** The amp block's editor: the type selector of the block catalogue, ten page buttons. */
class AmpPageEditor final : public TestParameterEditor
{
public:
    using TestParameterEditor::TestParameterEditor;
};

class ParameterEditorOnDevice : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (connect());

        ASSERT_TRUE (ShippedLayouts::standard().loaded);

        manager.setEffectManager (&effects);
        devicetest::setVersion (manager, 21, SimResponder::firmwareMajor, SimResponder::firmwareMinor);

        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &layouts;
        panels.useComm ({&panelLink, &effects, &configuration, nullptr});
        editor = std::make_unique<AmpPageEditor> (panels.get(), host);
        editor->createPageButtons();
        editor->setViewBounds ({0, 0, 1400, 500});
    }

    void TearDown() override
    {
        editor.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    bool pollUntilIdle()
    {
        return waitFor (
            [&]
            {
                editor->poll();
                return editor->getNumPendingRequests() == 0;
            });
    }

    /** Polls until the device has been asked for all values of the block `count` times: those
        requests expect no answer the editor waits for, so an idle editor does not mean the
        device has them yet. */
    bool waitForAllValuesAsked (int block, size_t count)
    {
        return waitFor (
            [&]
            {
                editor->poll();
                return blocksAskedForAllValues().count (block) >= count;
            });
    }

    /** The blocks the device was asked for all values of. */
    std::multiset<int> blocksAskedForAllValues() const
    {
        std::multiset<int> blocks;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            if (SimWire::decodeCommand (r.bytes, c) && c.action == DeviceAction::updateUi)
            {
                EXPECT_EQ (c.parameterId, PseudoParameter::allValues);
                blocks.insert (c.effectId);
            }
        }
        return blocks;
    }

    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    devicetest::FakeManagerLink managerLink;
    ZQ3DeviceManager manager{managerLink, configuration};
    ZQ3EffectLayoutManager& layouts = ShippedLayouts::standard().manager;
    TestControlFactory factory;
    TestHost host;
    TestPanelContext panels;
    std::unique_ptr<AmpPageEditor> editor;
};

TEST_F (ParameterEditorOnDevice, TheAmpPageIsBuiltAndItsBlocksAreAskedForTheirValues)
{
    editor->setEffect (amp1, true);
    ASSERT_TRUE (pollUntilIdle());

    ASSERT_NE (editor->getPage(), nullptr);
    EXPECT_FALSE (editor->getControls().isEmpty());
    EXPECT_GE (editor->countVisiblePageButtons(), 1);

    // The editor's block once, and once each block another control of the page names.
    std::multiset<int> expected{amp1};
    juce::Array<juce::int16> blocks;
    editor->collectBlockIds (blocks);
    for (auto id : blocks)
        if (id != static_cast<juce::int16> (amp1))
            expected.insert (id);
    for (auto id : expected)
        ASSERT_TRUE (waitForAllValuesAsked (id, expected.count (id)));
    EXPECT_EQ (blocksAskedForAllValues(), expected);

    // Every page of the variant builds against the device.
    for (int i = 0; i < editor->countVisiblePageButtons(); ++i)
    {
        ASSERT_TRUE (editor->selectPageByIndex (i));
        EXPECT_EQ (editor->getLastPageIndex(), i);
        ASSERT_TRUE (pollUntilIdle());
    }
}

TEST_F (ParameterEditorOnDevice, SameBlockRefreshAsksAgainAndANewBlockDropsTheOldPage)
{
    editor->setEffect (amp1, true);
    ASSERT_TRUE (pollUntilIdle());
    ASSERT_TRUE (waitForAllValuesAsked (amp1, 1));
    EXPECT_EQ (blocksAskedForAllValues().count (amp1), 1u);

    editor->setEffect (amp1, true);
    ASSERT_TRUE (pollUntilIdle());
    ASSERT_TRUE (waitForAllValuesAsked (amp1, 2));
    EXPECT_EQ (blocksAskedForAllValues().count (amp1), 2u);

    editor->setEffect (cab1, true);
    ASSERT_TRUE (pollUntilIdle());
    ASSERT_TRUE (waitForAllValuesAsked (cab1, 1));
    EXPECT_EQ (blocksAskedForAllValues().count (cab1), 1u);
    for (auto* c : editor->getControls())
        EXPECT_NE (c->getBlockId(), amp1) << "no control of the amp page is left";
}
} // namespace
