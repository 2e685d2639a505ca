// Building a block's page: version gates, placement on the skin's page geometry, growth of
// the scrolled view, tables, watched bindings, setEffect and the requests for page values.

#include "ParameterEditorTestSupport.h"
#include "support/windows/PaintHelpers.h"

using namespace editortest;
using namespace PaintHelpers;

namespace
{
// Wraps the content in a single unnamed variant with a single page. The content goes in verbatim,
// so the caller supplies its own sections, such as the one from parameterRow(). The default layout
// is one with a mixer column, which the placement tests count on.
juce::String mainPage (const juce::String& content, const juce::String& layout = "LAYOUT_MIXER2")
{
    return "<EffectVariant><Page name=\"Main\" layout=\"" + layout + "\">" + content + "</Page></EffectVariant>";
}

// Puts the controls side by side in row 0 of one Parameters section. Tests that need more rows, a
// mixer or tables write the section out themselves.
juce::String parameterRow (const juce::String& controls)
{
    return "<Parameters><Row>" + controls + "</Row></Parameters>";
}

// Counts over the whole list of ids because controlFor() hands back a single control and so cannot
// show that a parameter was built twice.
int countParameter (const EditorFixture& f, int parameter)
{
    int n = 0;
    for (auto id : f.controlParameters())
        n += id == parameter ? 1 : 0;
    return n;
}

/** A step the undo history can hold. */
struct NoteAction : juce::UndoableAction
{
    // juce::UndoManager keeps an action only when perform() returns true, so returning false here
    // would leave canUndo() false after perform().
    bool perform() override { return true; }
    bool undo() override { return true; }
};
} // namespace

// Each case gets a fresh fixture holding one gated and one ungated knob for the same amp. Whether
// the gated one exists after setEffect() tells if the gate let it through.
TEST (ParameterEditorGates, ControlsAreAdmittedByTheFirmwareVersion)
{
    struct Case
    {
        // Attribute text pasted into the knob's element; two gates in one string must both hold.
        const char* gate;
        juce::uint8 major, minor;
        bool built;
    };
    // The minor number compares as a whole number and not as decimal digits: 2.10 lies above 2,01,
    // while 1.99 lies below it because the major number decides first. The bound itself belongs to
    // version_gtet and not to version_lt, so at 2.01 exactly one of the two passes. In 0x42 the
    // 0x40 bit marks a beta and the rest is major 2.
    const Case cases[] = {
        {"version_gtet=\"2,01\"", 2, 1, true},
        {"version_gtet=\"2,01\"", 2, 10, true},
        {"version_gtet=\"2,01\"", 2, 0, false},
        {"version_gtet=\"2,01\"", 1, 99, false},
        {"version_lt=\"2,01\"", 2, 0, true},
        {"version_lt=\"2,01\"", 2, 1, false},
        {"version_lt=\"2,01\"", 2, 10, false},
        {"version_gtet=\"2,01\"", 0x42, 1, true}, // beta counts as 2.01
        {"version_lt=\"2,01\"", 0x42, 1, false},
        {"version_gtet=\"2,01\"", 0x42, 0, false},
        {"version_gtet=\"2,01\" version_lt=\"3,00\"", 2, 50, true},
        {"version_gtet=\"2,01\" version_lt=\"3,00\"", 3, 0, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.gate) + " at " + juce::String (c.major) + "." + juce::String (c.minor));
        EditorFixture f;
        f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE", c.gate) + knob ("DISTORT_BASS")))));
        // The gates are weighed while the page is built, so the version has to be in place before
        // setEffect().
        f.setFirmware (c.major, c.minor);
        auto& editor = f.makeEditor();
        editor.setEffect (amp1, false);

        EXPECT_EQ (f.controlFor (11) != nullptr, c.built);
        // Tells a closed gate from a page that was not built at all: with the gate shut this knob
        // must still be there.
        EXPECT_NE (f.controlFor (12), nullptr) << "an ungated control is always built";
    }
}

