#include "ZQ3EditApplication.h"

#include "app/menus/BlockMenus.h"
#include "model/texts/LocalisedTextTables.h"
#include "platform/UiServices.h"
#include "platform/midi/MidiBackend.h"

#include <utility>

const SupportedBlockModel* const ZQ3EditApplication::firstModelTable = ZQ3BlockLibraryManager::ownModels;
const SupportedBlockModel* const ZQ3EditApplication::secondModelTable = ZQ3BlockLibraryManager::otherModels;

ZQ3EditApplication::ZQ3EditApplication()
    : context (ApplicationContext::getInstance())
{
}

ZQ3EditApplication::ZQ3EditApplication (ApplicationContext* contextToUse)
    : context (contextToUse)
    , ownsProcessContext (false)
{
}

ZQ3EditApplication::~ZQ3EditApplication()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The windows before the context: they are drawn by its look and feel and skin.
    tooltipWindow.reset();
    mainWindow.reset();
    instanceChannel.reset();

    if (ownsProcessContext)
        ApplicationContext::deleteInstance();
    context = nullptr;
}

bool ZQ3EditApplication::moreThanOneInstanceAllowed()
{
    // The framework's own check is a lock shared by every user of the machine, which
    // initialiseApp replaces: it is told yes.
    if (std::exchange (answeringFrameworkCheck, false))
        return true;
    return context != nullptr && context->configuration != nullptr && context->configuration->allowMoreThanOne;
}

juce::File ZQ3EditApplication::getHomeFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

bool ZQ3EditApplication::initialiseApp()
{
    if (!moreThanOneInstanceAllowed())
    {
        instanceChannel = std::make_unique<SingleInstanceChannel> (getApplicationName(), getHomeFolder());
        if (!instanceChannel->claim ([this] (const juce::String& commandLine)
                                     { anotherInstanceStarted (commandLine); }))
        {
            if (!instanceChannel->sendToRunningInstance (getCommandLineParameters(), 5000))
                juce::Logger::writeToLog ("Single instance: the running instance did not take the message.");
            instanceChannel.reset();
            return false;
        }
    }

    answeringFrameworkCheck = true;
    const bool started = juce::JUCEApplicationBase::initialiseApp(); // (the derived one only adds the Mac menu)
    answeringFrameworkCheck = false;
    return started;
}

bool ZQ3EditApplication::loadSkinResources (SkinManager& skin, juce::ZipFile& archive, const juce::String& entryName,
                                            double expectedVersion)
{
    const auto error = skin.loadArchive (archive, entryName, expectedVersion);
    if (error.isEmpty())
        return true;

    juce::Logger::writeToLog ("Skin load failed: " + error);
    UiServices::get().showMessage (UiServices::Icon::warning, "ZQ3-Edit", "Unable to load application resources.");
    return false;
}

bool ZQ3EditApplication::wantsSimulator (const juce::String& commandLine)
{
    return juce::StringArray::fromTokens (commandLine, true).contains ("--simulate");
}

