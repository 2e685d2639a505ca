#pragma once

#include "app/startup/EmbeddedResources.h"
#include "controls/factory/ZQ3ControlManager.h"
#include "device/comm/ComponentCommTestSupport.h"
#include "device/manager/DeviceManagerTestSupport.h"
#include "editors/parameter/ParameterEditor.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/layouts/LayoutTestSupport.h"
#include "platform/Clock.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace editortest
{
constexpr juce::uint16 amp1 = ID_DISTORT1; // 58, effect type 10
constexpr juce::uint16 amp2 = 59;
constexpr juce::uint16 cab1 = ID_CAB1;
constexpr int ampType = 10;
constexpr int ampTypeParameter = 10; // DISTORT_TYPE

/** A plain control of the test factory: a component with the default binding. */
class PlainControl : public juce::Component, public ORBEffectParam_Impl
{
public:
    PlainControl() { setWantsKeyboardFocus (true); }
    void nameChanged() override {}

    int layoutType = 0;
};

/** Builds a PlainControl (100 x 50) for every entry, placed as the real factory places it
    and bound to the entry's block or the given one. */
class TestControlFactory : public ParameterControlFactory
{
public:
    std::unique_ptr<ORBEffectParam> createControl (juce::int16 blockId, EditorControl* entry, PageLayout* pageLayout,
                                                   bool mixerRow) override
    {
        ++calls;
        if (entry == nullptr || refuseAll)
            return nullptr;

        auto control = std::make_unique<PlainControl>();
        control->layoutType = entry->controlType;
        const auto at = ZQ3ControlManager::placeControl (*entry, pageLayout, mixerRow);
        control->setBounds (at.x, at.y, width, height);
        control->setBlockId (static_cast<juce::uint16> (entry->hasBlock ? entry->blockId : blockId));
        control->setParameterId (entry->parameterId);
        control->ORBEffectParam::setName (entry->name);
        if (entry->hasControllingParameter)
        {
            juce::Array<juce::int16> values;
            for (auto v : entry->controllingValues)
                values.add (v);
            control->setControllingParameter (entry->controllingParameterId, values, {}, entry->controllingNot);
        }
        return control;
    }

    bool getParameterValueList (juce::int16, juce::int16, juce::StringArray&, juce::StringArray&,
                                juce::Array<juce::int16>&) const override
    {
        return false;
    }

    int calls = 0;
    bool refuseAll = false;
    int width = 100;
    int height = 50;
};

/** A host whose modal state the tests set. */
using TestHost = TestScreenHost;

/** The editor as a block editor uses it: the amp's type selector, ten text page buttons. */
class TestParameterEditor : public ParameterEditor
{
public:
    using ParameterEditor::ParameterEditor;

    ~TestParameterEditor() override = default;

    void getSpecialParameterIds (juce::uint16 forBlockId, juce::int16& typeParameter,
                                 juce::int16& variantParameter) override
    {
        const auto id = typeParameterIdForBlock (forBlockId);
        typeParameter = static_cast<juce::int16> (id);
        variantParameter = static_cast<juce::int16> (id);
    }

    void createPageButtons() override
    {
        for (auto& entry : pageButtons)
        {
            entry.button = std::make_unique<juce::TextButton>();
            entry.button->setClickingTogglesState (false);
            entry.button->addListener (this);
            addChildComponent (*entry.button);
        }
    }

    void buildPage() override
    {
        ++builds;
        ParameterEditor::buildPage();
    }

    void handleControlEvent (ORBEffectParam& source) override { events.add (&source); }

    /** Puts a control on the page, bound to (block, parameter), as page building would. */
    template <typename Control>
    Control& adopt (std::unique_ptr<Control> control, juce::uint16 block, int parameter)
    {
        auto& ref = *control;
        ref.setBlockId (block);
        ref.setParameterId (static_cast<juce::int16> (parameter));
        ref.addChangeListener (this);
        addAndMakeVisible (static_cast<juce::Component&> (ref));
        controls.add (control.release());
        return ref;
    }

    /** Shows a block without a layout: no page is built. */
    void showBlock (juce::uint16 block)
    {
        blockId = block;
        effectType = static_cast<int> (effectTypeForBlock (block));
    }

    void setEffectTypeForTest (int type) { effectType = type; }
    void setMixerDividerForTest (const MixerDivider& divider) { mixerDivider = divider; }
    juce::Array<juce::int32> getWatchedKeys() const { return watchedKeys; }
    Binding getFocusBinding() const { return focusBinding; }

    int builds = 0;
    juce::Array<ORBEffectParam*> events;
};

/** The skin's page geometry, read once from the shipped skin archive. */
inline const juce::XmlElement* shippedSkinTree()
{
    static const std::unique_ptr<juce::XmlElement> tree = []
    {
        const auto bytes = EmbeddedResources::editorSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        return juce::parseXML (EffectLayoutManager::readArchiveEntry (zip, "__components.xml").toString());
    }();
    return tree.get();
}

/** An editor on a queue-only link, a device manager of a given firmware, the effect cache,
    a layout file written by the test and the shipped page geometry. */
class EditorFixture
{
public:
    EditorFixture() { manager.setEffectManager (&comm.effects); }

    ~EditorFixture()
    {
        editor.reset();
        comm.link.releaseAll(); // the link lets go of what the editor left behind
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** Reads the layouts (a layoutFile() text) and the shipped page layouts. */
    void loadLayouts (const juce::String& file)
    {
        if (const auto root = parseFixture (file))
            layouts.parseEffectLayouts (*root);
        layouts.readPageLayouts (shippedSkinTree());
    }

    void setFirmware (juce::uint8 major, juce::uint8 minor) { devicetest::setVersion (manager, 21, major, minor); }

    TestParameterEditor& makeEditor()
    {
        editor = std::make_unique<TestParameterEditor> (context(), host);
        editor->createPageButtons();
        editor->setViewBounds ({0, 0, 1200, 400});
        return *editor;
    }

    /** Caches a value as the device would report it, on channel 0. */
    void cacheValue (juce::uint16 block, int parameter, int value, const juce::String& text = {})
    {
        ParameterValueInfo info;
        info.effectId = static_cast<juce::int16> (block);
        info.parameterId = static_cast<juce::int16> (parameter);
        info.intValue = value;
        info.floatValue = static_cast<float> (value);
        info.text = text;
        comm.effects.setParameterValue (0, info);
    }

    /** The value arrives from the device: cached and written into its controls. */
    void deliverValue (juce::uint16 block, int parameter, int value)
    {
        cacheValue (block, parameter, value);
        ParameterValueInfo info;
        info.effectId = static_cast<juce::int16> (block);
        info.parameterId = static_cast<juce::int16> (parameter);
        info.intValue = value;
        editor->applyValueToControls (nullptr, info);
    }

    /** The fixture's parts chosen for the panel context, which is built at its first use. */
    TestPanelContext& panelParts()
    {
        panels.deviceManager = &manager;
        panels.layouts = &layouts;
        panels.controlFactory = &factory;
        panels.useComm (comm.services());
        return panels;
    }

    const PanelContext& context() { return panelParts().get(); }

    int parameterId (const juce::String& name) const { return layouts.getParameterId (ampType, name); }

    /** The parameter ids of the controls, in creation order. */
    std::vector<int> controlParameters() const
    {
        std::vector<int> ids;
        for (auto* c : editor->getControls())
            ids.push_back (c->getParameterId());
        return ids;
    }

    PlainControl* controlFor (int parameter) const
    {
        for (auto* c : editor->getControls())
            if (c->getParameterId() == parameter)
                return dynamic_cast<PlainControl*> (c);
        return nullptr;
    }

    /** The function-1 requests posted, decoded. */
    std::vector<CommandFields> sentCommands() const
    {
        std::vector<CommandFields> out;
        for (size_t i = 0; i < comm.link.sent.size(); ++i)
            out.push_back (comm.link.fieldsOf (i));
        return out;
    }

    ManualClock clock;
    ScopedClock scopedClock{clock};
    CommFixture comm;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink managerLink;
    ZQ3DeviceManager manager{managerLink, config};
    TestLayoutManager layouts;
    TestControlFactory factory;
    TestHost host;
    TestPanelContext panels;
    std::unique_ptr<TestParameterEditor> editor;
};

/** An EditorControl element. */
inline juce::String control (const juce::String& type, const juce::String& parameter, const juce::String& more = {})
{
    return "<EditorControl type=\"" + type + "\" parameterName=\"" + parameter + "\" " + more + "/>";
}

inline juce::String knob (const juce::String& parameter, const juce::String& more = {})
{
    return control ("knob", parameter, more);
}

/** The amp's layout with the given variants' content. */
inline juce::String ampLayout (const juce::String& variants, const juce::String& layoutAttributes = {})
{
    return layoutFile ("<EditorControls name=\"Amp\" " + layoutAttributes + "><EffectVariants>" + variants +
                       "</EffectVariants></EditorControls>");
}
} // namespace editortest
