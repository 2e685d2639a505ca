/*
 * Loads a skin in two stages and then answers lookups by key or path. The tree is parsed and
 * checked first, and only a tree that passes leads to the archive's entries being decoded into
 * images, drawables and fonts. Images are found by path hash, while drawables and fonts sit in
 * arrays that run parallel to their name lists, so a name and its object must be added together.
 * Lookups return fallbacks or nullptr for what did not load, so one bad entry does not fail the
 * skin.
 */
#include "skin/SkinManager.h"

#include "platform/parsing/SafeXml.h"

#include <cmath>
#include <sstream>

namespace
{
// Numbers in the version error read like a stream's default output of a double.
juce::String streamText (double v)
{
    // The default format has six significant digits and no trailing zeros: 2.0 reads "2" and 1.25
    // reads "1.25".
    std::ostringstream s;
    s << v;
    return s.str();
}

bool hasExtension (const juce::String& path, const char* ext) { return path.endsWithIgnoreCase (ext); }
} // namespace

SkinManager::SkinManager()
    : juce::FileBasedDocument (".xml", "*.xml", "Load Skin", "Save Skin")
{
}

SkinManager::~SkinManager() = default;

juce::String SkinManager::checkTree()
{
    // A failed parse arrives as a null tree and gets the same error as a wrong root tag. Each
    // failure here drops the tree, so getSection finds nothing in a rejected skin.
    if (skinXml == nullptr || skinXml->getTagName() != "SKIN")
    {
        skinXml.reset();
        return "Not a valid Skin file";
    }

    skinArchiveName = skinXml->getStringAttribute ("skin");
    skinVersion = skinXml->getDoubleAttribute ("skinEngineVersion", 0.0);

    // The negated comparison also rejects NaN. A missing attribute reads as 0 and so fails against
    // any other expected version.
    if (!(skinVersion == expectedVersion))
    {
        skinXml.reset();
        return "Wrong Skin Engine Version; " + streamText (skinVersion) + " != " + streamText (expectedVersion);
    }

    if (skinArchiveName.isEmpty())
    {
        skinXml.reset();
        return "Not a valid Skin file";
    }

    return {};
}

juce::String SkinManager::loadSkinXml (const juce::MemoryBlock& xmlBytes, double expectedEngineVersion)
{
    skinXml.reset();
    // Stored before checkTree, which compares against it, and kept for loadDocument, which
    // receives no version of its own.
    expectedVersion = expectedEngineVersion;

    skinXml = SafeXml::parse (xmlBytes);

    const auto error = checkTree();
    // The flag speaks for the tree alone; loadResources does not change it.
    loaded = error.isEmpty();
    return error;
}

void SkinManager::addImage (const juce::String& path, const juce::Image& image)
{
    if (!image.isValid())
        return;

    const auto key = imageKey (path);
    // The same path added again passes this test and replaces its earlier image.
    if (const auto known = imagePaths.find (key); known != imagePaths.end() && known->second != path)
    {
        // Two paths with one key: the first keeps it, the second is refused rather than
        // silently shadowing it.
        refusedImagePaths.add (path);
        juce::Logger::writeToLog ("Skin: image '" + path + "' has the same key as '" + known->second +
                                  "' and is not loaded");
        return;
    }

    imagePaths[key] = path;
    images[key] = image;
    // The framework's cache is shared by the whole process, which lets getImage of another skin
    // find this image too.
    juce::ImageCache::addImageToCache (image, key);
}

juce::String SkinManager::loadArchive (juce::ZipFile& archive, const juce::String& entryName,
                                       double expectedEngineVersion)
{
    // Stays empty when the entry is missing or cannot be opened; judging the content is left to
    // loadSkinXml.
    juce::MemoryBlock xml;
    if (auto* entry = archive.getEntry (entryName))
        if (std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (*entry)); in != nullptr)
            in->readIntoMemoryBlock (xml);

    auto error = loadSkinXml (xml, expectedEngineVersion);
    if (error.isEmpty())
        error = loadResources (archive);
    return error;
}

juce::String SkinManager::loadResources (juce::ZipFile& archive)
{
    // A file that is missing or is no zip archive shows up as one without entries, so this covers
    // those cases as well.
    if (archive.getNumEntries() <= 0)
        return "Not a valid Skin file";

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto* entry = archive.getEntry (i);
        if (entry == nullptr)
            continue;

        std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (i));
        if (stream == nullptr)
            continue;

        const auto path = entry->filename;

        // The content is tried before the extension, so an image is recognised under any file
        // name. The search puts the stream back to where it was, so decoding and the branches
        // below read from the beginning.
        if (auto* format = juce::ImageFileFormat::findImageFormatForStream (*stream))
        {
            addImage (path, format->decodeImage (*stream));
        }
        else if (hasExtension (path, ".svg"))
        {
            juce::MemoryBlock bytes;
            stream->readIntoMemoryBlock (bytes);
            drawableNames.add (path);
            // A drawing that cannot be parsed is added as nullptr, which keeps the index equal to
            // that of its name. The array takes over ownership.
            drawables.add (juce::Drawable::createFromImageData (bytes.getData(), bytes.getSize()).release());
        }
        else if (hasExtension (path, ".stf"))
        {
            typefaceNames.add (path);
            // These entries are listed by name without a font, so findTypeface returns nullptr for
            // them and getFont ends at the default font.
            fonts.add (nullptr);
        }
        else if (hasExtension (path, ".ttf") || hasExtension (path, ".otf"))
        {
            juce::MemoryBlock bytes;
            stream->readIntoMemoryBlock (bytes);
            auto typeface = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
            typefaceNames.add (path);
            // The null slot for an unusable font keeps both lists the same length.
            fonts.add (typeface != nullptr ? new juce::Font (typeface) : nullptr);
        }
    }

    return {};
}

