/*
 * Drives the result table the way the dialog and the user do: it is built from a skin element,
 * given pages of JSON results, then clicked, sorted, selected and disabled. The header child
 * defines the columns and the model child supplies row colours, font and cell text, and the header
 * has to come first. The table stores the code and row of its latest event at once and tells
 * listeners later through a change message. Tests therefore either read the stored event directly
 * or deliver the message first. The shipped skin is shared by the tests and supplies the font and
 * the real table elements.
 */
#include "sharing/DispatchUntil.h"
#include "sharing/VekChangeTableListBox.h"
#include "sharing/VekChangeTableListBoxModel.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** A table element with one column per {identifier, type}, header and model in the given order. */
std::unique_ptr<juce::XmlElement> tableElement (std::initializer_list<std::pair<const char*, const char*>> columns,
                                                bool modelFirst = false, bool withFont = true)
{
    auto table = std::make_unique<juce::XmlElement> ("Widget");
    table->setAttribute ("name", "tableListBoxPresets");

    auto header = std::make_unique<juce::XmlElement> ("Widget");
    header->setAttribute ("name", "tableHeader");
    header->setAttribute ("headerHeight", 21);
    // Columns get the same width and flags, so tests differ only in identifier and type. The type
    // decides how a cell is written and is matched exactly, which is why "String" is not "string".
    for (const auto& [identifier, type] : columns)
    {
        auto* column = header->createNewChildElement ("Column");
        column->setAttribute ("text", identifier);
        column->setAttribute ("width", 60);
        column->setAttribute ("minWidth", 30);
        column->setAttribute ("maxWidth", -1);
        column->setAttribute ("identifier", identifier);
        column->setAttribute ("identifierType", type);
        column->setAttribute ("columnProperties", 31);
    }

    auto model = std::make_unique<juce::XmlElement> ("Widget");
    model->setAttribute ("name", "tableModel");
    model->setAttribute ("rowColorEven", "FFE9EAEA");
    model->setAttribute ("rowColorOdd", "FFDBDEE3");
    model->setAttribute ("rowColorSelected", "FFa2c2f4");
    model->setAttribute ("fontColor", "FF181818");
    // Leaving out the entry name also makes the fontSize below ineffective: the font then has its
    // default height of 14.
    if (withFont)
        model->setAttribute ("font", "Fonts/Roboto-Regular.ttf");
    model->setAttribute ("fontSize", "16");

    // Children are read in document order, so this choice decides whether the model finds any
    // columns. The parent element takes ownership of both children, hence the release calls.
    if (modelFirst)
    {
        table->addChildElement (model.release());
        table->addChildElement (header.release());
    }
    else
    {
        table->addChildElement (header.release());
        table->addChildElement (model.release());
    }
    return table;
}

juce::var results (const juce::String& json) { return juce::JSON::parse (json); }

juce::var rowsOf (int count)
{
    // The number in each name is the row index, so a cell's text tells which result it came from.
    // A count of 0 still gives an array, an empty one, which differs from a void var.
    juce::Array<juce::var> rows;
    for (int i = 0; i < count; ++i)
    {
        // The object is reference counted; wrapping it in a var below takes it over, so it needs
        // no delete.
        auto* o = new juce::DynamicObject();
        o->setProperty ("id", 1000 + i);
        o->setProperty ("name", "Preset " + juce::String (i));
        rows.add (juce::var (o));
    }
    return juce::var (rows);
}

/** Counts the change callbacks the table's listener would get and keeps the code of each. */
struct EventListener : public juce::ChangeListener
{
    explicit EventListener (VekChangeTableListBox& t)
        : table (t)
    {
        table.addChangeListener (this);
    }
    // The listener has to go before the table it refers to, so declare it after the table in a
    // test.
    ~EventListener() override { table.removeChangeListener (this); }

    // The code is read on delivery, not when the event was posted. If several events came before
    // it, only the last one's code is recorded.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.add (table.getEventCode()); }

    // Sends a waiting change message synchronously, so no message loop has to run; with none
    // waiting, nothing is recorded.
    void deliver() { table.dispatchPendingMessages(); }

    VekChangeTableListBox& table;
    juce::Array<int> codes;
};

// All positions are left at the origin, since the row and column reach the model as separate
// arguments. The event serves for double-clicks as well.
juce::MouseEvent clickOn (juce::Component& c)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), {}, juce::Time(), 1, false);
}

