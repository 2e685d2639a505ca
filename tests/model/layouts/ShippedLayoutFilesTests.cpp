// The layout files and page geometry shipped in the editor's skin archive load at
// start-up: they pass the checks and every control they name is read.

#include "LayoutTestSupport.h"
#include "app/startup/EmbeddedResources.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/layouts/LayoutValues.h"
#include "model/layouts/LayoutVocabulary.h"
#include "support/fakes/ScriptedUiServices.h"

namespace
{
struct EmbeddedSkin
{
    // The stream reads the embedded bytes without copying them, and the zip file uses the stream
    // without owning it. The stream is therefore declared before the zip file and destroyed after
    // it. An entry that does not parse leaves skinTree null.
    EmbeddedSkin()
    {
        const auto bytes = EmbeddedResources::editorSkinArchive();
        stream = std::make_unique<juce::MemoryInputStream> (bytes.data, bytes.size, false);
        zip = std::make_unique<juce::ZipFile> (stream.get(), false);
        skinTree = juce::parseXML (EffectLayoutManager::readArchiveEntry (*zip, "__components.xml").toString());
    }

    std::unique_ptr<juce::MemoryInputStream> stream;
    std::unique_ptr<juce::ZipFile> zip;
    std::unique_ptr<juce::XmlElement> skinTree;
};

// Counts the element itself and its descendants at any depth. The whole tag name must match apart
// from case, so EditorControls is not counted as an EditorControl.
int countElements (const juce::XmlElement& e, const char* tagName)
{
    int n = e.getTagName().equalsIgnoreCase (tagName) ? 1 : 0;
    for (auto* child : e.getChildIterator())
        n += countElements (*child, tagName);
    return n;
}

// Adds up the places where a read control can be held: the variant, the page, its parameter and
// mixer rows, and its tables. A new kind of container has to be added here, or the total falls
// short of the elements in the file.
int countControls (const EffectLayoutManager& manager)
{
    size_t n = 0;
    for (int i = 0; i < manager.getEffectLayoutCount(); ++i)
        for (const auto& variant : manager.getEffectLayout (i)->variants)
        {
            n += variant->controls.size();
            for (const auto& page : variant->pages)
            {
                n += page->controls.size() + page->parameterRows.size() + page->mixerRows.size();
                for (const auto& table : page->tables)
                    n += table->controls.size();
            }
        }
    return static_cast<int> (n);
}

class ShippedLayoutFiles : public ::testing::TestWithParam<const char*>
{
};

TEST_P (ShippedLayoutFiles, LoadWithEveryControl)
{
    EmbeddedSkin skin;
    ASSERT_NE (skin.skinTree, nullptr);
    // The entry is also read here directly as XML, apart from the manager, to supply the expected
    // counts.
    const auto text = EffectLayoutManager::readArchiveEntry (*skin.zip, GetParam()).toString();
    const auto file = juce::parseXML (text);
    ASSERT_NE (file, nullptr) << GetParam() << " is missing or not XML";
    EXPECT_EQ (EffectLayoutManager::checkLayoutFile (*file), "");

    // The real block catalogue: controls bound to other blocks (the modifiers, the amp)
    // resolve their parameters in those blocks' types.
    ScriptedUiServices ui;
    ZQ3EffectLayoutManager manager (
        [] (int block) { return static_cast<int> (effectTypeForBlock (static_cast<juce::uint16> (block))); },
        parseSkinColour);
    ASSERT_TRUE (manager.load (*skin.zip, GetParam(), skin.skinTree.get()));
    EXPECT_TRUE (ui.getCalls().empty());

    // Counting starts at this section, so elements of the same name elsewhere in the file cannot
    // raise the expected numbers.
    const auto* layouts = LayoutValues::firstChildNamed (*file, "EffectLayouts");
    ASSERT_NE (layouts, nullptr);
    EXPECT_EQ (manager.getEffectLayoutCount(), countElements (*layouts, "EditorControls"));
    // Which block types need a layout is checked against the device in GeneratedLayoutPagesTests.
    EXPECT_EQ (countControls (manager), countElements (*layouts, "EditorControl"))
        << "a control the reader refuses is a fault in the file or its generator";

    // A page names its layout type in the layout file, while the geometry comes from the skin. The
    // two must agree, because getPageLayout gives null for a type the skin does not describe.
    for (int i = 0; i < manager.getEffectLayoutCount(); ++i)
        for (const auto& variant : manager.getEffectLayout (i)->variants)
            for (const auto& page : variant->pages)
                EXPECT_NE (manager.getPageLayout (page->layoutType), nullptr)
                    << manager.getEffectLayout (i)->name << " page " << page->name << " has no geometry";
}

INSTANTIATE_TEST_SUITE_P (Layout, ShippedLayoutFiles,
                          ::testing::Values (ZQ3EffectLayoutManager::standardLayoutEntry,
                                             ZQ3EffectLayoutManager::expertLayoutEntry));

TEST (ShippedPageLayouts, OneForEveryLayoutType)
{
    EmbeddedSkin skin;
    ZQ3EffectLayoutManager manager (testEffectTypeOfBlock, parseSkinColour);
    // Should the skin tree fail to parse, readPageLayouts takes the null and returns 0, so this
    // check fails without a crash. Thirteen layouts and a hit for each of the 13 type ids together
    // mean that none is left over for an unknown name.
    EXPECT_EQ (manager.readPageLayouts (skin.skinTree.get()), 13);
    for (const auto& type : LayoutVocabulary::layoutTypeNames())
        EXPECT_NE (manager.getPageLayout (type.id), nullptr) << type.name;

    const auto* mixer2 = dynamic_cast<V3PageLayout*> (manager.getPageLayout (3));
    ASSERT_NE (mixer2, nullptr);
    expectMixer2Geometry (*mixer2);
}
} // namespace
