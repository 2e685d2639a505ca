#pragma once

// The application object on a context of its own and a skin archive made by the test.

#include "app/startup/ZQ3EditApplication.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/skin/SkinFixtures.h"

#include <gtest/gtest.h>

namespace apptest
{
/** Records quit requests instead of stopping the test's message loop. */
class TestApplication final : public ZQ3EditApplication
{
public:
    TestApplication (ApplicationContext& contextToUse, juce::MemoryBlock archiveToLoad)
        : ZQ3EditApplication (&contextToUse)
        , archive (std::move (archiveToLoad))
    {
    }

    int quitRequests = 0;

protected:
    EmbeddedResources::Bytes getSkinArchive() const override { return {archive.getData(), archive.getSize()}; }
    void requestQuit() override { ++quitRequests; }

private:
    juce::MemoryBlock archive;
};

inline juce::JUCEApplicationBase* noApplication() { return nullptr; }

/** A skin tree with a background image and the given "PageLayouts" sections. */
inline juce::String componentsXml (const juce::String& pageLayouts, const juce::String& version = "2.0")
{
    return "<?xml version=\"1.0\"?>\n<SKIN skinEngineVersion=\"" + version +
           "\" skin=\"resources.zip\" name=\"Test\"><MainContent><Widget name=\"background\" image=\"bg.png\"/>"
           "</MainContent>" +
           pageLayouts + "</SKIN>";
}

inline juce::String layoutFile (const juce::String& rootAttributes, const juce::String& children = {})
{
    return "<?xml version=\"1.0\"?>\n<CONFIG " + rootAttributes + ">" + children + "</CONFIG>";
}

/** The shipped layout file of the embedded skin. */
inline juce::String shippedLayout (const char* entry) { return SkinFixtures::embeddedSkinEntry (entry).toString(); }

struct ArchiveParts
{
    juce::String components = componentsXml ({});
    juce::String standardLayout = shippedLayout ("__block_layout.xml");
    juce::String expertLayout = shippedLayout ("__block_layout_expert.xml");
    bool withComponents = true;
};

inline juce::MemoryBlock makeArchive (const ArchiveParts& parts)
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
    if (parts.withComponents)
        entries.push_back ({"__components.xml", SkinFixtures::textBytes (parts.components)});
    entries.push_back ({"__block_layout.xml", SkinFixtures::textBytes (parts.standardLayout)});
    entries.push_back ({"__block_layout_expert.xml", SkinFixtures::textBytes (parts.expertLayout)});
    entries.push_back ({"bg.png", SkinFixtures::pngBytes (juce::Colours::red)});
    return SkinFixtures::makeZip (entries);
}

/** Makes the process look like a program with an application object for as long as it
    lives, as the framework expects where one is made (X errors are then reported rather
    than fatal, as in the program). First, before any window system object exists. */
class ProgramMode
{
public:
    ProgramMode() noexcept
        : previousFactory (juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance = &noApplication;
    }
    ~ProgramMode() { juce::JUCEApplicationBase::createInstance = previousFactory; }

private:
    juce::JUCEApplicationBase::CreateInstanceFunction previousFactory;
};

/** A fresh home folder for as long as it lives: the settings, caches and folders the
    program finds from HOME are its own, whatever an earlier start in the process saved. */
class OwnHome
{
public:
    OwnHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        ::setenv ("HOME", folder.get().getFullPathName().toRawUTF8(), 1);
    }
    ~OwnHome() { ::setenv ("HOME", previous.toRawUTF8(), 1); }

    OwnHome (const OwnHome&) = delete;
    OwnHome& operator= (const OwnHome&) = delete;

private:
    TempFolder folder;
    juce::String previous;
};

/** A context of its own in a home of its own, the application on it, scripted alerts. */
class StartUpTest : public ::testing::Test
{
protected:
    ~StartUpTest() override
    {
        if (app != nullptr && app->hasInitialised())
            app->shutdown();
        app.reset();
        context.reset();
    }

    TestApplication& start (const ArchiveParts& parts)
    {
        app = std::make_unique<TestApplication> (*context, makeArchive (parts));
        app->initialise ({});
        return *app;
    }

    juce::StringArray alertTexts() const { return ui.getTexts(); }

    ProgramMode programMode;
    OwnHome home; // before the context, which reads its settings from there
    ScriptedUiServices ui;
    std::unique_ptr<ApplicationContext> context = ApplicationContext::createStandalone();
    std::unique_ptr<TestApplication> app;
};
} // namespace apptest