// The two gates share the bound 2,01, one from below and one from above, so every version listed
// must yield one knob for parameter 11, neither zero nor two.
TEST (ParameterEditorGates, AGatedPairOfOneParameterNeverAppearsTogether)
{
    const auto pair = knob ("DISTORT_DRIVE", "name=\"old\" version_lt=\"2,01\"") +
                      knob ("DISTORT_DRIVE", "name=\"new\" version_gtet=\"2,01\"");
    const std::pair<int, int> versions[] = {{1, 0}, {2, 0}, {2, 1}, {0x42, 1}, {0x42, 0}, {2, 10}, {3, 0}};

    for (auto [major, minor] : versions)
    {
        SCOPED_TRACE (juce::String (major) + "." + juce::String (minor));
        EditorFixture f;
        f.loadLayouts (ampLayout (mainPage (parameterRow (pair))));
        f.setFirmware (static_cast<juce::uint8> (major), static_cast<juce::uint8> (minor));
        f.makeEditor().setEffect (amp1, false);

        // Has to be an ASSERT: the name check below dereferences the control and means nothing if
        // there are two.
        ASSERT_EQ (countParameter (f, 11), 1);
        // Works out the expected answer apart from the editor. The mask drops the beta bit, so
        // 0x42 with minor 1 becomes 2.1 and expects "new", 0x42 with minor 0 becomes 2.0 and
        // expects "old", and 3.0 passes on the major number alone.
        const bool release201 = (major & ~0x40) > 2 || ((major & ~0x40) == 2 && minor >= 1);
        // juce::Component has a getName() as well, so the call is qualified to read the
        // parameter's name and not the component's.
        EXPECT_EQ (f.controlFor (11)->ORBEffectParam::getName(), release201 ? "new" : "old");
    }
}

// Two Parameters rows and one Mixer row check that each section has its own origin and that rows
// and columns count from zero.
TEST (ParameterEditorPlacement, RowsLandOnThePageLayoutGridInsideTheView)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage ("<Parameters><Row>" + knob ("DISTORT_TYPE") + "</Row><Row>" +
                                        knob ("DISTORT_DRIVE") + knob ("DISTORT_BASS") + knob ("DISTORT_MID") +
                                        knob ("DISTORT_TREBLE") + "</Row></Parameters><Mixer><Row>" +
                                        knob ("DISTORT_MASTER") + knob ("DISTORT_HPFREQ") + "</Row></Mixer>")));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    // The list is in creation order: Parameters before Mixer, and inside a section row by row,
    // left to right. Ids 10 to 16 are the seven knobs as written above.
    ASSERT_EQ (f.controlParameters(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
    // DISTORT_TREBLE is the fourth knob of the second row.
    EXPECT_EQ (f.controlFor (14)->getPosition(), juce::Point<int> (470, 202)) << "Parameters row 1, col 3";
    EXPECT_EQ (f.controlFor (16)->getPosition(), juce::Point<int> (1059, 20)) << "Mixer row 0, col 1";

    for (auto* c : editor.getControls())
    {
        // The editor lists its controls as ORBEffectParam, so this casts across to the component
        // side to ask about parent and visibility.
        auto* component = dynamic_cast<juce::Component*> (c);
        EXPECT_EQ (component->getParentComponent(), editor.getParamView());
        EXPECT_TRUE (component->isVisible());
    }
    EXPECT_TRUE (editor.isMixerDividerVisible()) << "LAYOUT_MIXER2 has a mixer column";
    EXPECT_TRUE (editor.isPageBuilt());
}

// Each control may enlarge the view in one direction only, and width is tried before height. The
// order of the three knobs therefore matters to the sizes traced below.
TEST (ParameterEditorPlacement, TheViewGrowsOneDimensionPerControlWidthFirst)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE", "positionExact=\"380,280\"") +
                                                      knob ("DISTORT_BASS", "positionExact=\"10,400\"") +
                                                      knob ("DISTORT_MID", "positionExact=\"20,20\"")))));
    auto& editor = f.makeEditor();
    // Growth starts from the viewport's size, so the bounds come before the build. The knobs
    // measure 100 by 50 here, which gives the right edge 380 + 100 = 480 and the bottom edge 400 +
    // 50 = 450.
    editor.setViewBounds ({0, 0, 400, 300});
    editor.setEffect (amp1, false);

    auto* view = editor.getParamView();
    ASSERT_NE (view, nullptr);
    // The first control sticks out right and below: only the width grows (480 + 10); the
    // second lies inside that width and below: the height follows (450 + 10); the third fits.
    EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 490, 460));

    // Block 0 means no block: the page goes and the view shrinks back, so a later page does not
    // inherit the 490 by 460 of this one.
    editor.setEffect (0, false);
    EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 400, 300)) << "clearing gives back the viewport's size";
}

