// Reading layout files: the header checks and their messages, then how effect types,
// variants, pages, rows, tables, images and boxes are built from small fixture files.

#include "LayoutTestSupport.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/skin/SkinFixtures.h"

namespace
{
// The checks run in a fixed order and the first that fails gives the message: name, then version,
// then the Device elements. A root named Other with version 2 and model 20 therefore reports the
// name. Devices are taken in document order, each with its model before its version: for 21 with
// version 3 followed by 22, the first device's version is reported although the second has the
// wrong model.
TEST (LayoutFileChecks, HeaderTable)
{
    struct Case
    {
        const char* file;
        const char* failure; // empty: passes
    };
    // The root's tag name is free, and a file without a Device passes. Numbers are read from their
    // leading digits, so 1.5, 01 and 1abc after a space all count as version 1. Tags ignore case,
    // so a lower-case device is still checked, while Version with a capital fails like a missing
    // attribute.
    const Case cases[] = {
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"/>", ""},
        {"<AnyRoot name=\"ZQ3-Edit\" version=\"1\" revision=\"7\"/>", ""},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1.5\"/>", ""},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"01\"/>", ""},
        {"<CONFIG name=\"ZQ3-Edit\" version=\" 1abc\"/>", ""},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"0\" "
         "minorVersion=\"9\"/></CONFIG>",
         ""},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21x\" majorVersion=\"0abc\"/></CONFIG>", ""},
        {"<CONFIG name=\"zq3-edit\" version=\"1\"/>", "Invalid application name."},
        {"<CONFIG version=\"1\"/>", "Invalid application name."},
        {"<CONFIG name=\"Other\" version=\"2\"><Device model=\"20\"/></CONFIG>", "Invalid application name."},
        {"<CONFIG name=\"ZQ3-Edit\"/>", "Invalid application version."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"\"/>", "Invalid application version."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"2\"/>", "Invalid application version."},
        {"<CONFIG name=\"ZQ3-Edit\" Version=\"1\"/>", "Invalid application version."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"20\" majorVersion=\"0\"/></CONFIG>",
         "Invalid firmware model."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device/></CONFIG>", "Invalid firmware model."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><device model=\"3\"/></CONFIG>", "Invalid firmware model."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"1\"/></CONFIG>",
         "Invalid firmware version."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"64\"/></CONFIG>",
         "Invalid firmware version."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"0\"/>"
         "<Device model=\"22\" majorVersion=\"5\"/></CONFIG>",
         "Invalid firmware model."},
        {"<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"3\"/>"
         "<Device model=\"22\"/></CONFIG>",
         "Invalid firmware version."},
    };
    for (const auto& c : cases)
    {
        const auto root = parseFixture (c.file);
        // Ends the whole test and not just this row, because the next line dereferences root.
        ASSERT_NE (root, nullptr);
        // The check hands back the message itself, and an empty one means the file passed.
        EXPECT_EQ (EffectLayoutManager::checkLayoutFile (*root), c.failure) << c.file;
    }
}

// A header failure from the table, now met through loadLayoutFile, which turns the returned text
// into a warning and gives null in place of a document.
TEST (LayoutFileChecks, AFailedCheckWarnsTheUserAndGivesNoDocument)
{
    // Nothing passes the fake to the loader, yet it records the loader's message, so it has to
    // exist before the load starts.
    ScriptedUiServices ui;
    const auto file = SkinFixtures::textBytes (
        "<CONFIG name=\"ZQ3-Edit\" version=\"1\"><Device model=\"21\" majorVersion=\"1\"/></CONFIG>");
    EXPECT_EQ (EffectLayoutManager::loadLayoutFile (file), nullptr);

    // Fatal, since the element read below exists only if a message was recorded.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    const auto& call = ui.getCalls()[0];
    EXPECT_EQ (call.kind, "messageAsync");
    EXPECT_EQ (call.icon, UiServices::Icon::warning);
    EXPECT_EQ (call.title, "ZQ3-Edit");
    // A fixed first line is followed by the exact message of checkLayoutFile, so rewording a check
    // message affects this test as well as HeaderTable.
    EXPECT_EQ (call.text, "There was an error while trying to load the effect layouts:\nInvalid firmware version.");
}

