/*
 * Feeds small trees and zip archives, made in memory or in a temporary folder, to the skin manager
 * and checks what it accepts, finds and falls back to. Loading has two halves, the tree through
 * loadSkinXml and the zip's entries through loadResources, each returning an error text that is
 * empty on success; loadDocument does both from disk. Images are found by a hash of their path, in
 * a cache that separate managers share, so image paths here carry a prefix that sets one test's
 * entries apart from another's.
 */
#include "skin/SkinManager.h"
#include "support/processes/TempFolder.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>

using namespace SkinFixtures;

namespace
{
// One row of the table below. An empty expectedError means that the tree must load.
struct TreeCase
{
    // Becomes the end of the test's name, so gtest allows only letters, digits and underscores,
    // and it must be unique in the table.
    const char* name;
    juce::String xml;
    juce::String expectedError;
};

// gtest finds this through the argument's namespace and prints the case's name on failure instead
// of the object's raw bytes; it has to stay in the same namespace as the struct.
void PrintTo (const TreeCase& c, std::ostream* os) { *os << c.name; }

class SkinTreeTest : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P (SkinTreeTest, ChecksRootVersionAndArchiveName)
{
    SkinManager skin;
    const auto error = skin.loadSkinXml (textBytes (GetParam().xml), 2.0);
    EXPECT_EQ (error, GetParam().expectedError);
    // The error text, the loaded flag and the tree pointer must agree: after a refusal there is no
    // half-loaded tree.
    EXPECT_EQ (skin.isLoaded(), error.isEmpty());
    EXPECT_EQ (skin.getSkinXml() != nullptr, error.isEmpty());
}

// The loader adds the version found and the one wanted, as in "1.5 != 2". It must be defined ahead
// of the table, which builds its texts from it.
const juce::String wrongVersionTo2 = "Wrong Skin Engine Version; ";

// Versions are compared as numbers, so "2", "2.0" and "2.00" are equal, and a missing or
// non-numeric one reads as 0. The root's name is case-sensitive. A tree without an archive name is
// refused with the same text as a syntax error.
INSTANTIATE_TEST_SUITE_P (
    Table, SkinTreeTest,
    ::testing::Values (
        TreeCase{"version2", R"(<SKIN skinEngineVersion="2" skin="resources.zip"/>)", ""},
        TreeCase{"version2_0", R"(<SKIN skinEngineVersion="2.0" skin="resources.zip"/>)", ""},
        TreeCase{"version2_00", R"(<SKIN skinEngineVersion="2.00" skin="resources.zip"/>)", ""},
        TreeCase{"lowerCaseRoot", R"(<skin skinEngineVersion="2.0" skin="resources.zip"/>)", "Not a valid Skin file"},
        TreeCase{"syntaxError", R"(<SKIN skinEngineVersion="2.0" skin="resources.zip">)", "Not a valid Skin file"},
        TreeCase{"empty", "", "Not a valid Skin file"},
        TreeCase{"versionMissing", R"(<SKIN skin="resources.zip"/>)", wrongVersionTo2 + "0 != 2"},
        TreeCase{"versionOlder", R"(<SKIN skinEngineVersion="1.5" skin="resources.zip"/>)",
                 wrongVersionTo2 + "1.5 != 2"},
        TreeCase{"versionNotANumber", R"(<SKIN skinEngineVersion="two" skin="resources.zip"/>)",
                 wrongVersionTo2 + "0 != 2"},
        TreeCase{"archiveNameEmpty", R"(<SKIN skinEngineVersion="2.0" skin=""/>)", "Not a valid Skin file"},
        TreeCase{"archiveNameMissing", R"(<SKIN skinEngineVersion="2.0"/>)", "Not a valid Skin file"}),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SkinManagerLoad, FailedReloadDropsTheTreeButKeepsResources)
{
    SkinManager skin;
    ASSERT_EQ (skin.loadSkinXml (skinTree ("skinEngineVersion=\"2.0\""), 2.0), "");
    auto zipBytes = makeZip ({{"reload/kept.svg", svgBytes()}});
    // The two false arguments mean that the stream doesn't copy the bytes and the zip doesn't own
    // the stream. Bytes, stream and zip are therefore declared in this order, so that each
    // outlives what reads from it.
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);
    ASSERT_EQ (skin.loadResources (zip), "");