// Takes one page through three stages: the flags set while building, the event path from control
// to editor, and a rebuild for which the factory delivers nothing.
TEST (ParameterEditorPlacement, FocusOutlinesVisibilityAndRefusedEntries)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (
        parameterRow (control ("labelMenuArrow", "DISTORT_DRIVE") + knob ("DISTORT_BASS") +
                      knob ("DISTORT_MID", "controllingParamName=\"DISTORT_TYPE\" controllingParamValue=\"1\"")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    // The hidden control 13 is in the list too: a control that waits for its value is built and
    // bound, just not shown.
    ASSERT_EQ (f.controlParameters(), (std::vector<int>{11, 12, 13}));
    EXPECT_FALSE (f.controlFor (11)->hasFocusOutline()) << "labelMenuArrow";
    EXPECT_TRUE (f.controlFor (12)->hasFocusOutline());
    EXPECT_TRUE (f.controlFor (13)->hasFocusOutline());
    EXPECT_TRUE (f.controlFor (12)->isVisible());
    EXPECT_FALSE (f.controlFor (13)->isVisible()) << "a controlled control waits for its value";

    // Every control reports to the editor.
    for (auto* c : editor.getControls())
    {
        // The control itself sends the event, so this also proves that the editor registered as
        // its listener during the build, hidden controls included.
        c->notify (ORBEvent::clickOrToggle, true, 0);
        EXPECT_EQ (editor.events.getLast(), c) << c->getParameterId();
    }

    // Entries the factory makes nothing of are skipped.
    f.factory.refuseAll = true;
    // The rebuild drops the three earlier controls before asking the factory, so the list ends
    // empty instead of keeping the old page.
    editor.buildPage();
    EXPECT_TRUE (editor.getControls().isEmpty());
}

// Four tables cover the ways a value list can match. Each holds one knob with its own id, so the
// list of ids shows which tables were built.
TEST (ParameterEditorTables, ATableIsBuiltByItsControllingValue)
{
    EditorFixture f;
    f.loadLayouts (
        ampLayout (mainPage ("<Parameters><Table parameterName=\"DISTORT_TYPE\">" + knob ("DISTORT_DRIVE") +
                             "</Table><Table parameterName=\"DISTORT_TYPE\" value=\"1,2\">" + knob ("DISTORT_BASS") +
                             "</Table><Table parameterName=\"DISTORT_TYPE\" value=\"3\">" + knob ("DISTORT_MID") +
                             "</Table><Table>" + knob ("DISTORT_TREBLE") + "</Table></Parameters>")));
    // The table choice is made during the build from the cached value, so the value must be cached
    // before setEffect().
    f.cacheValue (amp1, ampTypeParameter, 3);
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    // Empty list: built; list lacking 3: not; list holding 3: built; no controlling parameter: built.
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{11, 13, 14}));

    // Caching alone leaves the page as it is; the explicit buildPage() makes the choice again.
    // With 2, the list "1,2" now matches and brings 12, while the list "3" drops 13. The other two
    // tables do not depend on the value.
    f.cacheValue (amp1, ampTypeParameter, 2);
    editor.buildPage();
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{11, 12, 14}));
}

// Records the state after a first, refreshing setEffect(), then repeats the call for the same
// block without refresh. Controls, build count, traffic and undo history must all stay as they
// were.
TEST (ParameterEditorSetEffect, TheSameBlockWithoutRefreshChangesNothing)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, true);

    const auto before = editor.getControls().getFirst();
    // Kept next to the pointer because a rebuilt control could land on the same address; the
    // counter would still show the rebuild.
    const auto builds = editor.builds;
    const auto sent = f.comm.link.sent.size();
    editor.getUndoManager().perform (new NoteAction());

    editor.setEffect (amp1, false);
    EXPECT_EQ (editor.getControls().getFirst(), before);
    EXPECT_EQ (editor.builds, builds);
    EXPECT_EQ (f.comm.link.sent.size(), sent);
    EXPECT_TRUE (editor.getUndoManager().canUndo());
}