const juce::XmlElement* shippedTable (const char* name)
{
    return SkinManager::findWidget (shippedEditorSkin().getSection ("VekChangeDlg"), name);
}
} // namespace

//==============================================================================
TEST (VekChangeTableListBox, RowsAreTheResultsButNeverFewerThanFifteen)
{
    const auto element = tableElement ({{"name", "string"}});
    VekChangeTableListBox table (element.get(), &shippedEditorSkin());
    auto* model = table.getResultsModel();
    ASSERT_NE (model, nullptr);

    struct Case
    {
        juce::var page;
        int results, rows;
    };
    // The row count is the larger of the result count and 15, so 3 results give 15 rows and 20
    // give 20. A page that is not an array counts as no results and still shows blank rows.
    const Case cases[] = {
        {rowsOf (0), 0, 15},
        {rowsOf (3), 3, 15},
        {rowsOf (15), 15, 15},
        {rowsOf (20), 20, 20},
        {juce::var ("not an array"), 0, 15},
        {juce::var(), 0, 15},
    };
    for (const auto& c : cases)
    {
        table.setResults (c.page, false);
        EXPECT_EQ (table.getNumResults(), c.results) << juce::JSON::toString (c.page, true);
        EXPECT_EQ (model->getNumRows(), c.rows) << juce::JSON::toString (c.page, true);
        EXPECT_EQ (table.getNumRows(), c.rows);
    }

    table.setResults (rowsOf (3), false);
    // Index 2 is the last real result; rows 3 to 14 only fill the table up and must stay blank.
    EXPECT_EQ (model->getCellText (2, 0), "Preset 2");
    for (int row = 3; row < 15; ++row)
        EXPECT_EQ (model->getCellText (row, 0), "") << row;
}

TEST (VekChangeTableListBox, CellsWriteEachValueByItsColumnType)
{
    // The last three columns must stay blank for different reasons: a type in the wrong case, an
    // empty identifier, and an unknown type. The second result has values for "fw" and "song", so
    // those blanks are not due to missing data.
    const auto element = tableElement (
        {{"name", "string"}, {"id", "int"}, {"live", "bool"}, {"fw", "String"}, {"", "string"}, {"song", "text"}});
    VekChangeTableListBox table (element.get(), &shippedEditorSkin());
    auto* model = table.getResultsModel();
    ASSERT_NE (model, nullptr);
    table.setResults (results (R"([
        {},
        {"name": 7.5, "id": "42", "live": true, "fw": "1.0", "song": "x"},
        {"name": "Clean", "id": 1e300, "live": false},
        {"name": true, "id": 3000000000, "live": 1},
        {"id": -1e300, "live": "true"},
        {"id": 12.9, "live": "no"},
        "not an object"
    ])"),
                      false);

    struct Case
    {
        int row, column;
        const char* text;
    };
    // Numbers are clamped before they are written, so 3000000000 becomes 2147483647, and fractions
    // are cut, so 12.9 becomes 12. A bool cell shows Y for true, 1 and "true", but N for "no" or a
    // missing key. Row 7 is a visible filler row just past the seven results, and column 6 is just
    // past the six columns.
    const Case cases[] = {
        // Missing keys by type.
        {0, 0, ""},
        {0, 1, "0"},
        {0, 2, "N"},
        // A number in a string column, a numeric text in an int column.
        {1, 0, "7.5"},
        {1, 1, "42"},
        {1, 2, "Y"},
        // Type names compare exactly; an empty identifier shows nothing.
        {1, 3, ""},
        {1, 4, ""},
        {1, 5, ""},
        // Out-of-range numbers clamp to int32.
        {2, 0, "Clean"},
        {2, 1, "2147483647"},
        {2, 2, "N"},
        {3, 0, "1"}, // the framework writes a JSON true as 1
        {3, 1, "2147483647"},
        {3, 2, "Y"},
        {4, 1, "-2147483648"},
        {4, 2, "Y"},
        {5, 1, "12"},
        {5, 2, "N"},
        // A result that is not an object.
        {6, 0, ""},
        {6, 1, "0"},
        {6, 2, "N"},
        // Outside the results or the columns.
        {7, 0, ""},
        {-1, 0, ""},
        {1, 6, ""},
        {1, -1, ""},
    };
    // Columns are counted from 0 here, whereas the sort calls further down take header column ids,
    // which start at 1.
    for (const auto& c : cases)
        EXPECT_EQ (model->getCellText (c.row, c.column), juce::String (c.text)) << c.row << "/" << c.column;
}

