// Page geometry from the skin's "PageLayouts" section, and the whole start-up load of a
// layout manager from a skin archive.

#include "LayoutTestSupport.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/SkinFixtures.h"

namespace
{
// The parsed element is destroyed on return, so the layout handed back must not refer to it. Text
// that does not parse is recorded as a failure by parseFixture and gives null here.
std::unique_ptr<V3PageLayout> readLayout (const juce::String& attributes)
{
    const auto element = parseFixture ("<PageLayout " + attributes + "/>");
    return element != nullptr ? ZQ3EffectLayoutManager::readPageLayout (element.get()) : nullptr;
}

TEST (PageLayoutReader, EveryAttribute)
{
    const auto layout = readLayout (
        "name=\"LAYOUT_MIXER2\" background=\"bg/page.png\" backgroundX=\"3\" backgroundY=\"4\" parametersX=\"140\""
        " parametersY=\"28\" parametersSpacingX=\"110\" parametersSpacingY=\"174\" mixerX=\"949\" mixerY=\"20\""
        " mixerSpacingX=\"110\" mixerSpacingY=\"180\" btnBypassPosition=\"1059,290\""
        " btnIgnoreScenePosition=\"949;290;50;20\"");
    ASSERT_NE (layout, nullptr);
    expectMixer2Geometry (*layout);
    EXPECT_EQ (layout->background, "bg/page.png");
    EXPECT_EQ (std::make_pair (layout->backgroundX, layout->backgroundY), std::make_pair (3, 4));
    // The attribute holds four numbers separated by semicolons, "949;290;50;20". The first two
    // become the button's position.
    EXPECT_EQ (std::make_pair (layout->ignoreSceneButtonX, layout->ignoreSceneButtonY), std::make_pair (949, 290));
}

// Numbers follow the integer rule of the layout files: "12px" gives 12, "x" gives 0, and an absent
// attribute gives 0 as well. An unknown name is no failure but gives layout type 0; null comes
// back for a null element.
TEST (PageLayoutReader, MissingAndUnknownValuesGiveZero)
{
    const auto layout = readLayout ("name=\"LAYOUT_NOPE\" parametersX=\"12px\" mixerY=\"x\" btnBypassPosition=\"\"");
    ASSERT_NE (layout, nullptr) << "an unknown type still gives a layout";
    EXPECT_EQ (layout->layoutType, 0);
    EXPECT_TRUE (layout->background.isEmpty());
    EXPECT_EQ (layout->parametersX, 12);
    EXPECT_EQ (layout->mixerX, 0);
    EXPECT_EQ (layout->mixerY, 0);
    EXPECT_EQ (layout->bypassButtonX, 0);
    EXPECT_EQ (layout->ignoreSceneButtonY, 0);

    EXPECT_EQ (ZQ3EffectLayoutManager::readPageLayout (nullptr), nullptr);
}

TEST (PageLayoutReader, TheFirstSectionGivesOneLayoutPerType)
{
    const auto skin = parseFixture ("<SKIN><MainContent/>"
                                    "<PageLayouts>"
                                    "  <PageLayout name=\"LAYOUT_MIXER2\" mixerX=\"949\"/>"
                                    "  <PageLayout name=\"LAYOUT_MIXER2\" mixerX=\"1\"/>"
                                    "  <PageLayout name=\"LAYOUT_EXPERT\" parametersX=\"20\"/>"
                                    "  <PageLayout name=\"LAYOUT_NOPE\" parametersX=\"5\"/>"
                                    "  <PageLayout name=\"LAYOUT_NOPE_2\" parametersX=\"6\"/>"
                                    "  <Widget name=\"LAYOUT_GEQ\"/>"
                                    "</PageLayouts>"
                                    "<PageLayouts><PageLayout name=\"LAYOUT_GEQ\"/></PageLayouts>"
                                    "</SKIN>");
    ASSERT_NE (skin, nullptr);

    TestLayoutManager manager;
    // Five PageLayout elements give three layouts. The second LAYOUT_MIXER2 is dropped in favour
    // of the first, and both unknown names share type 0, where again the first stays. The Widget
    // is passed over because of its tag, although its name is a known one.
    EXPECT_EQ (manager.readPageLayouts (skin.get()), 3);
    EXPECT_EQ (manager.getPageLayout (3)->mixerX, 949);
    EXPECT_EQ (manager.getPageLayout (8)->parametersX, 20);
    EXPECT_EQ (manager.getPageLayout (0)->parametersX, 5) << "the first unknown one is held as type 0";
    EXPECT_EQ (manager.getPageLayout (7), nullptr) << "a second section is ignored";

    // A missing tree and a tree without a PageLayouts section both count as nothing read, so a
    // caller need not check for either beforehand.
    EXPECT_EQ (manager.readPageLayouts (nullptr), 0);
    const auto bare = parseFixture ("<SKIN><MainContent/></SKIN>");
    EXPECT_EQ (manager.readPageLayouts (bare.get()), 0);
}

/** A skin archive holding only the given layout file. */
struct FixtureArchive
{
    explicit FixtureArchive (const juce::String& layoutText)
        : bytes (SkinFixtures::makeZip ({{"__block_layout.xml", SkinFixtures::textBytes (layoutText)}}))
        , stream (bytes, false)
        , zip (&stream, false)
    {
    }

