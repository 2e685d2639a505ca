// The expert view of the real main window against the simulated device in process: the
// expert editor shows the device's values, and an edit made in it reaches the device and
// leaves the rest of the editor working (run under Xvfb).

#include "app/commands/ZQ3CommandTarget.h"
#include "app/startup/ApplicationContext.h"
#include "app/startup/StartUpTestSupport.h"
#include "app/window/MainAppWindow.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "controls/sliders/ORBSlider.h"
#include "controls/sliders/ORBSliderBar.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/pages/EffectExpertEditor.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimulatedZQ3.h"
#include "support/windows/WindowTestSupport.h"

using namespace apptest;

namespace
{

class AppOnEmbeddedSkin final : public ZQ3EditApplication
{
public:
    explicit AppOnEmbeddedSkin (ApplicationContext& c)
        : ZQ3EditApplication (&c)
    {
    }

protected:
    void requestQuit() override {}
};

/** The control named `name` among an editor's controls, as the user reads its label. */
template <typename Control>
Control* findNamed (ParameterEditor& editor, const juce::String& name)
{
    for (auto* control : editor.getControls())
        if (control->getName() == name)
            if (auto* typed = dynamic_cast<Control*> (control))
                return typed;
    return nullptr;
}

juce::MouseEvent mouseOn (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, downAt, now, 1, dragged);
}

class ExpertViewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<AppOnEmbeddedSkin> (*context);
        app->initialise ({});
        window = app->getMainWindow();
        ASSERT_NE (window, nullptr);
        ASSERT_NE (window->getContent(), nullptr);
        // The simulated device's ports, whatever an earlier test of this runner saved.
        context->configuration->midiIn = device->getPortName();
        context->configuration->midiOut = device->getPortName();
        context->configuration->openPortsByIndex = 0;

        // Connected, the start-up work done and the preset read.
        auto& manager = *context->deviceManager;
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                FirmwareVersionInfo version;
                PresetState state;
                const auto& deferred = window->getDeferredActions();
                return window->isConnected() && manager.getVersionInfo (version, false) &&
                       manager.getPresetState (state) && manager.getNumQueuedJobs() == 0 &&
                       deferred.getCurrent() == 0 && deferred.getQueue().isEmpty() &&
                       context->commandTarget->areCommandsEnabled();
            },
            5 * windowTimeoutMs))
            << "not connected";
    }

    void TearDown() override
    {
        if (app != nullptr)
            app->shutdown();
        app.reset();
    }

    EffectEditorContent& frame() { return *window->getContent()->getEffectEditor(); }
    EffectExpertEditor& expert() { return *window->getContent()->getExpertEditor(); }
    ControlUnitContent& strip() { return *window->getContent()->getControlStrip(); }

    /** AMP selected, then the frame's "EXPERT EDIT" button, as the user clicks them. */
    void openExpertViewOnTheAmp()
    {
        ASSERT_TRUE (context->commandTarget->invokeEditBlock (ID_DISTORT1));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return frame().getShownBlockId() == ID_DISTORT1; }));
        auto* button = frame().getExpertButton();
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return button->isShowing() && button->isEnabled(); }));
        button->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return expert().isShowing(); }));
    }

    void leaveExpertView()
    {
        frame().getExpertButton()->triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !expert().isVisible(); }));
    }

    /** Drags the bar's slider `pixels` to the right in small steps, each delivered before the
        next, as a hand does: later values reach the editor while the first is on its way. */
    void dragBar (ORBSliderBar& bar, float pixels)
    {
        auto& slider = *bar.getSlider();
        const auto from = slider.getLocalBounds().toFloat().getCentre();
        slider.mouseDown (mouseOn (slider, from, from, false));
        for (int step = 1; step <= 8; ++step)
        {
            slider.mouseDrag (mouseOn (slider, from.translated (pixels * step / 8.0f, 0.0f), from, true));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        slider.mouseUp (mouseOn (slider, from.translated (pixels, 0.0f), from, true));
    }

    /** A strip widget's area in the main content, where the expert editor and the grid lie. */
    juce::Rectangle<int> areaOf (const juce::String& widgetName)
    {
        auto* widget = strip().getWidget (widgetName);
        return widget != nullptr ? window->getContent()->getLocalArea (widget, widget->getLocalBounds())
                                 : juce::Rectangle<int>();
    }

    juce::Rectangle<int> areaOf (juce::Component& c)
    {
        return window->getContent()->getLocalArea (&c, c.getLocalBounds());
    }

    /** The strip's controls of the top left (all but the snapshot arrow) lie apart. */
    void expectTopLeftControlsApart()
    {
        for (int i = 0; i < topLeft.size(); ++i)
        {
            EXPECT_FALSE (areaOf (topLeft[i]).isEmpty()) << topLeft[i];
            for (int j = i + 1; j < topLeft.size(); ++j)
                EXPECT_FALSE (areaOf (topLeft[i]).intersects (areaOf (topLeft[j])))
                    << topLeft[i] << " " << areaOf (topLeft[i]).toString() << " overlaps " << topLeft[j] << " "
                    << areaOf (topLeft[j]).toString();
        }
    }

    const juce::StringArray topLeft{"labelLogo", "btnSnapshot", "btnTuner",  "btnTap",
                                    "btnSave",   "labelEdited", "editTempo", "ledTempo"};

    float deviceValue (int parameterId)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getValue (ID_DISTORT1, parameterId); });
    }

    ProgramMode programMode;
    ScriptedUiServices ui;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> device = std::make_unique<SimulatedZQ3> (backend);
    ScopedMidiBackend installed{backend};
    std::unique_ptr<ApplicationContext> context = ApplicationContext::createStandalone();
    std::unique_ptr<AppOnEmbeddedSkin> app;
    MainAppWindow* window = nullptr;
};
} // namespace

