/*
 * Builds a results table from a skin element and turns what happens in it into a stored event plus
 * a change message. Header columns come first and gather their bindings; the model is then made
 * with a copy of them, and later pages of results reach it through setResults. The model calls
 * back into postEvent and postSortEvent, which write the event fields under eventLock and notify
 * once the lock is released. The listener reads them back through getters that take the same lock,
 * so it sees the latest event, not a queue.
 */
#include "sharing/VekChangeTableListBox.h"

#include "sharing/VekChangeTableListBoxModel.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

// The skin pointer has to be set before applySkin runs, because readModelSkin gives up without it.
VekChangeTableListBox::VekChangeTableListBox (const juce::XmlElement* element, const SkinManager* skinManager)
    : juce::TableListBox ({}, nullptr)
    , skin (skinManager)
{
    applySkin (element);
}

VekChangeTableListBox::~VekChangeTableListBox()
{
    // The list still points at the model until it is told otherwise.
    setModel (nullptr);
}

void VekChangeTableListBox::applySkin (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    for (auto* child : element->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");
        if (name == "tableModel")
            readModelSkin (child);
        else if (name == "tableHeader")
            readHeaderSkin (*child);
    }
}

void VekChangeTableListBox::readHeaderSkin (const juce::XmlElement& element)
{
    setHeaderHeight (readSkinInt (element, "headerHeight"));

    auto& tableHeader = getHeader();
    // Ids carry on after the columns already there, hidden ones included: with three present the
    // next is 4. The model takes id - 1 as the index into the bindings, so ids and columnBindings
    // must grow in step.
    int columnId = tableHeader.getNumColumns (false) + 1;
    for (auto* column : element.getChildWithTagNameIterator ("Column"))
    {
        tableHeader.addColumn (column->getStringAttribute ("text"), columnId, readSkinInt (*column, "width"),
                               readSkinInt (*column, "minWidth"), readSkinInt (*column, "maxWidth"),
                               readSkinInt (*column, "columnProperties"));
        const auto identifier = column->getStringAttribute ("identifier");
        // A column without an identifier still gets an entry, with a null Identifier; leaving it
        // out would shift the binding of each later column.
        columnBindings.push_back ({identifier.isEmpty() ? juce::Identifier() : juce::Identifier (identifier),
                                   column->getStringAttribute ("identifierType")});
        ++columnId;
    }
}

void VekChangeTableListBox::readModelSkin (const juce::XmlElement* element)
{
    if (element == nullptr || skin == nullptr)
        return;

    // On a second read the list is pointed at the new model before the move destroys the old one,
    // so it never holds a dangling pointer.
    auto newModel = std::make_unique<VekChangeTableListBoxModel> (*this);
    setModel (newModel.get());
    resultsModel = std::move (newModel);

    const auto colour = [element] (const char* name) { return parseSkinColour (element->getStringAttribute (name)); };
    resultsModel->setRowColours (colour ("rowColorEven"), colour ("rowColorOdd"), colour ("rowColorSelected"));

    const auto fontName = element->getStringAttribute ("font");
    if (fontName.isNotEmpty())
        resultsModel->setFont (skin->getFont (fontName, readSkinFloat (*element, "fontSize")));

    resultsModel->setFontColour (colour ("fontColor"));
    // A column added after this copy is unknown to the model: its cells stay blank and sorting by
    // it is posted without an identifier.
    resultsModel->setColumns (columnBindings);
    updateContent();
}

void VekChangeTableListBox::setResults (const juce::var& results, bool selectFirstRow)
{
    if (resultsModel == nullptr)
        return;

    // The model takes the page first, since updateContent asks it for the row count. The repaint
    // is needed because that count often stays the same: pages of 4 and 12 results both give 15
    // rows.
    resultsModel->setResults (results);
    updateContent();
    repaint();

    // Selecting goes through the model's selectedRowsChanged, which posts only while the table is
    // enabled; the direct post makes no such test.
    if (selectFirstRow)
        selectRow (0);
    else
        postEvent (rowSelected, 0);
}

juce::int32 VekChangeTableListBox::getEventCode() const
{
    const juce::ScopedLock lock (eventLock);
    return eventCode;
}

juce::int32 VekChangeTableListBox::getEventRow() const
{
    const juce::ScopedLock lock (eventLock);
    return eventRow;
}

void VekChangeTableListBox::getSortColumn (juce::String& identifier, bool& forwards) const
{
    // One lock covers both values, so the direction belongs to the identifier returned with it.
    const juce::ScopedLock lock (eventLock);
    identifier = sortIdentifier;
    forwards = sortForwards;
}

juce::int32 VekChangeTableListBox::getNumResults() const
{
    return resultsModel != nullptr ? resultsModel->getNumResults() : 0;
}

void VekChangeTableListBox::setBackgroundColour (juce::uint32 argb)
{
    setColour (juce::ListBox::backgroundColourId, juce::Colour (argb));
}

void VekChangeTableListBox::setScrollStepSizes (int x, int y)
{
    // The viewport itself only acts when the sizes differ.
    if (auto* listViewport = getViewport())
        listViewport->setSingleStepSizes (x, y);
}

void VekChangeTableListBox::setScrollBarThickness (int thickness)
{
    if (auto* listViewport = getViewport())
        listViewport->setScrollBarThickness (thickness);
}

void VekChangeTableListBox::setTableEnabled (bool enabled)
{
    getHeader().setEnabled (enabled);
    setEnabled (enabled);
}

void VekChangeTableListBox::postEvent (juce::int32 code, juce::int32 row)
{
    {
        // The lock ends with this block, before the message is sent. JUCE delivers change messages
        // later and merges pending ones, so two quick posts can reach the listener as one call
        // showing the second event.
        const juce::ScopedLock lock (eventLock);
        eventCode = code;
        eventRow = row;
    }
    sendChangeMessage();
}

void VekChangeTableListBox::postSortEvent (const std::optional<juce::String>& identifier, bool forwards)
{
    {
        const juce::ScopedLock lock (eventLock);
        eventCode = sortChanged;
        if (identifier.has_value())
        {
            sortIdentifier = *identifier;
            sortForwards = forwards;
        }
    }
    sendChangeMessage();
}
