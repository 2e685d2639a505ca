#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <map>

/** One loaded skin: the checked tree of "__components.xml" and every image, vector
    drawing and typeface of its archive, decoded once at load. Message thread only. */
class SkinManager : public juce::FileBasedDocument
{
public:
    static constexpr const char* missingImagePath = "missing_image_release.png";
    static constexpr const char* missingFontPath = "_missing_font.stf";

    SkinManager();
    ~SkinManager() override;

    /** Parses and checks the skin tree; returns an error text, empty on success. */
    juce::String loadSkinXml (const juce::MemoryBlock& xmlBytes, double expectedEngineVersion);

    /** Decodes and registers every resource entry of the archive; returns an error text. */
    juce::String loadResources (juce::ZipFile& archive);

    /** The skin tree from the archive's entry `entryName`, then its resources; the first
        error text, empty when both loaded. */
    juce::String loadArchive (juce::ZipFile& archive, const juce::String& entryName, double expectedEngineVersion);

    /** The root SKIN element, or nullptr. The manager keeps ownership. */
    juce::XmlElement* getSkinXml() const noexcept { return skinXml.get(); }

    bool isLoaded() const noexcept { return loaded; }

    /** A section of the tree by its tag name, or nullptr. */
    juce::XmlElement* getSection (juce::StringRef tagName) const;

    /** A Widget child of a section by its "name" attribute, or nullptr. */
    static juce::XmlElement* findWidget (const juce::XmlElement* section, juce::StringRef name);

    /** The image key of an entry path: the 64-bit string hash of the path as written. */
    static juce::int64 imageKey (const juce::String& entryPath) noexcept { return entryPath.hashCode64(); }

    /** The image with that key (this skin's own first, then any loaded skin's), else the
        missing-image fallback, else a null image. */
    juce::Image getImage (juce::int64 key) const;

    /** The drawable of the entry path, or nullptr. With `copy` false the manager keeps
        ownership; with `copy` true the result is a new copy that the caller owns. */
    juce::Drawable* getDrawable (const juce::String& entryPath, bool copy) const;

    /** The typeface of a font entry, or nullptr. The manager keeps ownership. */
    juce::Typeface* findTypeface (const juce::String& entryPath) const;

    /** findTypeface of the path, else of the missing-font entry; nullptr means the
        framework's default typeface. */
    juce::Typeface* getTypeface (const juce::String& entryPath) const;

    /** A font of the entry's typeface at the given height, or the default font. */
    juce::Font getFont (const juce::String& entryPath, float height) const;

    juce::String getSkinArchiveName() const { return skinArchiveName; }
    double getSkinVersion() const noexcept { return skinVersion; }
    const juce::StringArray& getDrawableNames() const noexcept { return drawableNames; }
    const juce::StringArray& getTypefaceNames() const noexcept { return typefaceNames; }
    int getNumImages() const noexcept { return static_cast<int> (images.size()); }

    /** Paths refused at load because their key was already taken by another path. */
    const juce::StringArray& getRefusedImagePaths() const noexcept { return refusedImagePaths; }

    // juce::FileBasedDocument
    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

private:
    juce::String checkTree();
    void addImage (const juce::String& path, const juce::Image& image);

    std::unique_ptr<juce::XmlElement> skinXml;
    juce::String skinArchiveName;
    double expectedVersion = 0.0;
    double skinVersion = 0.0;
    bool loaded = false;
    juce::StringArray drawableNames;
    juce::OwnedArray<juce::Drawable> drawables;
    std::map<juce::int64, juce::Image> images;      // this skin's own images by key
    std::map<juce::int64, juce::String> imagePaths; // the path that owns each key
    juce::StringArray refusedImagePaths;
    juce::StringArray typefaceNames;
    juce::OwnedArray<juce::Font> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinManager)
};
