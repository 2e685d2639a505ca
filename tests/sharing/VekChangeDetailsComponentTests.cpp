/*
 * Exercises the details pane of a sharing browser against the shipped editor skin, a variant of it
 * and an empty skin. Tests find the pane's widgets by component ID, drive them through clicks or
 * the pane's own methods, and read back texts, bounds and state. Clicks and change callbacks
 * travel through the message queue, so a test must dispatch messages before it checks their
 * effect. Menu choices are scripted before the menu opens, through a fake UI service that also
 * records the last menu and its target.
 */
#include "controls/buttons/ORBCheckBox.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/RectTextButton.h"
#include "sharing/DispatchUntil.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeResult.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Searches direct children only, by component ID. The result is null both when no child has the ID
// and when the child is of another type than T, so a non-null result also confirms the widget's
// class.
template <typename T = juce::Component>
T* child (const juce::Component& pane, const juce::String& name)
{
    return dynamic_cast<T*> (pane.findChildWithID (name));
}

// A missing label yields a marker text instead of an empty string. Otherwise the checks after
// clearDetails(), which expect "", would pass for a label that does not exist.
juce::String labelText (const juce::Component& pane, const char* name)
{
    auto* label = child<ORBLabelComponent> (pane, name);
    return label != nullptr ? label->getText() : juce::String ("<missing>");
}

juce::String descriptionOf (const juce::Component& pane)
{
    auto* editor = child<juce::TextEditor> (pane, "descriptionText");
    return editor != nullptr ? editor->getText() : juce::String ("<missing>");
}

/** Records each change callback of the pane with the code it reads. */
struct PaneListener : public juce::ChangeListener
{
    // Registers with the pane for the listener's whole lifetime. The pane must outlive it, because
    // the destructor unregisters through the stored reference; tests therefore declare the
    // listener after the pane.
    explicit PaneListener (VekChangeDetailsComponent& p)
        : pane (p)
    {
        pane.addChangeListener (this);
    }
    ~PaneListener() override { pane.removeChangeListener (this); }
    // Reads the code during the callback, so the array holds what a real listener would see at
    // that moment, in order of arrival.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.add (pane.getEventCode()); }

    VekChangeDetailsComponent& pane;
    juce::Array<int> codes;
};

// Fills cabtype too, with a text that no expected label contains, so a preset shown with cabinet
// fields would fail the comparison.
VekChangeResult presetRecord()
{
    VekChangeResult r;
    r.id = 17;
    r.name = "Glass Lead";
    r.author = "mara";
    r.artist = "The Echoes";
    r.song = "Night Drive";
    r.instrument = "Guitar";
    r.cabtype = "ignored for presets";
    r.description = "Bright, with a long delay.";
    return r;
}

// The counterpart for cabinets: artist holds a text that must not appear. The two flags have
// opposite values, so mixing them up would show in the labels.
VekChangeResult cabRecord()
{
    VekChangeResult r;
    r.id = 5;
    r.name = "4x12 Vintage";
    r.author = "tomas";
    r.cabtype = "IR";
    r.lumora = true;
    r.live = false;
    r.artist = "ignored for cabinets";
    r.description = "Close mic.";
    return r;
}

/** A skin whose pane section is the shipped one with a painted audition-target button. */
std::unique_ptr<SkinManager> skinWithPaintedAuditionButton()
{
    // Starting from the shipped section keeps the other widgets identical, so the painted button
    // is the only difference between the two skins. A null return is caught by the caller's
    // assertion.
    const auto* shipped = shippedEditorSkin().getSection ("VekChangeDetailsComponent");
    if (shipped == nullptr)
        return nullptr;
    juce::XmlElement root ("SKIN");
    root.setAttribute ("skinEngineVersion", "2.0");
    root.setAttribute ("skin", "resources.zip");
    // A deep copy, as the shipped element belongs to the shared skin and must not be altered. The
    // raw pointer is handed to root by addChildElement() below, which then deletes it.
    auto* section = new juce::XmlElement (*shipped);
    auto* painted = section->createNewChildElement ("Widget");
    painted->setAttribute ("name", "btnAuditionTo");
    painted->setAttribute ("bounds", "475,3,115,24");
    painted->setAttribute ("labelText", "");
    root.addChildElement (section);

    auto skin = std::make_unique<SkinManager>();
    const auto text = root.toString();
    // Passes the UTF-8 bytes without a terminator; the memory block takes its own copy of them.
    const auto error = skin->loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ (error, "");
    return skin;
}
} // namespace