    // Asking for 2.0 and getting 3.0 fails. The old tree is gone afterwards, but the drawable from
    // the earlier archive can still be fetched, as the two halves are kept apart.
    EXPECT_NE (skin.loadSkinXml (skinTree ("skinEngineVersion=\"3.0\""), 2.0), "");
    EXPECT_FALSE (skin.isLoaded());
    EXPECT_EQ (skin.getSkinXml(), nullptr);
    EXPECT_NE (skin.getDrawable ("reload/kept.svg", false), nullptr);
}

TEST (SkinManagerLoad, EmptyArchiveIsNotASkin)
{
    auto zipBytes = makeZip ({});
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);
    SkinManager skin;
    EXPECT_EQ (skin.loadResources (zip), "Not a valid Skin file");
}

// What an entry becomes depends on its content first, then on its name.
TEST (SkinManagerLoad, EntriesAreSortedByContentThenName)
{
    const auto font = embeddedSkinEntry ("Fonts/Roboto-Regular.ttf");
    ASSERT_GT (font.getSize(), 1000u);

    // PNG bytes under an .svg name must become an image, as content goes first. Text that is no
    // SVG is still filed as a drawable, by its name, and the one-byte .stf as a font.
    auto zipBytes = makeZip ({
        {"__components.xml", skinTree ("skinEngineVersion=\"2.0\"")},
        {"sort/real.svg", svgBytes()},
        {"sort/actually-a-png.svg", pngBytes (juce::Colours::green)},
        {"sort/broken.svg", textBytes ("this is not svg")},
        {"Fonts/First.TTF", font},
        {"Fonts/_name_only.stf", textBytes ("x")},
        {"Fonts/Second.otf", font},
        {"sort/notes.txt", textBytes ("release notes")},
    });
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);

    SkinManager skin;
    ASSERT_EQ (skin.loadResources (zip), "");

    // "sort/broken.svg" is listed although it yields no drawable: the list says what was filed,
    // and getDrawable whether it can be used.
    EXPECT_EQ (skin.getDrawableNames(), juce::StringArray ({"sort/real.svg", "sort/broken.svg"}));
    EXPECT_NE (skin.getDrawable ("sort/real.svg", false), nullptr);
    EXPECT_EQ (skin.getDrawable ("sort/broken.svg", false), nullptr);
    EXPECT_EQ (skin.getDrawable ("sort/actually-a-png.svg", false), nullptr);
    // The key is made from the path as stored, so the image is found under its .svg name.
    EXPECT_EQ (skin.getImage (SkinManager::imageKey ("sort/actually-a-png.svg")).getPixelAt (0, 0),
               juce::Colours::green);

    EXPECT_EQ (skin.getTypefaceNames(),
               juce::StringArray ({"Fonts/First.TTF", "Fonts/_name_only.stf", "Fonts/Second.otf"}));
    EXPECT_NE (skin.findTypeface ("Fonts/First.TTF"), nullptr);
    EXPECT_NE (skin.findTypeface ("Fonts/Second.otf"), nullptr);
    EXPECT_EQ (skin.findTypeface ("Fonts/_name_only.stf"), nullptr);
    EXPECT_EQ (skin.getNumImages(), 1);
}

// Each step multiplies by 101 and adds the next character: (97 * 101 + 98) * 101 + 99 = 999494.
// The number pins the hash down, so a change in it shows here first.
TEST (SkinManagerLookup, ImageKeyIsTheStringHashOfThePath) { EXPECT_EQ (SkinManager::imageKey ("abc"), 999494); }

TEST (SkinManagerLookup, MissingImageFallsBackAndPathCaseMatters)
{
    auto zipBytes = makeZip ({{"fallback/stop.png", pngBytes (juce::Colours::red)},
                              {SkinManager::missingImagePath, pngBytes (juce::Colours::magenta)}});
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);
    SkinManager skin;
    ASSERT_EQ (skin.loadResources (zip), "");

    EXPECT_EQ (skin.getImage (SkinManager::imageKey ("fallback/stop.png")).getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (skin.getImage (SkinManager::imageKey ("fallback/stop.PNG")).getPixelAt (0, 0), juce::Colours::magenta);
}