TEST (VekChangeTableListBox, ModelBeforeHeaderLeavesEveryCellBlank)
{
    const auto element = tableElement ({{"name", "string"}, {"id", "int"}}, true);
    VekChangeTableListBox table (element.get(), &shippedEditorSkin());
    auto* model = table.getResultsModel();
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (table.getHeader().getNumColumns (true), 2);
    // The header has both columns, but the model was created before they were read and so has none
    // to look values up in.
    EXPECT_EQ (model->getNumColumns(), 0);

    table.setResults (results (R"([{"name": "Lead", "id": 5}])"), false);
    EXPECT_EQ (model->getCellText (0, 0), "");
    EXPECT_EQ (model->getCellText (0, 1), "");

    // A sort on such a table still reports event 4, with no column.
    model->sortOrderChanged (1, false);
    EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::sortChanged);
    // Both variables start out unlike the expected result, which shows that getSortColumn writes
    // them. The backwards direction passed to the sort is not taken over, because id 1 matches no
    // column of the model.
    juce::String identifier ("unchanged");
    bool forwards = false;
    table.getSortColumn (identifier, forwards);
    EXPECT_EQ (identifier, "");
    EXPECT_TRUE (forwards);
}

TEST (VekChangeTableListBox, WithoutAModelNothingIsShownOrPosted)
{
    auto element = tableElement ({{"name", "string"}});
    // The second argument also deletes the removed child, so nothing is left to free.
    element->removeChildElement (element->getChildByAttribute ("name", "tableModel"), true);
    VekChangeTableListBox table (element.get(), &shippedEditorSkin());
    EventListener listener (table);

    EXPECT_EQ (table.getResultsModel(), nullptr);
    // Without a model the twenty results are dropped, the table is not filled up to fifteen rows,
    // and no row event is posted.
    table.setResults (rowsOf (20), false);
    listener.deliver();
    EXPECT_EQ (table.getNumResults(), 0);
    EXPECT_EQ (table.getNumRows(), 0);
    EXPECT_TRUE (listener.codes.isEmpty());

    // No skin manager: the model is not read either.
    const auto full = tableElement ({{"name", "string"}});
    VekChangeTableListBox noSkin (full.get(), nullptr);
    EXPECT_EQ (noSkin.getResultsModel(), nullptr);
    // The header does not depend on the skin manager, so its column is there even though the model
    // is not.
    EXPECT_EQ (noSkin.getHeader().getNumColumns (true), 1);
}

TEST (VekChangeTableListBox, SortReportsTheColumnsOwnIdentifier)
{
    VekChangeTableListBox table (shippedTable ("tableListBoxPresets"), &shippedEditorSkin());
    ASSERT_NE (table.getResultsModel(), nullptr);
    EventListener listener (table);

    // Through the header, as a click on it does: the last column is hidden but sortable.
    table.getHeader().setSortColumnId (14, false);
    juce::String identifier;
    bool forwards = true;
    // The header announces a new sort column asynchronously, so the message loop has to run until
    // the event arrives. The direct calls to sortOrderChanged below take effect at once.
    ASSERT_TRUE (runDispatchUntil ([&] { return table.getEventCode() == VekChangeTableListBox::sortChanged; }));
    table.getSortColumn (identifier, forwards);
    EXPECT_EQ (identifier, "filename");
    EXPECT_FALSE (forwards);

    table.getResultsModel()->sortOrderChanged (2, true);
    table.getSortColumn (identifier, forwards);
    EXPECT_EQ (identifier, "name");
    EXPECT_TRUE (forwards);

    // An id outside the columns posts event 4 and keeps the previous column and direction.
    table.postEvent (VekChangeTableListBox::rowSelected, 4);
    // The fourteen columns have ids 1 to 14, so 0 and 15 are the nearest misses. A row event was
    // posted just before, so the stored code has to change back to sortChanged. The direction is
    // passed as false each time and must remain true from the "name" sort.
    for (const int outside : {0, 15, -3})
    {
        table.getResultsModel()->sortOrderChanged (outside, false);
        EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::sortChanged);
        table.getSortColumn (identifier, forwards);
        EXPECT_EQ (identifier, "name") << outside;
        EXPECT_TRUE (forwards) << outside;
    }
}