//==============================================================================
TEST (VekChangeDetailsComponent, ShippedSkinBuildsEveryWidgetAtItsPlace)
{
    VekChangeDetailsComponent pane (shippedEditorSkin());

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // Bounds are relative to the pane's top left corner and must match the skin's layout exactly.
    const Case cases[] = {
        {"btnPreviousPreset", {18, 3, 50, 24}},
        {"btnNextPreset", {78, 3, 50, 24}},
        {"labelSelectedItemIndex", {130, 3, 110, 24}},
        {"labelAuditionTo", {395, 3, 90, 23}},
        {"ddAuditionTo", {475, 3, 115, 24}},
        {"autoAuditionCheckbox", {600, 3, 60, 25}},
        {"btnAudition", {660, 3, 90, 24}},
        {"btnSaveToDisk", {760, 3, 110, 24}},
        {"btnSaveToDevice", {880, 3, 120, 24}},
        {"labelName", {18, 43, 350, 30}},
        {"labelAuthor", {18, 73, 350, 20}},
        {"labelArtist", {18, 96, 350, 20}},
        {"labelSong", {18, 116, 350, 20}},
        {"labelInstrument", {18, 136, 350, 20}},
        {"descriptionText", {380, 43, 620, 113}},
    };
    for (const auto& c : cases)
    {
        auto* widget = child (pane, c.name);
        // Stops at the first missing widget, as the lines below dereference the pointer.
        ASSERT_NE (widget, nullptr) << c.name;
        EXPECT_EQ (widget->getBounds(), c.bounds) << c.name;
        EXPECT_TRUE (widget->isVisible()) << c.name;
    }
    // The shipped skin offers the audition target through the drop-down alone; the painted variant
    // is covered by its own test.
    EXPECT_EQ (child (pane, "btnAuditionTo"), nullptr);

    // Pairs by position with the widget names in the loop below, so both lists must keep the same
    // order.
    const juce::StringArray painted{"PREV", "NEXT", "AUDITION", "SAVE TO DISK", "SAVE TO DEVICE"};
    int i = 0;
    for (const auto* name : {"btnPreviousPreset", "btnNextPreset", "btnAudition", "btnSaveToDisk", "btnSaveToDevice"})
        EXPECT_EQ (child<ORBPaintedButton> (pane, name)->ORBEffectParam::getName(), painted[i++]);
    EXPECT_EQ (labelText (pane, "labelSelectedItemIndex"), "0 of 0");
    EXPECT_EQ (child<juce::Button> (pane, "autoAuditionCheckbox")->getButtonText(), "Auto");

    // With only the drop-down, it names scratchpad 1 and nothing carries the drop-down mark.
    EXPECT_EQ (child<RectTextButton> (pane, "ddAuditionTo")->getLabelText(), "Scratchpad 1");
    // The index counts from 0 while the visible text counts from 1: index 0 is shown as
    // "Scratchpad 1".
    EXPECT_EQ (pane.getScratchpadIndex(), 0);
    EXPECT_EQ (pane.getNumScratchpads(), 4);

    auto* description = child<juce::TextEditor> (pane, "descriptionText");
    EXPECT_TRUE (description->isReadOnly());
    EXPECT_TRUE (description->isMultiLine());
    EXPECT_FALSE (description->isCaretVisible());
    // The margin is the space left under the description: its bottom is 43 + 113 = 156, and the
    // pane is 162 high, which leaves 6.
    EXPECT_EQ (pane.getDescriptionMargin(), 6);
    EXPECT_EQ (pane.getBottomRect(), juce::Rectangle<int> (0, 0, 1007, 162));
}

