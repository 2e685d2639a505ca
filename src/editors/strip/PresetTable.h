#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The control strip's preset list: one row per preset location (A1 to Z4) with its
    location and name, the current and the hovered row marked, and a line between banks of
    four. Its content and painting are the model's; the strip hears chosen rows. */
class PresetTable : public juce::TableListBox
{
public:
    static constexpr int numRows = 104;

    enum ColumnId
    {
        barColumn = 1,
        locationColumn = 2,
        nameColumn = 3,
        spacerColumn = 4
    };

    class Model : public juce::TableListBoxModel
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            /** A row chosen by a click (`event` given) or by Return (`event` null). */
            virtual void presetRowChosen (int row, bool rightButton, const juce::MouseEvent* event) = 0;
        };

        int getNumRows() override { return numRows; }
        void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
        void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
        void cellDoubleClicked (int, int, const juce::MouseEvent&) override {}
        void deleteKeyPressed (int) override {}
        void returnKeyPressed (int lastRowSelected) override;

        /** False for a row without a stored name; else whether the stored name and `text`,
            each trimmed at both ends, are equal. */
        bool nameMatches (int row, const juce::String& text) const;

        /** The name column's text of a row: the trimmed name, "<Empty>" for none. */
        juce::String getShownName (int row) const;

        Listener* listener = nullptr;
        juce::Font font{14.0f};
        juce::uint32 textColour = 0;
        juce::uint32 barColourNormal = 0;
        juce::uint32 rowColourNormal = 0;
        juce::uint32 textColourSelected = 0;
        juce::uint32 barColourSelected = 0;
        juce::uint32 rowColourSelected = 0;
        juce::uint32 textColourHover = 0;
        juce::uint32 barColourHover = 0;
        juce::uint32 rowColourHover = 0;

        int hoverRow = -1;
        int selectedRow = -1;
        bool chosenByUser = false;
        juce::StringArray names;

        static constexpr juce::uint32 bankLineColour = 0xFF545454;
        static constexpr int scrollBarGap = 8;
    };

    PresetTable();

    /** Ctrl+Page Up and Ctrl+Page Down are left to the application's key mappings. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Reads the look from the skin element into the model and the list, sets the model,
        adds the columns and makes `owner` the model's listener and a mouse listener of the
        list and its children. */
    void setUpFromSkin (const SkinManager* skin, const juce::XmlElement& element, Model& tableModel,
                        Model::Listener* listener, juce::MouseListener* owner);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTable)
};