TEST (VekChangeTableListBox, ClicksAndSelectionPostOnlyWhileEnabled)
{
    juce::Component parent;
    const auto element = tableElement ({{"name", "string"}});
    VekChangeTableListBox table (element.get(), &shippedEditorSkin());
    // The table sits in a parent because a JUCE component counts as enabled only while its parents
    // are, and the second disabler below relies on that.
    parent.addAndMakeVisible (table);
    table.setBounds (0, 0, 400, 400);
    auto* model = table.getResultsModel();
    ASSERT_NE (model, nullptr);
    EventListener listener (table);
    table.setResults (rowsOf (0), false);
    // Setting a page posts an event of its own; delivering and clearing it lets the list start
    // empty.
    listener.deliver();
    listener.codes.clear();

    // Enabled: a blank row can be selected and clicked, a double-click is event 2.
    model->cellClicked (9, 1, clickOn (table));
    // The stored code and row change immediately, while the change message stays pending until
    // deliver is called.
    EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::rowSelected);
    EXPECT_EQ (table.getEventRow(), 9);
    model->cellDoubleClicked (4, 1, clickOn (table));
    EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::rowDoubleClicked);
    EXPECT_EQ (table.getEventRow(), 4);
    table.selectRow (7);
    EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::rowSelected);
    EXPECT_EQ (table.getEventRow(), 7);
    table.deselectAllRows();
    // A cleared selection is reported as row -1, so a listener must check the row before using it
    // as an index.
    EXPECT_EQ (table.getEventRow(), -1);
    listener.deliver();
    // The clicks, the selection and the deselection since the last clear arrive as one message. A
    // listener can rely on the latest event only and cannot count them.
    EXPECT_EQ (listener.codes.size(), 1) << "change messages coalesce";

    // The table can be switched off by itself or through its parent, and both have to silence user
    // events in the same way.
    const std::function<void (bool)> disablers[] = {
        [&] (bool enabled) { table.setTableEnabled (enabled); },
        [&] (bool enabled) { parent.setEnabled (enabled); },
    };
    for (const auto& setEnabled : disablers)
    {
        // The sort event is a marker: anything posted while the table is disabled would overwrite
        // its code. It is delivered and cleared first so that no old message is mistaken for a new
        // one.
        table.postEvent (VekChangeTableListBox::sortChanged, 0);
        listener.deliver();
        listener.codes.clear();
        setEnabled (false);

        model->cellClicked (2, 1, clickOn (table));
        model->cellDoubleClicked (2, 1, clickOn (table));
        table.selectRow (3);
        listener.deliver();
        EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::sortChanged);
        EXPECT_TRUE (listener.codes.isEmpty());

        // A new page without selecting posts event 3 for row 0 all the same.
        table.setResults (rowsOf (2), false);
        listener.deliver();
        EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::rowSelected);
        EXPECT_EQ (table.getEventRow(), 0);
        // The list was empty before the page was set, so this also shows that one page leads to
        // exactly one message.
        EXPECT_EQ (listener.codes, juce::Array<int> ({VekChangeTableListBox::rowSelected}));

        // Enabling again gives the next disabler a working table to start from, so each is tested
        // alone.
        setEnabled (true);
    }
    EXPECT_TRUE (table.getHeader().isEnabled());
}

TEST (VekChangeTableListBox, SelectingTheFirstRowGoesThroughTheSelection)
{
    const auto element = tableElement ({{"name", "string"}});
    VekChangeTableListBox table (element.get(), &shippedEditorSkin());
    table.setBounds (0, 0, 400, 400);
    // Starting from a request for row 5 and a stored sort event means the row 0 event checked
    // below has to come from setResults.
    table.selectRow (5);
    table.postEvent (VekChangeTableListBox::sortChanged, 0);

    table.setResults (rowsOf (20), true);
    EXPECT_EQ (table.getSelectedRow(), 0);
    // Row 0 replaces the earlier selection instead of being added to it.
    EXPECT_EQ (table.getNumSelectedRows(), 1);
    EXPECT_EQ (table.getEventCode(), VekChangeTableListBox::rowSelected);
    EXPECT_EQ (table.getEventRow(), 0);
}