// Parameters named on the layout itself get bindings without a visible control, so the editor
// hears of changes the page does not show. A change of block must replace those bindings and empty
// the undo history.
TEST (ParameterEditorSetEffect, ANewBlockClearsUndoAndWatchesTheLayoutsOwnParameters)
{
    EditorFixture f;
    // The list mixes semicolon, comma and blanks as separators. Its three names resolve to 10, 12
    // and 2002, the ids looked for below.
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE"))),
                              "parameters=\"DISTORT_TYPE; DISTORT_BASS, BLOCK_CHANNEL\""));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    editor.getUndoManager().perform (new NoteAction());
    ASSERT_TRUE (editor.getUndoManager().canUndo());

    editor.setEffect (amp2, false);
    EXPECT_FALSE (editor.getUndoManager().canUndo()) << "undo never crosses blocks";
    EXPECT_EQ (editor.getBlockId(), amp2);
    EXPECT_EQ (editor.getEffectType(), ampType);
    EXPECT_EQ (editor.getTypeParamId(), ampTypeParameter);

    // A key packs the block into the bits above 16 and the parameter into the low 16, so the same
    // parameter of two amps gives two different keys.
    const auto keys = editor.getWatchedKeys();
    for (int parameter : {10, 12, 2002})
    {
        EXPECT_TRUE (keys.contains ((amp2 << 16) | parameter)) << parameter;
        auto* binding = editor.findControl (amp2, static_cast<juce::uint16> (parameter));
        ASSERT_NE (binding, nullptr) << parameter;
        EXPECT_EQ (dynamic_cast<juce::Component*> (binding)->getParentComponent(), nullptr) << "never shown";
        // Having no parent does not cut the binding off from the editor: its events arrive like
        // those of a shown control.
        binding->notify (ORBEvent::valueChanged, true, 0);
        EXPECT_EQ (editor.events.getLast(), binding) << "the editor hears it";
    }
    EXPECT_EQ (editor.getWatchedBindings().size(), 3) << "one binding per key";
    EXPECT_FALSE (keys.contains ((amp1 << 16) | 10)) << "the old block's bindings went";
}

// The editor only borrows the page from the layout manager. Clearing the block must drop the
// pointers without deleting what they point to, or the second setEffect() would work on freed
// memory.
TEST (ParameterEditorSetEffect, LayoutItemsAreOnlyForgotten)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    auto* page = editor.getPage();
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (editor.getBuiltPage(), page);

    editor.setEffect (0, false);
    EXPECT_EQ (editor.getVariant(), nullptr);
    EXPECT_EQ (editor.getPage(), nullptr);
    EXPECT_EQ (editor.getBuiltPage(), nullptr);
    EXPECT_TRUE (editor.getControls().isEmpty());

    // The layout manager still owns a whole page: the editor built it again.
    editor.setEffect (amp1, false);
    // The same address and still a single row: the page was neither loaded anew nor emptied or
    // extended by the first build.
    EXPECT_EQ (editor.getPage(), page);
    EXPECT_EQ (page->parameterRows.size(), 1u);
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{11}));
}