// A parse failure and a failed header check both give null. The recorded calls tell them apart:
// the header check warns and a parse failure does not.
TEST (LayoutFileChecks, UnparsableFilesGiveNoDocumentSilently)
{
    ScriptedUiServices ui;
    // The third text has a valid name and version and lacks just its closing tag, so its null
    // comes from parsing and not from the header check.
    for (const char* text : {"", "not xml", "<CONFIG name=\"ZQ3-Edit\" version=\"1\">", "<a><b></a>"})
        EXPECT_EQ (EffectLayoutManager::loadLayoutFile (SkinFixtures::textBytes (text)), nullptr) << text;
    EXPECT_TRUE (ui.getCalls().empty());

    // The counterpart to the loop: a readable file gives a document, also without a message, so
    // the nulls above are not the loader's answer to everything.
    const auto good = EffectLayoutManager::loadLayoutFile (SkinFixtures::textBytes (layoutFile ({})));
    EXPECT_NE (good, nullptr);
    EXPECT_TRUE (ui.getCalls().empty());
}

/** A manager that has read the given fixture file. */
struct ReadLayouts
{
    // Goes straight to parseEffectLayouts, without the header check that loadLayoutFile makes.
    // Text that does not parse leaves the manager empty and reports nothing here; it shows up
    // later as a missing layout.
    explicit ReadLayouts (const juce::String& text)
    {
        if (const auto root = parseFixture (text))
            manager.parseEffectLayouts (*root);
    }

    // Finds a page in the type's first variant; the defaults give page 0 of type 10, which is Amp.
    // A missing layout, variant or page is recorded as a failure and answered with the fallback,
    // so the caller can go on reading fields. EXPECT is needed because ASSERT returns without a
    // value and does not compile in a function that returns one.
    EffectPage& page (int effectType = 10, int pageIndex = 0)
    {
        auto* layout = manager.findEffectLayout (effectType);
        EXPECT_NE (layout, nullptr);
        // An index out of range gives null from getPage, so a page that was not read ends in the
        // fallback as well.
        auto* p =
            layout != nullptr && layout->getVariantCount() > 0 ? layout->getVariant (0)->getPage (pageIndex) : nullptr;
        EXPECT_NE (p, nullptr);
        return p != nullptr ? *p : fallback;
    }

    TestLayoutManager manager;
    // A member and not a local, so the reference returned by page() stays valid as long as this
    // object lives.
    EffectPage fallback;
};

// The text in more is pasted in as raw attributes, such as col="5", so it has to be well-formed
// XML. Bad quoting there would make the whole fixture unparsable, not just this control.
juce::String knob (const juce::String& parameter, const juce::String& more = {})
{
    return "<EditorControl type=\"knob\" parameterName=\"" + parameter + "\" " + more + "/>";
}

// Two layouts come out of five elements: NoSuchType is unknown, the second Amp adds to the first,
// and Reverb writes Name with a capital and so has no name to look up.
TEST (LayoutFileReader, UnknownEffectTypesAreSkippedAndRepeatedOnesMerge)
{
    ReadLayouts read (layoutFile (
        "<EditorControls name=\"NoSuchType\"><EffectVariants><EffectVariant "
        "name=\"X\"/></EffectVariants></EditorControls>"
        "<EditorControls name=\"Amp\" parameters=\"DISTORT_TYPE; BLOCK_CHANNEL NOPE,DISTORT_TYPE\">"
        "  <EffectVariants><EffectVariant name=\"Clean\" value=\"1, 2,,2\"/><EffectVariant "
        "name=\"Lead\"/></EffectVariants>"
        "  <EffectVariants><EffectVariant name=\"Crunch\"/></EffectVariants>"
        "</EditorControls>"
        "<EditorControls name=\"Amp\"><EffectVariants>"
        "  <EffectVariant name=\"LEAD\"/><EffectVariant/><EffectVariant name=\"Solo\"/>"
        "</EffectVariants></EditorControls>"
        "<editorcontrols name=\"Cab\"><effectvariants><effectvariant name=\"Only\"/></effectvariants></editorcontrols>"
        "<EditorControls Name=\"Reverb\"/>"));

    auto& m = read.manager;
    ASSERT_EQ (m.getEffectLayoutCount(), 2);
    const auto* amp = m.findEffectLayout (10);
    ASSERT_NE (amp, nullptr);
    EXPECT_EQ (amp->name, "Amp");

    juce::StringArray names;
    for (int i = 0; i < amp->getVariantCount(); ++i)
        names.add (amp->getVariant (i)->name);
    // Both EffectVariants containers of the first Amp are read, then Solo arrives from the second
    // Amp. LEAD is refused because names compare without case, and the unnamed variant because an
    // empty name matches the first variant already held.
    EXPECT_EQ (names, juce::StringArray ({"Clean", "Lead", "Crunch", "Solo"}));
    // From "1, 2,,2" the empty part adds nothing and the second 2 is dropped.
    EXPECT_EQ (amp->getVariant (0)->values, (std::vector<int>{1, 2}));
    // Commas, semicolons and spaces all separate names. NOPE does not resolve and is left out,
    // while the repeated DISTORT_TYPE is kept, unlike a repeated variant value.
    EXPECT_EQ (amp->parameters, (std::vector<juce::int16>{10, 2002, 10}));

    EXPECT_NE (m.findEffectLayout (11), nullptr) << "element names ignore case";
    EXPECT_EQ (m.findEffectLayout (12), nullptr) << "attribute names do not";
}

