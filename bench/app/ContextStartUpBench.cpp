// Start-up on the embedded skin: the context built and the application initialised up
// to the main window, against the same run's skin load plus both shipped layout files.

#include "app/startup/ZQ3EditApplication.h"
#include "skin/SkinParsers.h"

#include <benchmark/benchmark.h>

namespace
{
juce::JUCEApplicationBase* noApplication() { return nullptr; }

/** Start-up without the window itself (benchmarks run without a display). */
class HeadlessApplication final : public ZQ3EditApplication
{
public:
    explicit HeadlessApplication (ApplicationContext& c)
        : ZQ3EditApplication (&c)
    {
    }

    int quitRequests = 0;

protected:
    std::unique_ptr<MainAppWindow> createMainWindow (SkinManager&) override { return nullptr; }
    void requestQuit() override { ++quitRequests; }
};

/** Points HOME at a fresh folder while it lives: start-up makes the settings and work
    folders, which must not land in the user's own. */
class ScopedHome
{
public:
    ScopedHome()
        : previous (getenv ("HOME"))
        , folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("zq3-bench-home")
                      .getNonexistentSibling())
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

private:
    juce::String previous;
    juce::File folder;
};

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

/** The parts on their own: the skin archive, then both layout files with the page layouts. */
bool loadPartsAlone()
{
    const auto bytes = EmbeddedResources::editorSkinArchive();
    juce::MemoryInputStream stream (bytes.data, bytes.size, false);
    juce::ZipFile archive (&stream, false);
    SkinManager skin;
    if (!ZQ3EditApplication::loadSkinResources (skin, archive, "__components.xml", 2.0))
        return false;

    const auto typeOf = [] (int) { return 0; };
    ZQ3EffectLayoutManager standard (typeOf, parseSkinColour), expert (typeOf, parseSkinColour);
    return standard.load (archive, ZQ3EffectLayoutManager::standardLayoutEntry, skin.getSkinXml()) &&
           expert.load (archive, ZQ3EffectLayoutManager::expertLayoutEntry, skin.getSkinXml());
}
} // namespace

static void BM_ContextStartUp (benchmark::State& state)
{
    const ScopedHome home;
    const auto previousFactory = juce::JUCEApplicationBase::createInstance;
    juce::JUCEApplicationBase::createInstance = &noApplication;

    // The first skin load in a process also scans the font folders once.
    if (!loadPartsAlone())
    {
        state.SkipWithError ("the embedded skin does not load");
        return;
    }

    double startUpMs = 0.0, partsMs = 0.0;
    for (auto _ : state)
    {
        const auto t0 = nowMs();
        {
            auto context = ApplicationContext::createStandalone();
            HeadlessApplication app (*context);
            app.initialise ({});
            if (app.quitRequests != 0)
            {
                state.SkipWithError ("start-up failed");
                break;
            }
            benchmark::DoNotOptimize (context->layoutManager->getEffectLayoutCount());

            state.PauseTiming();
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            state.ResumeTiming();
        }
        const auto t1 = nowMs();

        state.PauseTiming();
        const auto p0 = nowMs();
        loadPartsAlone();
        partsMs += nowMs() - p0;
        state.ResumeTiming();
        startUpMs += t1 - t0;
    }

    juce::JUCEApplicationBase::createInstance = previousFactory;
    const auto n = static_cast<double> (juce::jmax<juce::int64> (1, state.iterations()));
    state.counters["ms"] = startUpMs / n;
    state.counters["parts_ms"] = partsMs / n;
    state.counters["ratio_to_parts"] = partsMs > 0.0 ? startUpMs / partsMs : 0.0;
}
BENCHMARK (BM_ContextStartUp)->Unit (benchmark::kMillisecond)->Iterations (20);