// Shows a page picked by name instead of by block. Two pages with different knobs make it visible
// which one was built.
TEST (ParameterEditorSetEffect, ShowLayoutPageFillsTheFixedBlocksNamedPage)
{
    EditorFixture f;
    f.loadLayouts (ampLayout ("<EffectVariant name=\"Default\"><Page name=\"Main\" layout=\"LAYOUT_MIXER2\">" +
                              parameterRow (knob ("DISTORT_DRIVE")) +
                              "</Page><Page name=\"Other\" layout=\"LAYOUT_MIXER2\">" +
                              parameterRow (knob ("DISTORT_BASS") + knob ("DISTORT_MID")) + "</Page></EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    // Gives the history something to lose, so that the canUndo() check below has a meaning.
    editor.getUndoManager().perform (new NoteAction());

    editor.showLayoutPage ("", "Other");
    EXPECT_EQ (f.controlParameters(), (std::vector<int>{12, 13}));
    EXPECT_EQ (editor.getPage()->name, "Other");
    // A page shown by name is the current page but is not recorded as the built one, and it has no
    // type parameter either, hence the -1. Code that reads these getters must expect a page
    // without them.
    EXPECT_EQ (editor.getBuiltPage(), nullptr);
    EXPECT_EQ (editor.getTypeParamId(), -1);
    EXPECT_FALSE (editor.getUndoManager().canUndo());

    // An unknown page name clears what was shown; it does not fall back to the earlier page.
    editor.showLayoutPage ("Default", "Nope");
    EXPECT_EQ (editor.getPage(), nullptr);
    EXPECT_TRUE (editor.getControls().isEmpty());
}

// The second knob belongs to another block through its effectName, so opening amp1 must ask for
// the values of cab1 too. Otherwise that knob would have nothing to show.
TEST (ParameterEditorRequests, SetEffectAsksForTheValuesOfEveryBlockThePageNames)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (
        parameterRow (knob ("DISTORT_DRIVE") + control ("knob", "CABINET_BANK1", "effectName=\"ID_CAB1\"")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, true);

    std::vector<int> updated;
    for (const auto& c : f.sentCommands())
    {
        EXPECT_EQ (c.action, DeviceAction::updateUi);
        EXPECT_EQ (c.parameterId, PseudoParameter::allValues);
        updated.push_back (c.effectId);
    }
    // Sorting leaves the order of the requests open; only the set of blocks counts, and a block
    // asked for twice would still show.
    std::sort (updated.begin(), updated.end());
    EXPECT_EQ (updated, (std::vector<int>{amp1, cab1}));

    // The same block again: the page values only, and only when asked to refresh.
    f.comm.link.sent.clear();
    // The sent list was cleared just above, so anything found from here on comes from the repeated
    // calls. Without refresh there is none; with refresh there is one for amp1 and none for cab1.
    editor.setEffect (amp1, false);
    EXPECT_TRUE (f.comm.link.sent.empty());
    editor.setEffect (amp1, true);
    ASSERT_EQ (f.sentCommands().size(), 1u);
    EXPECT_EQ (f.sentCommands()[0].effectId, amp1);
}

// No layout is loaded, so the requests for the modifier blocks come from the block id alone and
// not from controls on a page.
TEST (ParameterEditorRequests, TheControlBlockAlsoAsksForItsModifierBlocks)
{
    EditorFixture f;
    auto& editor = f.makeEditor();
    editor.setEffect (ID_CONTROL, true);

    std::vector<int> blocks;
    // Other commands may be sent along; only requests for all values of a block are gathered.
    for (const auto& c : f.sentCommands())
        if (c.action == DeviceAction::updateUi && c.parameterId == PseudoParameter::allValues)
            blocks.push_back (c.effectId);
    // The control block comes first, followed by blocks 3 to 18 in rising order, 17 requests in
    // all. The list is not sorted, so this order is part of the check.
    std::vector<int> expected{ID_CONTROL};
    for (int id = 3; id <= 18; ++id)
        expected.push_back (id);
    EXPECT_EQ (blocks, expected);
}

// A request that is still pending must not outlive the controls of its page. The order is only
// visible at the moment of deletion, so a listener on the control takes a note right then.
TEST (ParameterEditorRequests, PendingRequestsAreCancelledBeforeTheControlsGo)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, true);
    ASSERT_EQ (f.comm.link.numPosted(), 1u);

    // The control notes whether the request was cancelled by the time it is deleted.
    struct Watcher : juce::ComponentListener
    {
        QueueOnlyLink& link;
        bool cancelledFirst = false;
        bool deleted = false;
        explicit Watcher (QueueOnlyLink& l)
            : link (l)
        {
        }
        void componentBeingDeleted (juce::Component&) override
        {
            deleted = true;
            // Read inside the callback because after setEffect() returns the request would look
            // cancelled in either order. Index 0 is the request posted for amp1, the only one
            // before the block changes.
            cancelledFirst = link.at (0)->isCancelRequested();
        }
    } watcher (f.comm.link);
    f.controlFor (11)->addComponentListener (&watcher);

    // Changing the block deletes the amp1 knob, and the listener with it goes out of use while the
    // watcher is still alive.
    editor.setEffect (amp2, false);
    EXPECT_TRUE (watcher.deleted);
    EXPECT_TRUE (watcher.cancelledFirst);
}