// Types 42, 43 and 45 all answer to the name Input. The element makes one layout, recorded under
// 42, and the other two numbers lead to that same object, so the count stays at one layout per
// element.
TEST (LayoutFileReader, TypesSharingANameShareTheLayoutOfTheFirst)
{
    ReadLayouts read (layoutFile ("<EditorControls name=\"Input\"/><EditorControls name=\"Input1/Instr\"/>"));
    auto& m = read.manager;
    ASSERT_EQ (m.getEffectLayoutCount(), 2);
    const auto* input = m.findEffectLayout (42);
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->effectType, 42);
    // Compares pointers: an equal copy made for type 43 would not pass.
    EXPECT_EQ (m.findEffectLayout (43), input);
    EXPECT_EQ (m.findEffectLayout (45), input);
    EXPECT_EQ (m.findEffectLayout (41)->name, "Input1/Instr");
    EXPECT_EQ (m.findEffectLayout (46), nullptr);
    EXPECT_EQ (m.findEffectLayout (999), nullptr);
}

// Four pages in one variant, each aimed at different attributes. Page D has an unknown layout,
// which shows the order of reading: page number and controlling parameter come before the layout,
// while the gate, graph index, library flag and child elements come after it and keep their
// defaults.
TEST (LayoutFileReader, PagesTakeTheirNumberAttributesAndGates)
{
    ReadLayouts read (layoutFile (
        "<EditorControls name=\"Amp\"><EffectVariants><EffectVariant version_gtet=\"1,02\" version_lt=\"11.3\">"
        "<Page name=\"A\" layout=\"LAYOUT_MIXER2\" pageNum=\"7\" typeContains=\"Plexi\" graphIndex=\"300\""
        "      show_block_library=\"no\" version_gtet=\"2,5\" parameterName=\"DISTORT_TYPE\" value=\"3 1,3  2\"/>"
        "<Page name=\"B\" layout=\"LAYOUT_MIXER2\" show_block_library=\"Yes\" parameterName=\"NOPE\" value=\"4\"/>"
        "<Page name=\"C\" layout=\"LAYOUT_MIXER2\" show_block_library=\"\" value=\"65537,1\"/>"
        "<Page name=\"D\" layout=\"NO_SUCH_LAYOUT\" pageNum=\"-4\" graphIndex=\"5\" show_block_library=\"0\""
        "      version_gtet=\"9,0\" parameterName=\"DISTORT_TYPE\" value=\"8\">"
        "  <Image image=\"x.png\"/><Field/>" +
        knob ("DISTORT_DRIVE") + "<Parameters><Row>" + knob ("DISTORT_BASS") +
        "</Row></Parameters></Page>"
        "</EffectVariant></EffectVariants></EditorControls>"));

    const auto* variant = read.manager.findEffectLayout (10)->getVariant (0);
    // Both gates are present, one bit each.
    EXPECT_EQ (variant->flags, 3);
    EXPECT_EQ (std::make_pair (variant->gtetMajor, variant->gtetMinor), std::make_pair (1, 2));
    // A comma parts major from minor. In "11.3" there is none, so the major is 11 and the minor
    // stays 0, whereas "1,02" gives 1 and 2.
    EXPECT_EQ (std::make_pair (variant->ltMajor, variant->ltMinor), std::make_pair (11, 0));

    const auto& a = read.page (10, 0);
    EXPECT_EQ (a.pageNum, 7);
    EXPECT_EQ (a.layoutType, 3);
    EXPECT_EQ (a.typeContains, "Plexi");
    // 300 - 256 = 44.
    EXPECT_EQ (a.graphIndex, 44) << "300 kept in 8 bits";
    EXPECT_FALSE (a.showBlockLibrary);
    EXPECT_EQ (a.flags, VersionControl::hasMinimumVersion);
    EXPECT_EQ (a.parameterId, 10);
    // In "3 1,3  2" the second 3 is dropped, the order of first appearance is kept, and the double
    // space adds no value.
    EXPECT_EQ (a.values, (std::vector<juce::int16>{3, 1, 2}));

    const auto& b = read.page (10, 1);
    EXPECT_EQ (b.pageNum, 1) << "position among the variant's pages";
    EXPECT_TRUE (b.showBlockLibrary);
    // The name does not resolve, but the values are stored all the same. With -1 as its parameter
    // the page matches no controlling value.
    EXPECT_EQ (b.parameterId, -1);
    EXPECT_EQ (b.values, (std::vector<juce::int16>{4}));

    const auto& c = read.page (10, 2);
    EXPECT_EQ (c.pageNum, 2);
    EXPECT_TRUE (c.showBlockLibrary) << "an empty attribute leaves the default";
    // 65537 is 65536 + 1 and becomes 1 in 16 bits, so the 1 that follows is already held.
    // Comparing before narrowing would store 1 twice.
    EXPECT_EQ (c.values, (std::vector<juce::int16>{1})) << "values are distinct as stored";

    const auto& d = read.page (10, 3);
    EXPECT_EQ (d.pageNum, -4);
    EXPECT_EQ (d.layoutType, 0);
    EXPECT_EQ (d.flags, 0) << "an unknown layout ends the page before its gates";
    EXPECT_EQ (d.graphIndex, 0);
    EXPECT_TRUE (d.showBlockLibrary);
    EXPECT_EQ (d.parameterId, 10) << "what comes before the layout is kept";
    EXPECT_EQ (d.values, (std::vector<juce::int16>{8}));
    EXPECT_TRUE (d.images.empty() && d.fields.empty() && d.controls.empty() && d.parameterRows.empty());
}