TEST (SkinManagerLookup, MissingTypefaceFallsBackToTheDefaultFont)
{
    SkinManager skin;
    EXPECT_EQ (skin.getTypeface ("Fonts/Nowhere.ttf"), nullptr);
    // The requested height survives the fallback; only the typeface is replaced.
    const auto font = skin.getFont ("Fonts/Nowhere.ttf", 13.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_EQ (font.getTypefaceName(), juce::Font (13.0f).getTypefaceName());
}

TEST (SkinManagerLookup, DrawableCopiesAreIndependent)
{
    auto zipBytes = makeZip ({{"copies/icon.svg", svgBytes()}});
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);
    SkinManager skin;
    ASSERT_EQ (skin.loadResources (zip), "");

    // With false the skin keeps ownership and returns the same pointer each time; with true the
    // caller gets a new copy and must delete it.
    auto* shared = skin.getDrawable ("copies/icon.svg", false);
    std::unique_ptr<juce::Drawable> a (skin.getDrawable ("copies/icon.svg", true));
    std::unique_ptr<juce::Drawable> b (skin.getDrawable ("copies/icon.svg", true));
    ASSERT_NE (shared, nullptr);
    ASSERT_NE (a, nullptr);
    EXPECT_NE (a.get(), b.get());
    EXPECT_NE (a.get(), shared);
    // Deleting a copy must leave the shared drawable as it was: same pointer, and still with
    // something to draw.
    a.reset();
    EXPECT_EQ (skin.getDrawable ("copies/icon.svg", false), shared);
    EXPECT_FALSE (shared->getDrawableBounds().isEmpty());
}

// Two skins that hold the same path each see their own image; a path only one skin
// holds is still found through the shared cache.
TEST (SkinManagerLookup, EachSkinPrefersItsOwnImage)
{
    auto editorZip = makeZip ({{"both/dropdown.png", pngBytes (juce::Colours::blue)},
                               {"both/editor-only.png", pngBytes (juce::Colours::yellow)}});
    auto toolZip = makeZip ({{"both/dropdown.png", pngBytes (juce::Colours::orange)}});
    juce::MemoryInputStream editorStream (editorZip, false), toolStream (toolZip, false);
    juce::ZipFile editorArchive (&editorStream, false), toolArchive (&toolStream, false);

    SkinManager editor, tool;
    ASSERT_EQ (editor.loadResources (editorArchive), "");
    // The tool loads the same path second, so the blue expected below shows that a later skin
    // doesn't replace the earlier one's image.
    ASSERT_EQ (tool.loadResources (toolArchive), "");

    const auto key = SkinManager::imageKey ("both/dropdown.png");
    EXPECT_EQ (editor.getImage (key).getPixelAt (0, 0), juce::Colours::blue);
    EXPECT_EQ (tool.getImage (key).getPixelAt (0, 0), juce::Colours::orange);
    EXPECT_EQ (tool.getImage (SkinManager::imageKey ("both/editor-only.png")).getPixelAt (0, 0), juce::Colours::yellow);
}

// "aŰ" and "bċ" hash alike (97*101+368 == 98*101+267): the first keeps the key and the
// second is refused and reported, never silently swapped in.
TEST (SkinManagerLookup, KeyCollisionKeepsTheFirstImage)
{
    // 0x0170 is 368 and 0x010B is 267, the values in the sum above. The common start and ".png"
    // add the same amount to both, so the full paths collide as well.
    const auto first = juce::String ("collide/a") + juce::String::charToString (0x0170) + ".png";
    const auto second = juce::String ("collide/b") + juce::String::charToString (0x010B) + ".png";
    // Checks the premise: if the hash changed, the rest of the test would no longer be about a
    // collision.
    ASSERT_EQ (SkinManager::imageKey (first), SkinManager::imageKey (second));

    auto zipBytes = makeZip ({{first, pngBytes (juce::Colours::cyan)}, {second, pngBytes (juce::Colours::red)}});
    juce::MemoryInputStream zipStream (zipBytes, false);
    juce::ZipFile zip (&zipStream, false);
    SkinManager skin;
    ASSERT_EQ (skin.loadResources (zip), "");

    EXPECT_EQ (skin.getImage (SkinManager::imageKey (first)).getPixelAt (0, 0), juce::Colours::cyan);
    EXPECT_EQ (skin.getRefusedImagePaths(), juce::StringArray (second));
}