// The callback can be reached by any broadcaster, so it has to look up the sender among its own
// controls and watched bindings before acting.
TEST (ParameterEditorEvents, OnlyBindingsTheEditorHoldsAreActedOn)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE"))), "parameters=\"DISTORT_TYPE\""));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    // Three senders to be ignored: a control the editor does not hold, a broadcaster that is no
    // control, and null. None may leave an event behind.
    PlainControl stranger;
    editor.changeListenerCallback (&stranger);
    juce::ChangeBroadcaster plain;
    editor.changeListenerCallback (&plain);
    editor.changeListenerCallback (nullptr);
    EXPECT_TRUE (editor.events.isEmpty());

    auto* drive = f.controlFor (11);
    drive->notify (ORBEvent::valueChanged, true, 3);
    auto* watched = editor.findControl (amp1, ampTypeParameter);
    ASSERT_NE (watched, nullptr);
    // The watched binding is not on the page, yet it counts as held just like the visible knob, so
    // both appear in order of arrival.
    editor.changeListenerCallback (watched);
    ASSERT_EQ (editor.events.size(), 2);
    EXPECT_EQ (editor.events[0], drive);
    EXPECT_EQ (editor.events[1], watched);
}

// One knob has a cached value and the other has none, which separates applying a value from merely
// building the control.
TEST (ParameterEditorRefresh, CachedValuesReachTheControlsAndFocusOrderFollowsCreation)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE") + knob ("DISTORT_BASS")))));
    f.cacheValue (amp1, 11, 7, "7.0");
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);

    auto* drive = f.controlFor (11);
    EXPECT_EQ (drive->editHold.currentValue, 7);
    // Exactly one reply: the build must not apply the cached value a second time.
    EXPECT_EQ (drive->editHold.replyCount, 1);
    EXPECT_EQ (drive->getValueText(), "7.0");
    EXPECT_EQ (f.controlFor (12)->editHold.replyCount, 0) << "nothing cached, nothing applied";

    // Numbering starts at 1 because JUCE treats a focus order of 0 as none set. Two controls take
    // 1 and 2, so the page buttons carry on from 3.
    EXPECT_EQ (drive->getExplicitFocusOrder(), 1);
    EXPECT_EQ (f.controlFor (12)->getExplicitFocusOrder(), 2);
    for (int i = 0; i < ParameterEditor::numPageButtons; ++i)
        EXPECT_EQ (editor.getPageButton (i).button->getExplicitFocusOrder(), 3 + i);
}