// Columns come from a counter that starts at 0 in each Row, and a horizontal offset passes to the
// following controls of that row until another is given. All rows land in one flat list, so row
// and col are what tell the controls apart.
TEST (LayoutFileReader, RowsNumberColumnsAndCarryHorizontalOffsets)
{
    ReadLayouts read (layoutFile (onePage (
        "Amp", "layout=\"LAYOUT_MIXER2\"",
        "<Parameters>"
        "<Row>" +
            knob ("DISTORT_TYPE") + knob ("DISTORT_DRIVE", "positionExact=\"5,6\"") + knob ("DISTORT_BASS") +
            "</Row>"
            "<Row>" +
            knob ("DISTORT_TYPE", "offsetX=\"10\"") + knob ("DISTORT_DRIVE", "col=\"5\"") + knob ("DISTORT_BASS") +
            knob ("NOPE") + knob ("DISTORT_MID", "offsetX=\"0\"") + knob ("DISTORT_TREBLE", "row=\"9\"") + "</Row>" +
            "</Parameters>"
            "<Parameters><Row>" +
            knob ("DISTORT_TYPE") + "</Row></Parameters>")));

    const auto& rows = read.page().parameterRows;
    struct Expected
    {
        int row, col;
        bool hasOffset;
        int offset;
    };
    // In the second row the control with col 5 leaves the counter at 1, so DISTORT_BASS gets
    // column 1. NOPE does not resolve and uses up no column, which puts DISTORT_MID at 2 and
    // DISTORT_TREBLE at 3. An explicit offset of 0 still sets hasOffsetX on its own control, but
    // the next one has none.
    const Expected expected[] = {
        {0, 0, false, 0}, {0, 1, false, 0}, {0, 2, false, 0}, // an exact position counts as a column
        {1, 0, true, 10}, {1, 5, true, 10}, {1, 1, true, 10}, // a given col does not use the counter
        {1, 2, true, 0},  {9, 3, false, 0},                   // offset 0 stops the carry
        {0, 0, false, 0},                                     // rows count within each Parameters
    };
    ASSERT_EQ (rows.size(), std::size (expected)) << "the unresolved control is left out";
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i]->row, expected[i].row) << i;
        EXPECT_EQ (rows[i]->col, expected[i].col) << i;
        EXPECT_EQ (rows[i]->hasOffsetX, expected[i].hasOffset) << i;
        EXPECT_EQ (rows[i]->offsetX, expected[i].offset) << i;
    }
}

