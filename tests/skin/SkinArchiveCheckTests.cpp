// Checks the skin archives the program is built with: every entry the trees name
// exists, colours are eight hex digits (or a skin colour name), rectangles parse.

#include "app/EmbeddedResources.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

namespace
{
struct Archive
{
    explicit Archive (EmbeddedResources::Bytes bytes)
        : stream (bytes.data, bytes.size, false)
        , zip (&stream, false)
    {
    }

    std::unique_ptr<juce::XmlElement> tree()
    {
        juce::MemoryBlock xml;
        if (auto* entry = zip.getEntry ("__components.xml"))
            if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry)); in != nullptr)
                in->readIntoMemoryBlock (xml);
        return juce::parseXML (xml.toString());
    }

    juce::MemoryInputStream stream;
    juce::ZipFile zip;
};

bool looksLikeEntryPath (const juce::String& v)
{
    for (auto* ext : {".png", ".svg", ".ttf", ".otf", ".jpg", ".gif", ".xml", ".txt"})
        if (v.endsWithIgnoreCase (ext))
            return true;
    return false;
}

bool isColourAttribute (const juce::String& name)
{
    return name.containsIgnoreCase ("color") || name.containsIgnoreCase ("colour") || name.startsWith ("clr");
}

bool isSkinColourName (const juce::String& v)
{
    return juce::StringArray ({"orbYellow", "orbYellowDim", "orbYellowPlugin", "orbUniversalBlue", "orbUniversalValue",
                               "orbAqua", "black", "white"})
        .contains (v);
}

void checkTree (Archive& archive, const char* which, const juce::StringArray& requiredSections)
{
    auto root = archive.tree();
    ASSERT_NE (root, nullptr) << which;
    EXPECT_TRUE (root->hasTagName ("SKIN")) << which;
    EXPECT_EQ (root->getStringAttribute ("skinEngineVersion"), "2.0") << which;
    EXPECT_TRUE (root->getStringAttribute ("skin").isNotEmpty()) << which;
    EXPECT_NE (archive.zip.getEntry (SkinManager::missingImagePath), nullptr) << which;

    for (const auto& section : requiredSections)
        EXPECT_NE (root->getChildByName (section), nullptr) << which << " lacks section " << section;

    std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
    {
        for (int i = 0; i < e.getNumAttributes(); ++i)
        {
            const auto name = e.getAttributeName (i);
            const auto value = e.getAttributeValue (i);
            const auto where = juce::String (which) + " <" + e.getTagName() + " " + name + "=\"" + value + "\">";

            if (looksLikeEntryPath (value) && &e != root.get())
            {
                EXPECT_NE (archive.zip.getEntry (value), nullptr) << where << ": no such entry";
            }

            if (isColourAttribute (name) && value.isNotEmpty() && !isSkinColourName (value))
            {
                EXPECT_TRUE (value.length() == 8 && value.containsOnly ("0123456789abcdefABCDEF"))
                    << where << ": not 8 hex digits";
            }

            if (name == "bounds" && value.isNotEmpty())
            {
                juce::StringArray parts;
                parts.addTokens (value, ",", "");
                EXPECT_EQ (parts.size(), 4) << where;
                for (auto& p : parts)
                    EXPECT_TRUE (p.isNotEmpty() && p.containsOnly ("-0123456789.")) << where;
            }
        }
        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (*root);
}

TEST (SkinArchiveCheck, EditorSkinIsComplete)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    checkTree (archive, "editor", {"MainContent"});
    EXPECT_NE (archive.zip.getEntry ("Fonts/Roboto-Regular.ttf"), nullptr);
}

TEST (SkinArchiveCheck, ToolSkinIsComplete)
{
    Archive archive (EmbeddedResources::toolSkinArchive());
    checkTree (archive, "tool", {});
}

TEST (SkinArchiveCheck, EditorSkinLoadsWithEveryEntryDecoded)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    juce::MemoryBlock xml;
    auto* entry = archive.zip.getEntry ("__components.xml");
    ASSERT_NE (entry, nullptr);
    std::unique_ptr<juce::InputStream> in (archive.zip.createStreamForEntry (*entry));
    in->readIntoMemoryBlock (xml);

    SkinManager skin;
    ASSERT_EQ (skin.loadSkinXml (xml, 2.0), "");
    ASSERT_EQ (skin.loadResources (archive.zip), "");
    EXPECT_TRUE (skin.getRefusedImagePaths().isEmpty());

    for (int i = 0; i < archive.zip.getNumEntries(); ++i)
    {
        const auto path = archive.zip.getEntry (i)->filename;
        if (path.endsWithIgnoreCase (".png"))
        {
            EXPECT_TRUE (skin.getImage (SkinManager::imageKey (path)).isValid()) << path;
        }
        if (path.endsWithIgnoreCase (".svg"))
        {
            EXPECT_NE (skin.getDrawable (path, false), nullptr) << path;
        }
        if (path.endsWithIgnoreCase (".ttf") || path.endsWithIgnoreCase (".otf"))
        {
            EXPECT_NE (skin.findTypeface (path), nullptr) << path;
        }
    }
}
} // namespace