// Opens amp2 on a page that also names cab1, so the two lists can be told apart: the tracker holds
// amp1 as well, while collectBlockIds() gives only the blocks the page really uses.
TEST (ParameterEditorRefresh, ChangeTrackingFollowsThePagesBlocks)
{
    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (
        parameterRow (knob ("DISTORT_DRIVE") + control ("knob", "CABINET_BANK1", "effectName=\"ID_CAB1\"")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp2, false);

    auto& tracker = editor.getChangeCounters();
    juce::Array<int> ids;
    for (int i = 0; i < tracker.getNumRecords(); ++i)
        ids.add (tracker.getRecord (i)->id);
    ids.sort();
    EXPECT_EQ (ids, juce::Array<int> ({amp1, amp2, cab1})) << "the page's blocks and always the first amp and cab";

    juce::Array<juce::int16> blocks;
    editor.collectBlockIds (blocks);
    blocks.sort();
    EXPECT_EQ (blocks, juce::Array<juce::int16> ({static_cast<juce::int16> (amp2), static_cast<juce::int16> (cab1)}));
}

// Renders the editor to an image and counts red pixels in three states: no block, a page with a
// mixer column, and a page without one.
TEST (ParameterEditorPaint, TheMixerDividerIsDrawnOnlyOnABuiltPageWithAMixerColumn)
{
    EditorFixture f;
    f.loadLayouts (ampLayout ("<EffectVariant><Page name=\"Mixer\" layout=\"LAYOUT_MIXER2\" pageNum=\"0\">" +
                              parameterRow (knob ("DISTORT_DRIVE")) +
                              "</Page><Page name=\"Plain\" layout=\"LAYOUT_MIXER0\" pageNum=\"1\">" +
                              parameterRow (knob ("DISTORT_BASS")) + "</Page></EffectVariant>"));
    auto& editor = f.makeEditor();
    editor.setBounds (0, 0, 1200, 400);
    ParameterEditor::MixerDivider divider;
    // Given relative to the mixer column: x stays 0 here, and building the page adds the skin and
    // viewport offsets and mixerX.
    divider.bounds = {0, 20, 4, 300};
    divider.skinX = 5;
    // Opaque pure red, so the colour thresholds below pick out the divider; requiring little green
    // keeps white and other light pixels out.
    divider.fillColour = 0xffff0000;
    editor.setMixerDividerForTest (divider);

    // Calls paint() directly, which draws the editor's own surface without its child components,
    // so no control can add to the count.
    auto redPixels = [&]
    {
        const auto image = paintWith (1200, 400, [&] (juce::Graphics& g) { editor.paint (g); });
        return countPixels (image, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 50; });
    };
    EXPECT_EQ (redPixels(), 0) << "no block yet";

    editor.setEffect (amp1, false);
    ASSERT_TRUE (editor.isMixerDividerVisible());
    EXPECT_EQ (editor.getMixerDivider().bounds.getX(), 5 + 0 + 949) << "skin x + viewport x + mixerX";
    const auto image = paintWith (1200, 400, [&] (juce::Graphics& g) { editor.paint (g); });
    // 5 + 949 = 954 is the left edge, and 4 by 300 gives 1200 pixels. The rectangle must be full,
    // and the next check finds the same 1200 in the whole image, so there are no others.
    EXPECT_EQ (countPixels (image, {954, 20, 4, 300}, [] (juce::Colour c) { return c.getRed() > 200; }), 4 * 300);
    EXPECT_EQ (redPixels(), 4 * 300) << "nowhere else";

    ASSERT_TRUE (editor.selectPageByIndex (1));
    EXPECT_FALSE (editor.isMixerDividerVisible()) << "LAYOUT_MIXER0 has no mixer column";
    EXPECT_EQ (redPixels(), 0);
}

// A target that records what it is given stands in for the sender of the mode change. Each call
// adds one entry, so the number of calls and their contents can be checked separately.
TEST (ParameterEditorControlModes, AModeChangeHandsTheSenderThePagesControls)
{
    struct RecordingTarget : ControlModeTarget
    {
        void applyKnobTracking (juce::Array<ORBEffectParam*> controls) override { knob.add (controls); }
        void applyMouseScrolling (juce::Array<ORBEffectParam*> controls) override { wheel.add (controls); }
        juce::Array<juce::Array<ORBEffectParam*>> knob, wheel;
    };

    EditorFixture f;
    f.loadLayouts (ampLayout (mainPage (parameterRow (knob ("DISTORT_DRIVE") + knob ("DISTORT_BASS")))));
    auto& editor = f.makeEditor();
    editor.setEffect (amp1, false);
    // A copy, so the comparison does not depend on the editor's own list, which changes when the
    // block is cleared.
    const juce::Array<ORBEffectParam*> shown (editor.getControls().begin(), editor.getControls().size());
    ASSERT_EQ (shown.size(), 2);

    RecordingTarget dialog;
    ControlModeListener& listener = editor;
    listener.knobTrackingChanged (&dialog);
    listener.mouseScrollingChanged (&dialog);
    // A null sender is passed over; the sizes below stay at 1 for both kinds.
    listener.knobTrackingChanged (nullptr);
    ASSERT_EQ (dialog.knob.size(), 1);
    ASSERT_EQ (dialog.wheel.size(), 1);
    EXPECT_EQ (dialog.knob[0], shown);
    EXPECT_EQ (dialog.wheel[0], shown);

    editor.setEffect (0, false);
    listener.knobTrackingChanged (&dialog);
    EXPECT_TRUE (dialog.knob[1].isEmpty()) << "an empty editor hands over no controls";
}