// Each control sits at the table's x, and at the table's y plus its row times vSpacing, plus its
// own offsets. Tables under Parameters and under Mixer go into the same list of the page, in
// document order.
TEST (LayoutFileReader, TablesStackTheirControlsFromTheirPosition)
{
    ReadLayouts read (layoutFile (onePage (
        "Amp", "layout=\"LAYOUT_MIXER2\"",
        "<Parameters><Table position=\"20,30\" vSpacing=\"40\" parameterName=\"DISTORT_TYPE\" value=\"1,2 2\">" +
            knob ("DISTORT_TYPE") + knob ("DISTORT_DRIVE", "col=\"3\"") + knob ("DISTORT_BASS", "row=\"5\"") +
            knob ("DISTORT_MID", "offsetX=\"4\" offsetY=\"-3\"") +
            knob ("DISTORT_TREBLE", "positionExact=\"1,2\" row=\"7\"") + knob ("NOPE") +
            "</Table></Parameters>"
            "<Mixer><Table effectName=\"ID_CAB1\" parameterName=\"CABINET_BANK1\">" +
            knob ("CABINET_TYPE1") + knob ("DISTORT_TYPE") + "</Table></Mixer>")));

    const auto& page = read.page();
    ASSERT_EQ (page.tables.size(), 2u);
    const auto& table = *page.tables[0];
    EXPECT_EQ (table.parameterId, 10);
    EXPECT_EQ (table.blockId, 0);
    EXPECT_EQ (table.values, (std::vector<juce::int16>{1, 2}));

    struct Expected
    {
        int x, y, row, col;
    };
    // Row 1 gives y = 30 + 1 * 40 = 70 and row 5 gives 30 + 5 * 40 = 230. The given row 5 does not
    // move the counter, so DISTORT_MID is row 2: x = 20 + 4 = 24 and y = 30 + 80 - 3 = 107. The
    // col="3" is ignored in a table. An exact position replaces the computed one and leaves col at
    // -1, while its row is still stored.
    const Expected expected[] = {
        {20, 30, 0, 0}, {20, 70, 1, 0}, {20, 230, 5, 0}, {24, 107, 2, 0}, {1, 2, 7, -1},
    };
    ASSERT_EQ (table.controls.size(), std::size (expected));
    for (size_t i = 0; i < table.controls.size(); ++i)
    {
        const auto& c = *table.controls[i];
        EXPECT_TRUE (c.hasPosition) << i;
        EXPECT_EQ (c.x, expected[i].x) << i;
        EXPECT_EQ (c.y, expected[i].y) << i;
        EXPECT_EQ (c.row, expected[i].row) << i;
        EXPECT_EQ (c.col, expected[i].col) << i;
    }

    const auto& cab = *page.tables[1];
    EXPECT_EQ (cab.blockId, 62);
    // Parameter numbers belong to an effect type: 10 is DISTORT_TYPE in Amp and CABINET_BANK1
    // here, so the number means little without blockId.
    EXPECT_EQ (cab.parameterId, 10) << "resolved in the cabinet's type";
    ASSERT_EQ (cab.controls.size(), 1u) << "amp names do not resolve in the cabinet's table";
    EXPECT_EQ (cab.controls[0]->parameterId, 12);
}

