// Start-up over small skin archives, in process: the skin, the layout files and page
// geometry, the settings, the texts and the tooltips.

#include "StartUpTestSupport.h"
#include "platform/Folders.h"

using namespace apptest;

namespace
{
// Compared against the whole alert list, so a second alert or a different wording fails the test.
constexpr const char* resourcesMessage = "Unable to load application resources.";

// One broken archive. The name becomes the last part of the test's name, so it has to be unique in
// its suite and made of letters and digits.
struct SkinCase
{
    const char* name;
    ArchiveParts parts;
};

// Leaves the skin file out but keeps both layout files and the image, so the missing entry is the
// sole reason for the failure.
ArchiveParts withoutComponents()
{
    ArchiveParts p;
    p.withComponents = false;
    return p;
}

ArchiveParts withComponents (const juce::String& text)
{
    ArchiveParts p;
    p.components = text;
    return p;
}

// GoogleTest finds this through the argument's namespace and prints the short name; without it, a
// failing case would be shown as a dump of the struct's raw bytes.
void PrintTo (const SkinCase& c, std::ostream* os) { *os << c.name; }

class SkinFailure : public StartUpTest, public ::testing::WithParamInterface<SkinCase>
{
};

struct LayoutCase
{
    const char* name;
    juce::String file;
    juce::String error; // empty: no alert
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutFailure : public StartUpTest, public ::testing::WithParamInterface<LayoutCase>
{
};

class StartUp : public StartUpTest
{
};
} // namespace

// A skin that cannot be loaded ends the start. The test application counts the quit request
// instead of leaving the message loop, so the state left behind can still be examined here.
TEST_P (SkinFailure, ShowsTheResourcesMessageOpensNoWindowAndExitsWithOne)
{
    auto& application = start (GetParam().parts);
    EXPECT_EQ (alertTexts(), juce::StringArray (resourcesMessage));
    EXPECT_EQ (application.getMainWindow(), nullptr);
    EXPECT_EQ (application.getApplicationReturnValue(), 1);
    EXPECT_EQ (application.quitRequests, 1);
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (&context->lookAndFeel));
    // The archive does hold the shipped standard layout file, so a count of 0 shows that start-up
    // stopped before reading it.
    EXPECT_EQ (context->layoutManager->getEffectLayoutCount(), 0);
}