TEST (VekChangeTableListBox, FontComesFromTheSkinOnlyWithItsEntryName)
{
    const auto withFont = tableElement ({{"name", "string"}});
    VekChangeTableListBox skinned (withFont.get(), &shippedEditorSkin());
    ASSERT_NE (skinned.getResultsModel(), nullptr);
    // The height is the element's fontSize, while the typeface name comes from the font itself and
    // not from its entry name in the skin.
    EXPECT_FLOAT_EQ (skinned.getResultsModel()->getFont().getHeight(), 16.0f);
    EXPECT_EQ (skinned.getResultsModel()->getFont().getTypefaceName(), "Roboto");

    const auto withoutFont = tableElement ({{"name", "string"}}, false, false);
    VekChangeTableListBox plain (withoutFont.get(), &shippedEditorSkin());
    ASSERT_NE (plain.getResultsModel(), nullptr);
    // The element still says fontSize 16, but without a font entry the model keeps the default
    // height of 14.
    EXPECT_FLOAT_EQ (plain.getResultsModel()->getFont().getHeight(), 14.0f);
}

TEST (VekChangeTableListBox, ShippedTablesHaveTheirColumnsAndLook)
{
    struct Case
    {
        const char* name;
        juce::StringArray identifiers;
        juce::StringArray shown;
        juce::Array<int> widths;
    };
    // Identifiers and widths cover the hidden columns too, while the shown list has only the
    // header texts of visible ones: 9 of 14 for presets and 8 of 11 for cabinets. In the cabinet
    // table the hidden "live" column sits in the middle, so positions in the two lists do not
    // match.
    const Case cases[] = {
        {"tableListBoxPresets",
         {"id", "name", "genre", "artist", "fw", "date", "author", "timbrefit", "downloads", "song", "instrument",
          "live", "description", "filename"},
         {"ID", "Name", "Genre", "Artist", "FW", "Date", "Author", "TFA", "DLs"},
         {60, 190, 150, 220, 60, 80, 130, 50, 50, 50, 50, 50, 50, 50}},
        {"tableListBoxCabs",
         {"id", "name", "cabtype", "lumora", "timbrefit", "live", "date", "author", "downloads", "description",
          "filename"},
         {"ID", "Name", "Type", "Lumora", "TFA", "Date", "Author", "DLs"},
         {60, 250, 60, 70, 50, 110, 100, 140, 50, 50, 50}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* element = shippedTable (c.name);
        ASSERT_NE (element, nullptr);
        VekChangeTableListBox table (element, &shippedEditorSkin());
        auto* model = table.getResultsModel();
        ASSERT_NE (model, nullptr);

        const auto& header = table.getHeader();
        EXPECT_EQ (table.getHeaderHeight(), 21);
        ASSERT_EQ (header.getNumColumns (false), c.identifiers.size());
        // The sizes are asserted, not just expected, because the loop below indexes the bindings
        // and would run past their end if there were fewer.
        ASSERT_EQ (static_cast<int> (table.getColumnBindings().size()), c.identifiers.size());
        EXPECT_EQ (model->getNumColumns(), c.identifiers.size());
        juce::StringArray shown;
        for (int i = 0; i < c.identifiers.size(); ++i)
        {
            EXPECT_EQ (table.getColumnBindings()[(size_t)i].identifier.toString(), c.identifiers[i]);
            // Header ids start at 1 and follow the order of the bindings, so binding i belongs to
            // column i + 1.
            EXPECT_EQ (header.getColumnWidth (i + 1), c.widths[i]) << c.identifiers[i];
            if (header.isColumnVisible (i + 1))
                shown.add (header.getColumnName (i + 1));
        }
        EXPECT_EQ (shown, c.shown);

        // Both shipped tables must share one look, so the colours and font height are not part of
        // the case table.
        EXPECT_EQ (model->getRowColourEven(), 0xFFE9EAEAu);
        EXPECT_EQ (model->getRowColourOdd(), 0xFFDBDEE3u);
        EXPECT_EQ (model->getRowColourSelected(), 0xFFA2C2F4u);
        EXPECT_EQ (model->getFontColour(), 0xFF181818u);
        EXPECT_FLOAT_EQ (model->getFont().getHeight(), 16.0f);
    }
}