TEST (VekChangeDetailsComponent, ShowsPresetAndCabinetTexts)
{
    VekChangeDetailsComponent pane (shippedEditorSkin());
    const auto preset = presetRecord();
    const auto cab = cabRecord();

    // Both kinds share the same five labels. For a cabinet, the artist, song and instrument labels
    // carry the type and the two flags instead.
    struct Case
    {
        const VekChangeResult* record;
        int kind;
        const char* name;
        const char* author;
        const char* artist;
        const char* song;
        const char* instrument;
        const char* description;
    };
    const Case cases[] = {
        {&preset, VekChangeDetailsComponent::presetDetails, "Glass Lead", "Author: mara",
         "Band/Artist/Player: The Echoes", "Song: Night Drive", "Instrument: Guitar",
         "Description: Bright, with a long delay."},
        {&cab, VekChangeDetailsComponent::cabDetails, "4x12 Vintage", "Author: tomas", "Type: IR", "Lumora: Y",
         "Timbrefit of a live amp/cab: N", "Description: Close mic."},
    };
    // One pane shows both records in turn, so the second pass also proves that the preset's texts
    // are replaced.
    for (const auto& c : cases)
    {
        pane.showDetails (c.record, c.kind);
        EXPECT_EQ (labelText (pane, "labelName"), c.name);
        EXPECT_EQ (labelText (pane, "labelAuthor"), c.author);
        EXPECT_EQ (labelText (pane, "labelArtist"), c.artist);
        EXPECT_EQ (labelText (pane, "labelSong"), c.song);
        EXPECT_EQ (labelText (pane, "labelInstrument"), c.instrument);
        EXPECT_EQ (descriptionOf (pane), c.description);
    }

    // The other flag way round.
    auto liveOnly = cab;
    liveOnly.lumora = false;
    liveOnly.live = true;
    pane.showDetails (&liveOnly, VekChangeDetailsComponent::cabDetails);
    EXPECT_EQ (labelText (pane, "labelSong"), "Lumora: N");
    EXPECT_EQ (labelText (pane, "labelInstrument"), "Timbrefit of a live amp/cab: Y");

    // Another kind or no record changes nothing.
    pane.showDetails (&preset, 2);
    pane.showDetails (&preset, -1);
    pane.showDetails (nullptr, VekChangeDetailsComponent::presetDetails);
    EXPECT_EQ (labelText (pane, "labelName"), "4x12 Vintage");
    EXPECT_EQ (descriptionOf (pane), "Description: Close mic.");

    // The item index text describes the position in the result list, not the record, so clearing
    // the details must leave it alone.
    pane.setItemIndexText ("16 of 40");
    pane.clearDetails();
    for (const auto* name : {"labelName", "labelAuthor", "labelArtist", "labelSong", "labelInstrument"})
        EXPECT_EQ (labelText (pane, name), "") << name;
    EXPECT_EQ (descriptionOf (pane), "");
    EXPECT_EQ (labelText (pane, "labelSelectedItemIndex"), "16 of 40");
}

TEST (VekChangeDetailsComponent, EachButtonPressPostsItsEvent)
{
    // Declared before the pane and thus destroyed after it. The parent does not own the pane;
    // addAndMakeVisible() only links the two.
    juce::Component parent;
    VekChangeDetailsComponent pane (shippedEditorSkin());
    parent.addAndMakeVisible (pane);
    PaneListener listener (pane);

    struct Case
    {
        const char* button;
        int event;
    };
    const Case cases[] = {
        {"btnPreviousPreset", VekChangeDetailsComponent::previousResult},
        {"btnNextPreset", VekChangeDetailsComponent::nextResult},
        {"btnAudition", VekChangeDetailsComponent::audition},
        {"btnSaveToDisk", VekChangeDetailsComponent::saveToDisk},
        {"btnSaveToDevice", VekChangeDetailsComponent::saveToDevice},
    };
    for (const auto& c : cases)
    {
        // Drops the code of the previous button, so that the wait below cannot end on an old
        // entry.
        listener.codes.clear();
        auto* button = child<juce::Button> (pane, c.button);
        ASSERT_NE (button, nullptr) << c.button;
        // triggerClick() only posts the click. Nothing has happened when it returns, hence the
        // dispatch loop that follows.
        button->triggerClick();
        ASSERT_TRUE (runDispatchUntil ([&] { return !listener.codes.isEmpty(); })) << c.button;
        // Compares the whole array, so a second code recorded by then fails as well as a wrong
        // one.
        EXPECT_EQ (listener.codes, juce::Array<int> ({c.event})) << c.button;
    }
}