juce::XmlElement* SkinManager::getSection (juce::StringRef tagName) const
{
    // The pointer belongs to the tree and dangles once another skin is loaded.
    return skinXml != nullptr ? skinXml->getChildByName (tagName) : nullptr;
}

juce::XmlElement* SkinManager::findWidget (const juce::XmlElement* section, juce::StringRef name)
{
    if (section == nullptr)
        return nullptr;

    // Looks at direct children only, and the first of several widgets with the same name wins.
    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
        if (w->getStringAttribute ("name") == name)
            return w;

    return nullptr;
}

juce::Image SkinManager::getImage (juce::int64 key) const
{
    // Own images go first because two skins may use the same path and thus the same key, in which
    // case the shared cache may hold the other skin's image.
    if (const auto own = images.find (key); own != images.end())
        return own->second;

    if (auto cached = juce::ImageCache::getFromHashCode (key); cached.isValid())
        return cached;

    // The fallback follows the same order: this skin's own missing-image picture, then the cached
    // one.
    const auto missingKey = imageKey (missingImagePath);
    if (const auto own = images.find (missingKey); own != images.end())
        return own->second;

    return juce::ImageCache::getFromHashCode (missingKey);
}

juce::Drawable* SkinManager::getDrawable (const juce::String& entryPath, bool copy) const
{
    const int index = drawableNames.indexOf (entryPath);
    if (index < 0)
        return nullptr;

    auto* d = drawables[index];
    if (d == nullptr)
        return nullptr;

    // A drawable is a component and can have one parent at a time, so showing it in two places
    // needs copies.
    return copy ? d->createCopy().release() : d;
}

juce::Typeface* SkinManager::findTypeface (const juce::String& entryPath) const
{
    const int index = typefaceNames.indexOf (entryPath);
    if (index < 0)
        return nullptr;

    // The raw pointer stays valid after the temporary reference is gone because the stored font
    // holds its own.
    if (auto* font = fonts[index])
        return font->getTypefacePtr().get();

    return nullptr;
}

juce::Typeface* SkinManager::getTypeface (const juce::String& entryPath) const
{
    if (auto* t = findTypeface (entryPath))
        return t;

    return findTypeface (missingFontPath);
}

juce::Font SkinManager::getFont (const juce::String& entryPath, float height) const
{
    // Wrapping the pointer again adds a counted reference, so the returned font can outlive this
    // manager.
    if (auto* t = getTypeface (entryPath))
        return juce::Font (juce::Typeface::Ptr (t)).withHeight (height);

    return juce::Font (height);
}

juce::String SkinManager::getDocumentTitle()
{
    const auto file = getFile();
    if (file != juce::File() && file.exists())
        return file.getFileNameWithoutExtension();

    return "Unnamed";
}

juce::Result SkinManager::loadDocument (const juce::File& file)
{
    skinXml = SafeXml::parseFile (file);

    // The version is compared with the one from the last loadSkinXml call, or with 0 if there was
    // none.
    if (const auto error = checkTree(); error.isNotEmpty())
        return juce::Result::fail (error);

    // The archive lies beside the tree; its name must not lead anywhere else.
    const auto archiveName = skinArchiveName.substring (0, 256);
    // Both kinds of separator are refused on every platform, so "sub/skin.zip" and "sub\skin.zip"
    // fail alike.
    if (archiveName.containsAnyOf ("/\\") || archiveName == "." || archiveName == "..")
        return juce::Result::fail ("Not a valid Skin file");

    juce::ZipFile archive (file.getSiblingFile (archiveName));
    const auto error = loadResources (archive);
    return error.isEmpty() ? juce::Result::ok() : juce::Result::fail (error);
}

// Skins are only read here, so saving reports failure without touching the file.
juce::Result SkinManager::saveDocument (const juce::File&) { return juce::Result::fail ("Couldn't create Skin file."); }

// No recent file is kept: this returns an empty file and the setter ignores its argument.
juce::File SkinManager::getLastDocumentOpened() { return {}; }

void SkinManager::setLastDocumentOpened (const juce::File&) {}