// Position, spacing, row and offset are all pushed to their limits at once. The sums do not fit in
// an int, where overflow is undefined, so the result has to be limited to the int range and must
// not wrap round.
TEST (LayoutFileReader, HostileTableNumbersAreHeldInRange)
{
    ReadLayouts read (layoutFile (
        onePage ("Amp", "layout=\"LAYOUT_MIXER2\"",
                 "<Parameters><Table position=\"2147483647,2147483647\" vSpacing=\"99999999999\">" +
                     knob ("DISTORT_TYPE", "row=\"2147483647\" offsetX=\"2147483647\" offsetY=\"2147483647\"") +
                     knob ("DISTORT_DRIVE", "row=\"-2147483648\"") + "</Table></Parameters>")));

    // With at(), a missing table throws and is reported as a failure, where an index past the end
    // would be undefined.
    const auto& controls = read.page().tables.at (0)->controls;
    ASSERT_EQ (controls.size(), 2u);
    EXPECT_EQ (controls[0]->x, std::numeric_limits<int>::max());
    EXPECT_EQ (controls[0]->y, std::numeric_limits<int>::max());
    // Any spacing of 2 or more is enough to get here: 2147483647 - 2 * 2147483648 = -2147483649,
    // one below the smallest int.
    EXPECT_EQ (controls[1]->y, std::numeric_limits<int>::min());
}

// Controls are placed at every level of the file to show which places count. Those directly in
// EditorControls, Parameters or Mixer are dropped; those directly in a variant or a page are kept
// in that object's own controls list.
TEST (LayoutFileReader, ControlsOutsideRowsAndLaterMixersAreIgnored)
{
    ReadLayouts read (layoutFile (
        "<EditorControls name=\"Amp\">" + knob ("DISTORT_TYPE") + "<EffectVariants><EffectVariant>" +
        knob ("DISTORT_BASS", "offsetX=\"3\"") + knob ("DISTORT_MID") + "<Page layout=\"LAYOUT_MIXER2\">" +
        knob ("DISTORT_TREBLE") + "<Parameters>" + knob ("DISTORT_TYPE") +
        "</Parameters>"
        "<Mixer>" +
        knob ("BLOCK_LEVEL") + "<Row>" + knob ("BLOCK_LEVEL") + knob ("BLOCK_PAN") + "</Row><Row>" +
        knob ("BLOCK_MIX") +
        "</Row></Mixer>"
        "<Mixer><Row>" +
        knob ("BLOCK_BYPASS") + "</Row></Mixer>" + "</Page></EffectVariant></EffectVariants></EditorControls>"));

    const auto* variant = read.manager.findEffectLayout (10)->getVariant (0);
    ASSERT_EQ (variant->controls.size(), 2u);
    EXPECT_EQ (variant->controls[1]->col, 1);
    // The offset of 3 was given on DISTORT_BASS and carried to DISTORT_MID, as within a Row.
    EXPECT_EQ (variant->controls[1]->offsetX, 3) << "the variant's own controls form row 0";

    const auto& page = read.page();
    ASSERT_EQ (page.controls.size(), 1u);
    EXPECT_EQ (page.controls[0]->parameterId, 14);
    EXPECT_TRUE (page.parameterRows.empty());
    // Two controls from the first Row and one from the second. The loose BLOCK_LEVEL would make it
    // four, and reading the second Mixer would add another. Repeated Parameters elements, in
    // contrast, are all read.
    ASSERT_EQ (page.mixerRows.size(), 3u);
    EXPECT_EQ (page.mixerRows[1]->parameterId, 2);
    EXPECT_EQ (page.mixerRows[2]->row, 1);
}