// WrongEngineVersion uses the same tree as a working skin with 1.0 in place of 2.0, so the version
// alone decides. NotASkin is well-formed XML with another root element, while MalformedComponents
// breaks off inside the root tag.
INSTANTIATE_TEST_SUITE_P (
    Archives, SkinFailure,
    ::testing::Values (SkinCase{"MissingComponents", withoutComponents()},
                       SkinCase{"MalformedComponents", withComponents ("<SKIN skinEngineVersion=\"2.0\" skin=")},
                       SkinCase{"WrongEngineVersion", withComponents (componentsXml ({}, "1.0"))},
                       SkinCase{"NotASkin", withComponents ("<?xml version=\"1.0\"?>\n<OTHER/>")}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A bad layout file, unlike a bad skin, does not end the start. The standard file alone is
// replaced; the expert file stays the shipped one, so its manager must still be filled at the end.
TEST_P (LayoutFailure, AlertsAndOpensTheWindowWithoutThatFilesLayouts)
{
    ArchiveParts parts;
    parts.standardLayout = GetParam().file;
    auto& application = start (parts);

    if (GetParam().error.isEmpty())
        EXPECT_TRUE (alertTexts().isEmpty()) << alertTexts().joinIntoString ("|");
    else
        EXPECT_EQ (alertTexts(), juce::StringArray ("There was an error while trying to load the effect layouts:\n" +
                                                    GetParam().error));
    // Must stop the test on a mismatch, because the checks below index the first call.
    ASSERT_EQ (ui.getCalls().size(), GetParam().error.isEmpty() ? 0u : 1u);
    if (!GetParam().error.isEmpty())
    {
        EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
        EXPECT_EQ (ui.getCalls()[0].title, "ZQ3-Edit");
        EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    }

    EXPECT_NE (application.getMainWindow(), nullptr);
    EXPECT_EQ (application.getApplicationReturnValue(), 0);
    EXPECT_EQ (application.quitRequests, 0);
    EXPECT_EQ (context->layoutManager->getEffectLayoutCount(), 0);
    EXPECT_GT (context->expertLayoutManager->getEffectLayoutCount(), 0);
}

// The two Device cases differ in the model alone: 20 is refused as a model, while 21 passes that
// check and is then refused for majorVersion 1. NotXml has an empty error, so the file is passed
// over without an alert, yet it still yields no layouts.
INSTANTIATE_TEST_SUITE_P (
    Files, LayoutFailure,
    ::testing::Values (
        LayoutCase{"WrongName", layoutFile ("name=\"Other\" version=\"1\""), "Invalid application name."},
        LayoutCase{"WrongVersion", layoutFile ("name=\"ZQ3-Edit\" version=\"2\""), "Invalid application version."},
        LayoutCase{"MissingVersion", layoutFile ("name=\"ZQ3-Edit\""), "Invalid application version."},
        LayoutCase{"UnknownModel",
                   layoutFile ("name=\"ZQ3-Edit\" version=\"1\"", "<Device model=\"20\" majorVersion=\"1\"/>"),
                   "Invalid firmware model."},
        LayoutCase{"WrongFirmware",
                   layoutFile ("name=\"ZQ3-Edit\" version=\"1\"", "<Device model=\"21\" majorVersion=\"1\"/>"),
                   "Invalid firmware version."},
        LayoutCase{"NotXml", "not a layout file", ""}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The empty braces give the default archive: a valid skin without page layouts and both shipped
// layout files. This is the good case that the failure tests depart from.
TEST_F (StartUp, OpensTheWindowWithEverythingLoaded)
{
    auto& application = start ({});
    EXPECT_TRUE (alertTexts().isEmpty()) << alertTexts().joinIntoString ("|");
    ASSERT_NE (application.getMainWindow(), nullptr);
    EXPECT_EQ (application.getMainWindow()->getName(), "ZQ3-Edit");
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (&context->lookAndFeel));

    const auto& models = context->deviceManager->getModelList();
    ASSERT_EQ (models.size(), 1);
    EXPECT_EQ (models[0]->modelId, 21);

    EXPECT_TRUE (context->blockLibraryManager->hasConfiguration());
    EXPECT_TRUE (context->blockLibraryManager->getLibraryFolder().isDirectory());
    EXPECT_GT (context->layoutManager->getEffectLayoutCount(), 0);
    EXPECT_GT (context->expertLayoutManager->getEffectLayoutCount(), 0);

    juce::String yes;
    EXPECT_TRUE (context->textStore->getLocalisedText (6, yes)); // the text tables are in
    EXPECT_EQ (yes, "Yes");
}

// The first section names LAYOUT_MIXER0 twice and the second section names another layout, so the
// test covers both a duplicate inside a section and a whole section that must be ignored.
TEST_F (StartUp, OnlyTheFirstPageLayoutsSectionIsRead)
{
    ArchiveParts parts;
    parts.components = componentsXml (
        "<PageLayouts><PageLayout name=\"LAYOUT_MIXER0\" mixerY=\"7\" btnBypassPosition=\"1059,290\"/>"
        "<PageLayout name=\"LAYOUT_MIXER0\" mixerY=\"99\"/><PageLayout name=\"NO_SUCH_LAYOUT\"/></PageLayouts>"
        "<PageLayouts><PageLayout name=\"LAYOUT_MIXER1\"/></PageLayouts>");
    start (parts);

    for (auto* manager : {context->layoutManager.get(), context->expertLayoutManager.get()})
    {
        EXPECT_EQ (manager->getPageLayoutCount(), 2); // LAYOUT_MIXER0 once, the unknown name as type 0
        auto* mixer = dynamic_cast<V3PageLayout*> (manager->getPageLayout (1));
        ASSERT_NE (mixer, nullptr);
        // The first of the two entries wins, giving 7 and not 99. The absent mixerX stays 0, and
        // the position "1059,290" is split into x 1059 and y 290.
        EXPECT_EQ (mixer->mixerY, 7);
        EXPECT_EQ (mixer->mixerX, 0);
        EXPECT_EQ (mixer->bypassButtonX, 1059);
        EXPECT_EQ (mixer->bypassButtonY, 290);
        EXPECT_NE (manager->getPageLayout (0), nullptr);
        // Empty because LAYOUT_MIXER1 stands in the second section; reading that section too would
        // also raise the count above 2.
        EXPECT_EQ (manager->getPageLayout (2), nullptr);
    }
}

TEST_F (StartUp, WithoutPageLayoutsTheManagersHaveNone)
{
    auto& application = start ({});
    EXPECT_NE (application.getMainWindow(), nullptr);
    EXPECT_EQ (context->layoutManager->getPageLayoutCount(), 0);
    EXPECT_EQ (context->expertLayoutManager->getPageLayoutCount(), 0);
}

// The context has already loaded the settings when the fixture was built, so a value changed in
// memory before the start reveals whether initialise loads them again.
TEST_F (StartUp, SettingsAreLoadedAgainAndSavedAtShutdown)
{
    auto& configuration = *context->configuration;
    const auto stored = configuration.globalRefreshRate;
    configuration.globalRefreshRate = stored == 3 ? 2 : 3; // not stored: the second load replaces it

    auto& application = start ({});
    EXPECT_EQ (configuration.globalRefreshRate, stored);

    // A new random id cannot be in the file from earlier, so finding it after shutdown proves that
    // shutdown wrote it. The check before shutdown rules out that the assignment itself saves.
    const juce::String marker = "/start-up-test/" + juce::Uuid().toString();
    configuration.mruDirectory = marker;
    EXPECT_FALSE (configuration.getSettingsFile().loadFileAsString().contains (marker));

    application.shutdown();
    EXPECT_TRUE (configuration.getSettingsFile().loadFileAsString().contains (marker));
    EXPECT_EQ (application.getMainWindow(), nullptr);
}

// The order matters: the fixture's context opens its text store first, the language file is
// written next, and the application starts last.
TEST_F (StartUp, AnUnchangedLanguageIsNotReloaded)
{
    // A language file that appears after the store opened language 1 is read only by a
    // store that opens it again.
    const auto file = Folders::applicationSettingsFolder().getChildFile ("english.laxml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    juce::XmlElement root ("PROPERTIES");
    auto* value = root.createNewChildElement ("VALUE");
    value->setAttribute ("name", "PROMPT_BYPASS_MODE_MODIFIER");
    value->setAttribute ("val", "Read from the file");
    ASSERT_TRUE (root.writeTo (file));

    // A control: a new store does pick up the file. Without it, a wrong file name or key would let
    // the final check pass for the wrong reason.
    LocalisedTextStore fresh;
    fresh.setTextTables (localisedTextKeys, localisedTextDefaults);
    juce::String text;
    ASSERT_TRUE (fresh.getLocalisedText (1, text));
    ASSERT_EQ (text, "Read from the file");

    ASSERT_EQ (context->configuration->language, 1);
    start ({});
    ASSERT_TRUE (context->textStore->getLocalisedText (1, text));
    // Still the built-in text, so start-up kept the store as it was when the language in the
    // settings matched the one already open.
    EXPECT_EQ (text, "The bypass of this block is controlled by a modifier.");
    file.deleteFile();
}

TEST_F (StartUp, TooltipsFollowTheSettingAndTheSwitch)
{
    auto* settings = context->configuration->getUserSettings();
    ASSERT_NE (settings, nullptr);
    // Set before the start, since initialise loads the configuration again and takes the tooltip
    // choice from these settings.
    settings->setValue (SettingKeys::showTooltips, false);

    auto& application = start ({});
    EXPECT_EQ (application.getTooltipWindow(), nullptr);

    application.setTooltipsEnabled (true);
    auto* window = application.getTooltipWindow();
    ASSERT_NE (window, nullptr);
    application.setTooltipsEnabled (true);
    // Enabling twice must keep the existing window; a replacement would have another address.
    EXPECT_EQ (application.getTooltipWindow(), window);

    setApplicationTooltipsEnabled (false); // through the running application
    EXPECT_EQ (application.getTooltipWindow(), nullptr);

    settings->setValue (SettingKeys::showTooltips, true);
}

// The fixture's home folder is fresh, so this start runs on the default setting, which the
// assertion confirms before the window is checked.
TEST_F (StartUp, TooltipsOnAtStartGiveOneWindow)
{
    auto& application = start ({});
    ASSERT_TRUE (context->configuration->showTooltips);
    EXPECT_NE (application.getTooltipWindow(), nullptr);
}

TEST_F (StartUp, AnotherStartIsAnsweredWithAnAsynchronousWarning)
{
    auto& application = start ({});
    application.anotherInstanceStarted ("--whatever");
    // Exactly one call also shows that the start itself raised no alert. The other instance's
    // command line does not appear in the expected text.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    const auto& call = ui.getCalls()[0];
    EXPECT_EQ (call.kind, "messageAsync");
    EXPECT_EQ (call.icon, UiServices::Icon::warning);
    EXPECT_EQ (call.title, "ZQ3-Edit");
    EXPECT_EQ (call.text,
               "Another instance of ZQ3-Edit was trying to start.\nOnly one instance can execute at a time.");
}

TEST_F (StartUp, GoesOnWhenTheLibraryFolderCannotBeMade)
{
    // A folder path that runs through a plain file cannot be created.
    const auto blocker = juce::File::createTempFile (".blocker");
    // createTempFile merely picks an unused name; the file has to exist for the path below it to
    // be impossible to create.
    ASSERT_TRUE (blocker.create());
    auto* settings = context->configuration->getUserSettings();
    const auto previous = settings->getValue (SettingKeys::blocksDefsDir);
    settings->setValue (SettingKeys::blocksDefsDir, blocker.getChildFile ("blocks").getFullPathName());

    auto& application = start ({});
    EXPECT_NE (application.getMainWindow(), nullptr);
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_TRUE (ui.getCalls()[0].text.startsWith ("Unable to create Library directory")) << ui.getCalls()[0].text;
    EXPECT_GT (context->expertLayoutManager->getEffectLayoutCount(), 0); // later steps still ran

    settings->setValue (SettingKeys::blocksDefsDir, previous);
    // The blocker lies outside the fixture's temporary home, so it is not removed along with it.
    blocker.deleteFile();
}

// Start-up and shutdown must both cope with these empty pointers. The expert layout manager is
// kept so that its count can show that loading went on past the gaps.
TEST_F (StartUp, MissingMembersAreSkipped)
{
    context->textStore.reset();
    context->blockLibraryManager.reset();
    context->layoutManager.reset();
    context->deviceManager.reset();

    auto& application = start ({});
    EXPECT_NE (application.getMainWindow(), nullptr);
    EXPECT_GT (context->expertLayoutManager->getEffectLayoutCount(), 0);
    application.shutdown();
    EXPECT_EQ (application.getMainWindow(), nullptr);
}