// The expert editor's bars show what the device holds as soon as the view opens, and the
// standard page's knob agrees with the bar after an edit in either view.
TEST_F (ExpertViewWindow, TheBarsShowTheDevicesValuesAndAgreeWithThePagesKnobs)
{
    openExpertViewOnTheAmp();
    auto* bar = findNamed<ORBSliderBar> (expert(), "Bass");
    ASSERT_NE (bar, nullptr);
    const int bass = bar->getParameterId();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return bar->getValueText().isNotEmpty(); })) << "the bar shows no value";
    EXPECT_NEAR (bar->getProportion(), deviceValue (bass), 0.01f);
    for (auto* control : expert().getControls())
    {
        auto* other = dynamic_cast<ORBSliderBar*> (control);
        if (other == nullptr || !other->isVisible())
            continue;
        EXPECT_TRUE (runMessageLoopUntil ([&] { return other->getValueText().isNotEmpty(); }, 5000))
            << control->getName() << " shows no value";
    }

    const auto before = bar->getValueText();
    dragBar (*bar, 40.0f);
    ASSERT_TRUE (runMessageLoopUntil (
        [&] { return bar->getValueText() != before && std::abs (deviceValue (bass) - bar->getProportion()) < 0.01f; }))
        << "the drag did not reach the device, or the bar did not take its answer";

    leaveExpertView();
    auto* knob = findNamed<ORBRotaryKnob> (*frame().getStandardEditor(), "Bass");
    ASSERT_NE (knob, nullptr);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return knob->getValueText() == bar->getValueText(); }))
        << "knob " << knob->getValueText() << ", bar " << bar->getValueText();
    EXPECT_NEAR (knob->getNormalisedValue(), deviceValue (bass), 0.01f);
}

// A drag sends values faster than the device answers: the later ones wait for the first
// answer and must still go out, and nothing may stay held once the view is left.
TEST_F (ExpertViewWindow, AfterADragInTheExpertEditorScenesPresetsAndPollingStillWork)
{
    openExpertViewOnTheAmp();
    auto* bar = findNamed<ORBSliderBar> (expert(), "Bass");
    ASSERT_NE (bar, nullptr);
    const int bass = bar->getParameterId();
    const float start = deviceValue (bass);

    dragBar (*bar, 40.0f);
    const float dragged = bar->getProportion();
    ASSERT_GT (dragged, start + 0.05f);
    leaveExpertView();

    auto& config = *context->configuration;
    EXPECT_TRUE (runMessageLoopUntil ([&] { return config.getPollingSuspendCount() == 0; }))
        << "polling stays suspended";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return expert().getNumPendingRequests() == 0; }))
        << "the expert editor's requests are never taken";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return std::abs (deviceValue (bass) - dragged) < 0.01f; }))
        << "the last value of the drag never reached the device";

    // The device's edit shows, and a scene button changes the scene on the device and on screen.
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            PresetState state;
            return context->deviceManager->getPresetState (state) && state.getEdited() != 0;
        }))
        << "the edit never shows";
    auto* sceneTwo = strip().getWidgetAs<juce::Button> ("btnScene2");
    ASSERT_NE (sceneTwo, nullptr);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return sceneTwo->isEnabled(); }));
    sceneTwo->triggerClick();
    EXPECT_TRUE (
        runMessageLoopUntil ([&] { return device->inspect ([] (SimDeviceState& s) { return s.getScene(); }) == 1; }))
        << "the scene button does nothing";
    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            PresetState state;
            return context->deviceManager->getPresetState (state) && state.getScene() == 1 &&
                   sceneTwo->getToggleState();
        }))
        << "the new scene does not show";
}

// Beside the expert editor the strip keeps its logo, snapshot, tuner, tap, save, edited mark
// and tempo, each clear of the others, of the expert editor and of the grid; the snapshot's
// menu arrow hides behind the snapshot button. Back in the standard view the arrow shows
// again, beside the button.
TEST_F (ExpertViewWindow, TheControlStripBesideTheExpertEditorKeepsItsControlsApartAndInSight)
{
    openExpertViewOnTheAmp();
    const auto expertArea = areaOf (expert());
    const auto gridArea = areaOf (*window->getContent()->getGrid());

    expectTopLeftControlsApart();
    for (const auto& name : topLeft)
    {
        EXPECT_FALSE (areaOf (name).intersects (expertArea)) << name << " lies under the expert editor";
        EXPECT_FALSE (areaOf (name).intersects (gridArea)) << name << " lies under the grid";
        // The edited mark shows only while the preset is edited.
        EXPECT_TRUE (name == "labelEdited" || strip().getWidget (name)->isVisible()) << name;
    }

    auto* arrow = strip().getWidget ("btnSnapshotArrow");
    auto* snapshot = strip().getWidget ("btnSnapshot");
    ASSERT_NE (arrow, nullptr);
    EXPECT_TRUE (areaOf (*snapshot).contains (areaOf (*arrow)));
    const auto& order = strip().getChildren();
    EXPECT_LT (order.indexOf (arrow), order.indexOf (snapshot)) << "the arrow shows over the snapshot button";

    leaveExpertView();
    expectTopLeftControlsApart();
    for (const auto& name : topLeft)
        EXPECT_FALSE (areaOf (name).intersects (areaOf (*arrow))) << name;
    for (const char* other : {"labelPresets", "btnPresetsPicker", "fieldPresetScrollBg", "fieldPreset"})
        for (const auto& name : topLeft)
            EXPECT_FALSE (areaOf (name).intersects (areaOf (other))) << name << " overlaps " << other;
}