// An effectName on the page switches the type in which names are looked up, for the page's own
// parameter, its rows and its images alike. ID_CAB1 is block 62, so cabinet names resolve although
// the page lies inside the Amp layout.
TEST (LayoutFileReader, PagesOfAnotherBlockResolveInThatBlocksType)
{
    ReadLayouts read (layoutFile (
        onePage ("Amp", "layout=\"LAYOUT_AMP_CAB\" effectName=\"ID_CAB1\" parameterName=\"CABINET_TYPE1\"",
                 "<Parameters><Row>" + knob ("CABINET_BANK1") + knob ("DISTORT_TYPE") +
                     "</Row></Parameters>"
                     "<Image image=\"cab.png\" controllingParamName=\"CABINET_BANK1\" controllingParamValue=\"1\"/>")));

    const auto& page = read.page();
    EXPECT_EQ (page.blockId, 62);
    EXPECT_EQ (page.layoutType, 11);
    EXPECT_EQ (page.parameterId, 12);
    // One control and not two: DISTORT_TYPE is an Amp name and has no meaning in the cabinet's
    // type.
    ASSERT_EQ (page.parameterRows.size(), 1u);
    EXPECT_EQ (page.parameterRows[0]->parameterId, 10);
    ASSERT_EQ (page.images.size(), 1u);
    EXPECT_TRUE (page.images[0]->hasControllingParameter);
    EXPECT_EQ (page.images[0]->controllingParameterId, 10);
}

// Placement is x, y, width and height, split at commas, spaces or semicolons, so "1.5,2 3;4" gives
// a height of 4.
TEST (LayoutFileReader, ImagesAndFields)
{
    ReadLayouts read (layoutFile (
        onePage ("Amp", "layout=\"LAYOUT_MIXER2\"",
                 "<Image image=\"bg/amp.png\" placement=\"1.5,2 3;4\" controllingParamName=\"DISTORT_TYPE\""
                 "       controllingParamValue=\"1,,3\" controllingParamStrValue=\"a,,b\"/>"
                 "<Image image=\"x.png\" controllingParamName=\"NOPE\" controllingParamValue=\"1\"/>"
                 "<Field placement=\"10,20,30,40\" strokeColor=\"#FF00ff80\" strokeWidth=\"1.5\" radius=\"4\""
                 "       controllingParamName=\"BLOCK_BYPASS\" controllingParamStrValue=\"On\"/>"
                 "<Field strokeWidth=\"wide\"/>")));

    const auto& page = read.page();
    ASSERT_EQ (page.images.size(), 2u);
    const auto& image = *page.images[0];
    EXPECT_EQ (image.image, "bg/amp.png");
    EXPECT_FLOAT_EQ (image.placement.x, 1.5f);
    EXPECT_FLOAT_EQ (image.placement.height, 4.0f);
    EXPECT_TRUE (image.hasControllingParameter);
    EXPECT_EQ (image.controllingParameterId, 10);
    // An empty part counts as 0 here, and as an empty string in the list below, so both lists keep
    // an entry for each position. Variant values differ: there an empty part is skipped.
    EXPECT_EQ (image.controllingValues, (std::vector<juce::int16>{1, 0, 3}));
    EXPECT_EQ (image.controllingStrings, (std::vector<juce::String>{"a", "", "b"}));

    const auto& unresolved = *page.images[1];
    EXPECT_FALSE (unresolved.hasControllingParameter);
    EXPECT_EQ (unresolved.controllingParameterId, -1);
    // Without a resolved parameter the values are not stored, unlike on a page, which keeps them.
    EXPECT_TRUE (unresolved.controllingValues.empty());

    ASSERT_EQ (page.fields.size(), 2u);
    const auto& field = *page.fields[0];
    EXPECT_FLOAT_EQ (field.placement.width, 30.0f);
    // Hex digits are taken in either case, with alpha first.
    EXPECT_EQ (field.strokeColour, 0xFF00FF80u);
    EXPECT_FLOAT_EQ (field.strokeWidth, 1.5f);
    EXPECT_FLOAT_EQ (field.radius, 4.0f);
    EXPECT_EQ (field.controllingParameterId, 3);
    EXPECT_TRUE (field.controllingValues.empty());
    EXPECT_EQ (field.controllingStrings, (std::vector<juce::String>{"On"}));
    // Text that is no number reads as 0.
    EXPECT_FLOAT_EQ (page.fields[1]->strokeWidth, 0.0f);
}

