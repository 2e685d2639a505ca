#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

class SkinManager;
class VekChangeTableListBoxModel;

/** One page of sharing results in a table. Columns, colours and font come from the skin
    element the table is built from; each column is bound to a reply key by its identifier,
    so the skin alone decides what a column shows. The table never sorts: a click on a
    sortable header is reported with the column's identifier and the browser asks the
    service for that order. Selection, double-click and sort changes reach the listener as
    an event code, the last one kept under the event lock. */
class VekChangeTableListBox : public juce::TableListBox, public juce::ChangeBroadcaster
{
public:
    enum Event : juce::int32
    {
        noEvent = 0,
        rowDoubleClicked = 2,
        rowSelected = 3,
        sortChanged = 4
    };

    /** A column's reply key and how its value is written: "string", "int" or "bool". */
    struct ColumnBinding
    {
        juce::Identifier identifier;
        juce::String identifierType;
    };

    /** Builds the table from a skin element (its tableHeader and tableModel children); no
        model until a tableModel has been read. */
    VekChangeTableListBox (const juce::XmlElement* element, const SkinManager* skin);
    ~VekChangeTableListBox() override;

    /** Reads tableModel and tableHeader children in document order, others ignored. */
    void applySkin (const juce::XmlElement* element);
    void readHeaderSkin (const juce::XmlElement& element);
    /** Needs the element and a skin manager. The model copies the bindings read so far, so
        the skin lists tableHeader first. */
    void readModelSkin (const juce::XmlElement* element);

    /** Shows a new page: `results` is the reply's results array (anything else gives no
        results). With `selectFirstRow` row 0 is selected as a user would; without it
        event 3 with row 0 is posted directly. Nothing without a model. */
    void setResults (const juce::var& results, bool selectFirstRow);

    juce::int32 getEventCode() const;
    /** The row of the last event 2 or 3. */
    juce::int32 getEventRow() const;
    void getSortColumn (juce::String& identifier, bool& forwards) const;
    juce::int32 getNumResults() const;

    void setBackgroundColour (juce::uint32 argb);
    void setScrollStepSizes (int x, int y);
    void setScrollBarThickness (int thickness);
    void setTableEnabled (bool enabled);

    /** Stores the code and row under the event lock, then sends a change message. */
    void postEvent (juce::int32 code, juce::int32 row);
    /** Event 4: with an identifier the sort column and direction change; without one (a
        column id outside the model's bindings) the previous ones stay. */
    void postSortEvent (const std::optional<juce::String>& identifier, bool forwards);

    VekChangeTableListBoxModel* getResultsModel() const noexcept { return resultsModel.get(); }
    const std::vector<ColumnBinding>& getColumnBindings() const noexcept { return columnBindings; }

private:
    std::unique_ptr<VekChangeTableListBoxModel> resultsModel;
    const SkinManager* skin = nullptr;
    std::vector<ColumnBinding> columnBindings;

    juce::CriticalSection eventLock;
    juce::int32 eventCode = noEvent;
    juce::int32 eventRow = 0;
    juce::String sortIdentifier;
    bool sortForwards = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VekChangeTableListBox)
};