TEST (SkinManagerDocument, LoadsTreeAndArchiveFromDisk)
{
    TempFolder folder;
    // The tree names "disk.zip" without a folder, and the archive is found beside the tree's file.
    ASSERT_TRUE (folder.file ("skin.xml")
                     .replaceWithData (skinTree ("skinEngineVersion=\"2.0\"", "disk.zip").getData(),
                                       skinTree ("skinEngineVersion=\"2.0\"", "disk.zip").getSize()));
    const auto zip = makeZip ({{"disk/icon.svg", svgBytes()}});
    ASSERT_TRUE (folder.file ("disk.zip").replaceWithData (zip.getData(), zip.getSize()));

    SkinManager skin;
    ASSERT_EQ (skin.loadSkinXml (skinTree ("skinEngineVersion=\"2.0\""), 2.0), "");
    EXPECT_TRUE (skin.loadDocument (folder.file ("skin.xml")).wasOk());
    EXPECT_NE (skin.getDrawable ("disk/icon.svg", false), nullptr);
    // The title is not taken from the file, whose name is "skin.xml".
    EXPECT_EQ (skin.getDocumentTitle(), "Unnamed");

    const auto saved = skin.saveDocument (folder.file ("out.xml"));
    // Saving has to fail with this message and must not leave an empty or partial file behind.
    EXPECT_TRUE (saved.failed());
    EXPECT_EQ (saved.getErrorMessage(), "Couldn't create Skin file.");
    EXPECT_FALSE (folder.file ("out.xml").exists());
}

TEST (SkinManagerDocument, ArchiveNameCannotLeaveTheFolder)
{
    TempFolder folder;
    const auto tree = skinTree ("skinEngineVersion=\"2.0\"", "../outside.zip");
    ASSERT_TRUE (folder.file ("skin.xml").replaceWithData (tree.getData(), tree.getSize()));
    const auto zip = makeZip ({{"outside/icon.svg", svgBytes()}});
    // A valid archive really lies where "../outside.zip" points, so the load fails because of the
    // name and not because the file is absent.
    ASSERT_TRUE (folder.get().getSiblingFile ("outside.zip").replaceWithData (zip.getData(), zip.getSize()));

    SkinManager skin;
    skin.loadSkinXml (skinTree ("skinEngineVersion=\"2.0\""), 2.0);
    EXPECT_TRUE (skin.loadDocument (folder.file ("skin.xml")).failed());
    EXPECT_EQ (skin.getDrawable ("outside/icon.svg", false), nullptr);
    // It was written beside the temporary folder, not in it, so the test removes it itself.
    folder.get().getSiblingFile ("outside.zip").deleteFile();
}

TEST (SkinManagerReaders, FindsSectionsAndWidgetsByName)
{
    SkinManager skin;
    // No "r.zip" exists: loading a tree only asks that an archive is named and doesn't open it.
    ASSERT_EQ (skin.loadSkinXml (textBytes (R"(<SKIN skinEngineVersion="2.0" skin="r.zip">
        <Panel><Widget name="a" x="1"/><Widget name="b" x="2"/><Other name="b"/></Panel></SKIN>)"),
                                 2.0),
               "");
    auto* panel = skin.getSection ("Panel");
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (skin.getSection ("Missing"), nullptr);
    ASSERT_NE (SkinManager::findWidget (panel, "b"), nullptr);
    // The "Other" element is also called "b" but has no x, which would read as 0; the 2 proves
    // that the Widget was found.
    EXPECT_EQ (SkinManager::findWidget (panel, "b")->getIntAttribute ("x"), 2);
    EXPECT_EQ (SkinManager::findWidget (panel, "c"), nullptr);
    // A null section gives null, so the result of getSection can be passed straight on without a
    // check in between.
    EXPECT_EQ (SkinManager::findWidget (nullptr, "a"), nullptr);
}
} // namespace