    // The order of these members matters. The stream reads the bytes in place and the zip file
    // reads through the stream without owning it. They are built from top to bottom and destroyed
    // from bottom to top, so each one outlives its user.
    juce::MemoryBlock bytes;
    juce::MemoryInputStream stream;
    juce::ZipFile zip;
};

TEST (LayoutManagerLoad, ReadsVocabularyFileAndPageLayouts)
{
    // Records the messages shown during the load, so the test can tell a quiet success from a load
    // that warned.
    ScriptedUiServices ui;
    FixtureArchive archive (layoutFile (onePage ("Amp", "layout=\"LAYOUT_MIXER1\"",
                                                 "<Parameters><Row><EditorControl type=\"knob\" "
                                                 "parameterName=\"DISTORT_DRIVE\"/></Row></Parameters>")));
    const auto skin = parseFixture ("<SKIN><PageLayouts><PageLayout name=\"LAYOUT_MIXER1\" mixerX=\"1059\"/>"
                                    "</PageLayouts></SKIN>");

    // This is the plain manager, whose vocabulary has not been registered by a test class. The 60
    // effect types found below therefore come from load itself.
    ZQ3EffectLayoutManager manager (testEffectTypeOfBlock, parseSkinColour);
    EXPECT_TRUE (manager.load (archive.zip, "__block_layout.xml", skin.get()));
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (manager.getEffectTypeNames().size(), 60u);
    // Block 58 lies in the test catalogue's range 58 to 61, which is effect type 10, and "Amp" in
    // the file must resolve to the same type for the variant to be found. DISTORT_DRIVE then
    // becomes parameter 11 of that type.
    ASSERT_NE (manager.findVariant (58, 0, 1, 0), nullptr);
    EXPECT_EQ (manager.findVariant (58, 0, 1, 0)->getPage (0)->parameterRows.at (0)->parameterId, 11);
    EXPECT_EQ (manager.getPageLayout (2)->mixerX, 1059);
}

// The skin's page geometry does not depend on the layout file passing its checks: load returns
// false for model 20, yet the one page layout is there.
TEST (LayoutManagerLoad, AFailedFileLeavesNoLayoutsButKeepsThePageLayouts)
{
    ScriptedUiServices ui;
    FixtureArchive archive ("<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"20\"/><EffectLayouts>"
                            "<EditorControls name=\"Amp\"/></EffectLayouts></CONFIG>");
    const auto skin = parseFixture ("<SKIN><PageLayouts><PageLayout name=\"LAYOUT_MIXER1\"/></PageLayouts></SKIN>");

    ZQ3EffectLayoutManager manager (testEffectTypeOfBlock, parseSkinColour);
    EXPECT_FALSE (manager.load (archive.zip, "__block_layout.xml", skin.get()));
    EXPECT_EQ (manager.getEffectLayoutCount(), 0);
    EXPECT_EQ (manager.getPageLayoutCount(), 1);
    EXPECT_EQ (ui.getTexts(), juce::StringArray ({"There was an error while trying to load the effect layouts:\n"
                                                  "Invalid firmware model."}));

    // Uses a new manager but the same message recorder, so a count that stays at 1 means the
    // second load added no message.
    ZQ3EffectLayoutManager missing (testEffectTypeOfBlock, parseSkinColour);
    EXPECT_FALSE (missing.load (archive.zip, "__block_layout_expert.xml", skin.get()));
    EXPECT_EQ (ui.getCalls().size(), 1u) << "a missing entry does not parse: no second warning";
}
} // namespace