void ZQ3EditApplication::initialise (const juce::String& commandLine)
{
    initialised = true;

    simulate = wantsSimulator (commandLine);
    if (simulate)
    {
        startSimulatedDevice();
        juce::StringArray ports;
        for (auto& info : MidiBackend::get().getInputs())
            ports.add (info.name);
        juce::Logger::writeToLog ("Simulated device: MIDI inputs: " + ports.joinIntoString (", "));

        // The simulated device's back end lists its ports alone: whatever they are called, they
        // are this run's ports, and the user's saved ones stay for the runs on the real device.
        const auto outputs = MidiBackend::get().getOutputs();
        if (context != nullptr && context->configuration != nullptr && !ports.isEmpty() && !outputs.isEmpty())
            context->configuration->useSessionPorts (ports[0], outputs.getReference (0).name);
    }

    auto* skin = context != nullptr ? context->skinManager.get() : nullptr;

    const auto bytes = getSkinArchive();
    auto stream = std::make_unique<juce::MemoryInputStream> (bytes.data, bytes.size, false);
    juce::ZipFile archive (stream.get(), false);

    const bool skinLoaded = skin != nullptr ? loadSkinResources (*skin, archive, "__components.xml", 2.0) : false;
    if (!skinLoaded)
    {
        if (skin == nullptr)
            UiServices::get().showMessage (UiServices::Icon::warning, "ZQ3-Edit",
                                           "Unable to load application resources.");
        setApplicationReturnValue (1);
        requestQuit();
        return;
    }

    // The look and feel reads its sections from the loaded skin before it becomes the default.
    context->lookAndFeel.loadSkin (*skin);
    juce::LookAndFeel::setDefaultLookAndFeel (&context->lookAndFeel);

    // The widget factory reads its control templates once, before any page is built.
    if (auto* factory = context->controlManager)
        factory->loadControlTemplates (skin);

    if (auto* manager = context->deviceManager.get())
        for (const auto* m = firstModelTable; m->modelId != -1; ++m)
        {
            DeviceModelRecord record;
            record.modelId = m->modelId;
            record.value = m->firmwareMajor;
            record.bytes[0] = static_cast<juce::uint8> (m->firmwareMinor);
            record.bytes[4] = m->translate;
            manager->addModel (record);
        }

    auto* configuration = context->configuration.get();
    if (configuration != nullptr)
    {
        configuration->loadSettings();
        if (configuration->showTooltips)
            setTooltipsEnabled (true);
    }

    if (auto* texts = context->textStore.get())
    {
        texts->setTextTables (localisedTextKeys, localisedTextDefaults);
        if (configuration != nullptr)
            texts->setLanguage (configuration->language); // nothing when it is the language in effect
    }

    // A library folder that cannot be made leaves an empty library; the user has been told.
    if (auto* library = context->blockLibraryManager.get(); library != nullptr && configuration != nullptr)
        library->startUp (*configuration);

    loadLayouts (archive);

    mainWindow.reset();
    mainWindow = createMainWindow (*skin);
}

void ZQ3EditApplication::loadLayouts (juce::ZipFile& archive)
{
    const auto* skinRoot = context->skinManager->getSkinXml();
    if (auto* standard = context->layoutManager.get())
        standard->load (archive, ZQ3EffectLayoutManager::standardLayoutEntry, skinRoot);
    if (auto* expert = context->expertLayoutManager.get())
        expert->load (archive, ZQ3EffectLayoutManager::expertLayoutEntry, skinRoot);
}

void ZQ3EditApplication::shutdown()
{
    // A refused start never initialised: it started no link, opened no port and must not
    // write over the settings of the instance that runs.
    if (!initialised)
        return;

    mainWindow.reset();

    if (context != nullptr)
    {
        if (auto* link = context->midiProcessing)
        {
            link->stopProcessing();
            link->closeInputPort();
            link->closeOutputPort();
        }
        if (auto* configuration = context->configuration.get())
        {
            configuration->saveSettings();
            if (!configuration->flush())
                juce::Logger::writeToLog ("The settings could not be saved.");
        }
    }

    if (simulate)
        stopSimulatedDevice(); // last: everything that talks MIDI is closed by now
}

void ZQ3EditApplication::systemRequestedQuit()
{
    // The main window may refuse (a tool that must finish is open); it stores its state
    // when it agrees.
    if (mainWindow != nullptr && !mainWindow->canClose())
        return;
    requestQuit();
}

void ZQ3EditApplication::anotherInstanceStarted (const juce::String&)
{
    UiServices::get().showMessageAsync (UiServices::Icon::warning, getApplicationName(), anotherInstanceText,
                                        mainWindow.get());
}

void ZQ3EditApplication::setTooltipsEnabled (bool on)
{
    if (on && tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
    else if (!on)
        tooltipWindow.reset();
}

juce::PopupMenu& ZQ3EditApplication::addInsertBlockMenuItems (juce::PopupMenu& menu)
{
    return BlockMenus (BlockMenus::Sources::fromContext (context)).addInsertBlockMenuItems (menu);
}

std::unique_ptr<juce::PopupMenu> ZQ3EditApplication::createInsertBlockMenu()
{
    auto menu = std::make_unique<juce::PopupMenu>();
    addInsertBlockMenuItems (*menu);
    return menu;
}

std::unique_ptr<juce::PopupMenu> ZQ3EditApplication::createLibraryRecallMenu()
{
    return BlockMenus (BlockMenus::Sources::fromContext (context)).createLibraryRecallMenu();
}

void setApplicationTooltipsEnabled (bool on)
{
    if (auto* app = dynamic_cast<ZQ3EditApplication*> (juce::JUCEApplicationBase::getInstance()))
        app->setTooltipsEnabled (on);
}