TEST (VekChangeDetailsComponent, PressReachingADisabledPanePostsNothing)
{
    juce::Component parent;
    VekChangeDetailsComponent pane (shippedEditorSkin());
    parent.addAndMakeVisible (pane);
    PaneListener listener (pane);
    auto* save = child<ORBPaintedButton> (pane, "btnSaveToDevice");
    ASSERT_NE (save, nullptr);

    // The button has reported its click; the pane (or its parent) is disabled before the
    // report arrives.
    const std::function<void (bool)> disablers[] = {
        [&] (bool enabled) { pane.setEnabled (enabled); },
        [&] (bool enabled) { parent.setEnabled (enabled); },
    };
    for (const auto& setEnabled : disablers)
    {
        // Order matters: the report is queued while everything is enabled, and the pane is
        // disabled before delivery. This shows that the pane checks its state on arrival, not just
        // when the button is pressed.
        save->notify (ORBEvent::clickOrToggle, false, 0);
        setEnabled (false);
        // First delivers the button's report to the pane, then any change message the pane posted
        // in response. Without the second call an unwanted event could still be waiting in the
        // queue while the list looks empty.
        save->dispatchPendingMessages();
        pane.dispatchPendingMessages();
        EXPECT_TRUE (listener.codes.isEmpty());
        EXPECT_EQ (pane.getEventCode(), VekChangeDetailsComponent::noEvent);
        // Restores the state so that the next case tests its own way of disabling alone.
        setEnabled (true);
    }

    // Another code from a button is not a press.
    save->notify (ORBEvent::contextMenu, true, 0);
    pane.dispatchPendingMessages();
    EXPECT_TRUE (listener.codes.isEmpty());
}

TEST (VekChangeDetailsComponent, ScratchpadMenuChoosesTheAuditionTarget)
{
    ScriptedUiServices ui;
    juce::Component parent;
    VekChangeDetailsComponent pane (shippedEditorSkin());
    parent.addAndMakeVisible (pane);
    auto* dropDown = child<RectTextButton> (pane, "ddAuditionTo");
    ASSERT_NE (dropDown, nullptr);

    // A click on the drop-down, third entry.
    ui.answerMenu (3);
    dropDown->triggerClick();
    ASSERT_TRUE (runDispatchUntil ([&] { return pane.getScratchpadIndex() == 2; }));
    EXPECT_EQ (dropDown->getLabelText(), "Scratchpad 3");
    EXPECT_EQ (ui.lastMenuTarget, dropDown);
    EXPECT_EQ (ui.lastMenu.getNumItems(), 4);
    juce::StringArray entries;
    for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
    {
        entries.add (it.getItem().text);
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_FALSE (it.getItem().isTicked);
    }
    EXPECT_EQ (entries, juce::StringArray ({"Scratchpad 1", "Scratchpad 2", "Scratchpad 3", "Scratchpad 4"}));
    // This character is the drop-down mark that the painted button appends to its text; menu
    // entries must not contain it.
    for (const auto& text : entries)
        EXPECT_FALSE (text.containsChar (0x00D6));

    // Dismissing keeps the choice.
    pane.showAuditionMenu();
    EXPECT_EQ (pane.getScratchpadIndex(), 2);
    EXPECT_EQ (dropDown->getLabelText(), "Scratchpad 3");

    // The device's count sets the entries; a smaller count later leaves the choice.
    pane.setNumScratchpads (6);
    ui.answerMenu (6);
    pane.showAuditionMenu();
    EXPECT_EQ (ui.lastMenu.getNumItems(), 6);
    EXPECT_EQ (pane.getScratchpadIndex(), 5);
    // The index is not clamped: it stays 5 although only two scratchpads remain. Code using the
    // index must not assume that it is below the current count.
    pane.setNumScratchpads (2);
    EXPECT_EQ (pane.getScratchpadIndex(), 5);
}