// The id names an effect type and the name is looked up in that type, which is why BLOCK_LEVEL is
// stored for Cab as the pair 11 and 0. A repeated entry does no harm.
TEST (LayoutFileReader, ModifierAssignmentsComeFromTheFirstContainer)
{
    ReadLayouts read (layoutFile ({}, "<ModifierAssignment>"
                                      "<EffectParameter id=\"Amp\" name=\"DISTORT_DRIVE\"/>"
                                      "<EffectParameter id=\"Amp\" name=\"DISTORT_DRIVE\"/>"
                                      "<EffectParameter id=\"Cab\" name=\"BLOCK_LEVEL\"/>"
                                      "<EffectParameter id=\"Amp\" name=\"NOPE\"/>"
                                      "<EffectParameter id=\"Nope\" name=\"BLOCK_LEVEL\"/>"
                                      "</ModifierAssignment>"
                                      "<ModifierAssignment><EffectParameter id=\"Amp\" name=\"DISTORT_BASS\"/>"
                                      "</ModifierAssignment>"));
    auto& m = read.manager;
    EXPECT_TRUE (m.isModifierAssigned (10, 11));
    EXPECT_TRUE (m.isModifierAssigned (11, 0));
    // DISTORT_BASS is listed in the second container, which is not read.
    EXPECT_FALSE (m.isModifierAssigned (10, 12));
    // An unresolved name must be dropped; stored as -1 it would make this pair look assigned.
    EXPECT_FALSE (m.isModifierAssigned (10, -1));
}

// Blocks 58 to 61 all lead to the Amp layout, and 62 to the cabinet's, which this file does not
// define. The arguments of findVariant are block, value, major and minor version.
TEST (LayoutFileReader, VariantLookUpsByBlock)
{
    ReadLayouts read (layoutFile ("<EditorControls name=\"Amp\"><EffectVariants>"
                                  "<EffectVariant name=\"Old\" value=\"1\" version_lt=\"2,0\"/>"
                                  "<EffectVariant name=\"New\" value=\"1\"/>"
                                  "<EffectVariant name=\"Rest\"/>"
                                  "</EffectVariants></EditorControls>"));
    auto& m = read.manager;
    EXPECT_EQ (m.findVariant (58, 1, 1, 0)->name, "Old");
    // Old and New both list 1, but Old is limited to versions below 2.0, so at 2.0 the choice
    // passes to New.
    EXPECT_EQ (m.findVariant (59, 1, 2, 0)->name, "New");
    // No variant lists 7, so the one without values is taken.
    EXPECT_EQ (m.findVariant (60, 7, 2, 0)->name, "Rest");
    EXPECT_EQ (m.findVariantAnyVersion (61, 1)->name, "Old");
    EXPECT_EQ (m.findVariantByName (58, "rest")->name, "Rest");
    // The fallback belongs to the manager: EffectLayout::findVariantByName gives null for an
    // unknown name.
    EXPECT_EQ (m.findVariantByName (58, "Missing")->name, "Old") << "falls back to the first";
    EXPECT_EQ (m.findVariant (62, 1, 1, 0), nullptr) << "no cabinet layout";
    EXPECT_EQ (m.findVariantByName (62, ""), nullptr);
}

// The caller's pointer is passed by reference and emptied only when the layout is accepted. The
// layoutType is the key, so it has to be set before the call.
TEST (LayoutFileReader, PageLayoutsAreHeldOncePerType)
{
    TestLayoutManager m;
    std::unique_ptr<PageLayout> first = std::make_unique<V3PageLayout>();
    first->layoutType = 3;
    // Marks the first layout, so the look-up below can show that the refused one did not replace
    // it.
    first->mixerX = 949;
    EXPECT_TRUE (m.addPageLayout (first));
    EXPECT_EQ (first, nullptr);

    std::unique_ptr<PageLayout> second = std::make_unique<V3PageLayout>();
    second->layoutType = 3;
    EXPECT_FALSE (m.addPageLayout (second));
    EXPECT_NE (second, nullptr) << "a refused layout stays with the caller";

    std::unique_ptr<PageLayout> none;
    EXPECT_FALSE (m.addPageLayout (none));
    EXPECT_EQ (m.getPageLayoutCount(), 1);
    EXPECT_EQ (m.getPageLayout (3)->mixerX, 949);
    EXPECT_EQ (m.getPageLayout (4), nullptr);

    m.clearPageLayouts();
    EXPECT_EQ (m.getPageLayout (3), nullptr);
}
} // namespace