TEST (VekChangeDetailsComponent, PaintedAuditionButtonCarriesTheMarkAndTheMenu)
{
    ScriptedUiServices ui;
    // Declared before the pane so that the skin outlives it.
    const auto skin = skinWithPaintedAuditionButton();
    ASSERT_NE (skin, nullptr);
    juce::Component parent;
    VekChangeDetailsComponent pane (*skin);
    parent.addAndMakeVisible (pane);
    auto* painted = child<ORBPaintedButton> (pane, "btnAuditionTo");
    ASSERT_NE (painted, nullptr);
    const auto mark = juce::String::charToString (0x00D6);
    // The painted button has to show the target and hint at a menu by itself, so its text is the
    // scratchpad name, a space and the mark.
    EXPECT_EQ (painted->ORBEffectParam::getName(), "Scratchpad 1 " + mark);

    ui.answerMenu (2);
    painted->triggerClick();
    ASSERT_TRUE (runDispatchUntil ([&] { return pane.getScratchpadIndex() == 1; }));
    // With both widgets present, the menu is attached to the painted button rather than to the
    // drop-down.
    EXPECT_EQ (ui.lastMenuTarget, painted);
    EXPECT_EQ (painted->ORBEffectParam::getName(), "Scratchpad 2 " + mark);
    // A choice updates both widgets, and the drop-down's text stays without the mark.
    EXPECT_EQ (child<RectTextButton> (pane, "ddAuditionTo")->getLabelText(), "Scratchpad 2");
    // Choosing a target is kept inside the pane as state; it is not one of the events reported to
    // listeners.
    EXPECT_EQ (pane.getEventCode(), VekChangeDetailsComponent::noEvent);
}

TEST (VekChangeDetailsComponent, GrowingThePaneGrowsTheDescriptionKeepingItsMargin)
{
    VekChangeDetailsComponent pane (shippedEditorSkin());
    auto* description = child (pane, "descriptionText");
    ASSERT_NE (description, nullptr);

    // Same size as the skin's design, only moved, so the description must keep its height of 113.
    pane.setPaneBounds (8, 480, 1007, 162);
    EXPECT_EQ (pane.getBounds(), juce::Rectangle<int> (8, 480, 1007, 162));
    EXPECT_EQ (description->getHeight(), 113);

    // The pane grows by 100, from 162 to 262, and the description takes all of it: 113 + 100 =
    // 213. Its bottom is then 43 + 213 = 256, again 6 above the pane's edge.
    pane.setPaneBounds (8, 380, 1007, 262);
    EXPECT_EQ (pane.getBounds(), juce::Rectangle<int> (8, 380, 1007, 262));
    EXPECT_EQ (pane.getBottomRect().getHeight(), 262);
    EXPECT_EQ (description->getBounds(), juce::Rectangle<int> (380, 43, 620, 213));
    EXPECT_EQ (pane.getBottomRect().getBottom() - description->getBottom(), 6);

    // Squeezed above the description's top: no negative height.
    pane.setPaneBounds (8, 600, 1007, 30);
    EXPECT_EQ (description->getHeight(), 0);
}

TEST (VekChangeDetailsComponent, ControlsEnableAndTheAuditionTargetShowsTogether)
{
    VekChangeDetailsComponent pane (shippedEditorSkin());
    const char* controls[] = {"btnPreviousPreset", "btnNextPreset",   "ddAuditionTo",        "btnAudition",
                              "btnSaveToDisk",     "btnSaveToDevice", "autoAuditionCheckbox"};

    pane.setControlsEnabled (false);
    for (const auto* name : controls)
        EXPECT_FALSE (child (pane, name)->isEnabled()) << name;
    // The description is not among the switched controls, so its text stays usable while the
    // buttons are off.
    EXPECT_TRUE (child (pane, "descriptionText")->isEnabled());
    pane.setControlsEnabled (true);
    for (const auto* name : controls)
        EXPECT_TRUE (child (pane, name)->isEnabled()) << name;

    pane.setAuditionTargetVisible (false);
    EXPECT_FALSE (child (pane, "labelAuditionTo")->isVisible());
    EXPECT_FALSE (child (pane, "ddAuditionTo")->isVisible());
    // Hiding the target affects its caption and selector only; auditioning itself remains
    // available.
    EXPECT_TRUE (child (pane, "btnAudition")->isVisible());
    pane.setAuditionTargetVisible (true);
    EXPECT_TRUE (child (pane, "labelAuditionTo")->isVisible());
    EXPECT_TRUE (child (pane, "ddAuditionTo")->isVisible());

    EXPECT_FALSE (pane.isAutoAudition());
    // Set without notification, which shows that isAutoAudition() reflects the check box's current
    // state and does not depend on a click having been reported.
    child<juce::Button> (pane, "autoAuditionCheckbox")->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pane.isAutoAudition());
}

TEST (VekChangeDetailsComponent, ZoomScalesThePaneFromItsFirstBounds)
{
    VekChangeDetailsComponent pane (shippedEditorSkin());
    pane.setBounds (8, 480, 1007, 162);
    pane.setScale (1.5, true);
    EXPECT_EQ (pane.getUnscaledBounds(), juce::Rectangle<int> (8, 480, 1007, 162));
    EXPECT_TRUE (pane.getTransform() == juce::AffineTransform::scale (1.5f, 1.5f));

    // New bounds between two zoom steps must not replace the remembered ones: the unscaled bounds
    // stay at y 480 and height 162, although the pane now has y 380 and height 262.
    pane.setBounds (8, 380, 1007, 262);
    pane.setScale (1.0, true);
    EXPECT_EQ (pane.getUnscaledBounds(), juce::Rectangle<int> (8, 480, 1007, 162));
    // The scale is absolute, not multiplied onto the last one, so 1.0 after 1.5 brings back the
    // identity transform.
    EXPECT_TRUE (pane.getTransform().isIdentity());

    // Labels and the check box know their design bounds for the zoom.
    EXPECT_EQ (child<ORBLabelComponent> (pane, "labelName")->getUnscaledBounds(),
               juce::Rectangle<int> (18, 43, 350, 30));
    EXPECT_EQ (child<ORBCheckBox> (pane, "autoAuditionCheckbox")->getUnscaledBounds(),
               juce::Rectangle<int> (600, 3, 60, 25));
}

TEST (VekChangeDetailsComponent, WithoutItsSectionThePaneIsEmptyAndEveryOperationIsSafe)
{
    // No skin XML is loaded, so the pane finds no section and creates no children. The calls below
    // then run without their widgets.
    SkinManager empty;
    ScriptedUiServices ui;
    VekChangeDetailsComponent pane (empty);
    EXPECT_EQ (pane.getNumChildComponents(), 0);
    const auto preset = presetRecord();
    pane.showDetails (&preset, VekChangeDetailsComponent::presetDetails);
    pane.clearDetails();
    pane.setItemIndexText ("1 of 1");
    pane.setControlsEnabled (false);
    pane.setAuditionTargetVisible (false);
    pane.setPaneBounds (0, 0, 100, 50);
    // The menu still opens and its answer still counts, giving index 2, but there is no widget to
    // attach it to, so the recorded target is null.
    ui.answerMenu (3);
    pane.showAuditionMenu();
    EXPECT_EQ (ui.lastMenuTarget, nullptr);
    EXPECT_EQ (pane.getScratchpadIndex(), 2);
    // Without a check box the answer falls back to off.
    EXPECT_FALSE (pane.isAutoAudition());
    EXPECT_EQ (pane.getBounds(), juce::Rectangle<int> (0, 0, 100, 50));
}
