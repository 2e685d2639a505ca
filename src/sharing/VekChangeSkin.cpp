// The sharing browser's widgets from the skin section "VekChangeDlg", its layout and paint.

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ORBPaginationComponent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "editors/PanelContext.h"
#include "sharing/VekChange.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeTableListBox.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/SkinWidgetFactories.h"

namespace
{
// Exact, case-sensitive comparison, so a skin name that differs only in case is not recognised.
bool isOneOf (const juce::String& name, std::initializer_list<const char*> names)
{
    for (auto* n : names)
        if (name == n)
            return true;
    return false;
}

// Names that buildWidget turns into drawable buttons. A new button of this kind has to be listed
// here, or its skin entry falls through to the later branches.
const std::initializer_list<const char*> drawableButtons = {"closeSmallX",
                                                            "helpSearch",
                                                            "searchBackground",
                                                            "tabPreset",
                                                            "tabPresetBack",
                                                            "tabCab",
                                                            "tabCabBack",
                                                            "iconPresets",
                                                            "iconCabs",
                                                            "filterBackground",
                                                            "searchFieldsBackground",
                                                            "searchSetupsBackground",
                                                            "searchProductsBackground"};

// Labels the user clicks: the browser listens to their mouse.
const std::initializer_list<const char*> clickableLabels = {
    "labelSearchText",    "labelClearSearchText", "labelFilterText",   "labelClearFilterText", "labelTabOverlayPreset",
    "labelTabOverlayCab", "labelSearchFields",    "labelSearchSetups", "labelSearchProducts"};

// An absent attribute gives an invalid image, which paint checks for and leaves out.
juce::Image imageOf (const SkinManager& skin, const juce::String& path)
{
    return path.isEmpty() ? juce::Image() : skin.getImage (SkinManager::imageKey (path));
}
} // namespace

// The pointer stays owned by `widgets` and dies when a widget of the same name is added again, so
// look it up afresh rather than keeping it.
juce::Component* VekChange::findWidget (const juce::String& name) const
{
    for (const auto& [n, w] : widgets)
        if (n == name)
            return w.get();
    return nullptr;
}

// Null both for an unknown name and for a widget that is not a label, so callers need only one
// check.
ORBLabelComponent* VekChange::label (const juce::String& name) const
{
    return dynamic_cast<ORBLabelComponent*> (findWidget (name));
}

// Takes ownership of a widget and files it under a name that stays unique in `widgets`. A null
// component returns before the search, so a widget that could not be built leaves an earlier one
// of that name in place.
void VekChange::addWidget (const juce::String& name, std::unique_ptr<juce::Component> component, bool visible)
{
    if (component == nullptr)
        return;
    // Erasing destroys the old component, which also takes it out of this parent. The loop must
    // stop there, because the erase invalidates its iterator.
    for (auto it = widgets.begin(); it != widgets.end(); ++it)
        if (it->first == name)
        {
            widgets.erase (it); // a widget read again replaces the earlier one
            break;
        }
    // Unlike addAndMakeVisible, this does not show the child, so `visible` alone decides.
    addChildComponent (*component);
    component->setVisible (visible);
    if (auto* resizable = dynamic_cast<ORBResizableComponent*> (component.get()))
        resizable->rescale (false);
    // Moving the pointer leaves the component at its address, so raw pointers such as btnSearch
    // remain valid when the vector grows.
    widgets.emplace_back (name, std::move (component));
}

// Reads the painted images and rectangles, then builds the widgets, then sets the state that
// depends on them. Without the section it returns at once and creates no widget.
void VekChange::buildFromSkin()
{
    auto* section = context.skin.getSection ("VekChangeDlg");
    if (section == nullptr)
        return;

    skinBounds = parseSkinRectangle (section->getStringAttribute ("backgroudBounds"));
    backgroundImage = imageOf (context.skin, section->getStringAttribute ("backgroundVekChange"));
    logoImage = imageOf (context.skin, section->getStringAttribute ("logoVekChange"));
    logoRect = {readSkinInt (*section, "logoPositionX"), readSkinInt (*section, "logoPositionY"),
                readSkinInt (*section, "logoWidth"), readSkinInt (*section, "logoHeight")};

    // Skin order matters: a later widget lies above an earlier one where they overlap, and a
    // repeated name replaces its predecessor.
    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        buildWidget (*widget);

    // The presets table is current; both start at the same place, the later one on top.
    currentTable = tablePresets.get();
    // False brings the table forward without giving it the keyboard focus.
    if (tablePresets != nullptr)
        tablePresets->toFront (false);
    setResultsPerPageText (presets.pageSize);
    setSearchLabelText ({});
}

// Picks the kind of widget from its name; the first matching branch wins and an unknown name is
// ignored. Most widgets go to `widgets`, some with a raw pointer kept for direct access, while the
// tables, splitter, details pane and page bar are owned by their own members.
void VekChange::buildWidget (const juce::XmlElement& e)
{
    const auto name = e.getStringAttribute ("name");
    const auto* skin = &context.skin;

    if (isOneOf (name, drawableButtons))
    {
        // Hides one half of each tab's pair, leaving "tabPreset" and "tabCabBack" shown, which
        // matches the presets table being current at the start.
        const bool visible = !isOneOf (name, {"tabPresetBack", "tabCab"});
        addWidget (name, createDrawableButtonFromSkin (skin, &e, name, this, false), visible);
    }
    else if (name == "editSearchTerms" || name == "editFilterTerms")
    {
        auto editor = createTextEditorFromSkin (skin, &e, name);
        if (editor == nullptr)
            return;
        // The listener and the raw pointer must be set before the move into addWidget, which
        // leaves `editor` null. Both fields start hidden.
        editor->addListener (this);
        (name == "editSearchTerms" ? editSearchTerms : editFilterTerms) = editor.get();
        addWidget (name, std::move (editor), false);
    }
    else if (name == "searchHeader")
    {
        // No component is made for the header: paint draws it, so child components always lie
        // above it.
        headerImage = imageOf (context.skin, e.getStringAttribute ("image"));
        headerRect = {readSkinInt (e, "positionX"), readSkinInt (e, "positionY"), readSkinInt (e, "width"),
                      readSkinInt (e, "height")};
    }
    else if (name == "scrollbarBackground")
    {
        scrollbarBackgroundRect = parseSkinRectangle (e.getStringAttribute ("bounds"));
        scrollbarBackgroundColour = readSkinColour (e, "color", juce::Colour());
    }
    else if (name == "ddResultsPerPage")
    {
        auto button = createRectTextButtonFromSkin (skin, &e);
        if (button == nullptr)
            return;
        button->addListener (this);
        ddResultsPerPage = button.get();
        addWidget (name, std::move (button), true);
    }
    else if (name == "btnResultsPerPage" || name == "btnSearch")
    {
        auto button = createPaintedButtonFromSkin (skin, &e, false);
        if (button == nullptr)
            return;
        // Painted buttons report through change messages, so their presses arrive in the change
        // listener callback together with those of the tables, splitter, details pane and page
        // bar.
        button->addChangeListener (this);
        (name == "btnSearch" ? btnSearch : btnResultsPerPage) = button.get();
        addWidget (name, std::move (button), true);
    }
    else if (name == "tableListBoxPresets" || name == "tableListBoxCabs")
    {
        auto table = std::make_unique<VekChangeTableListBox> (&e, skin);
        table->setBounds (parseSkinRectangle (e.getStringAttribute ("bounds")));
        table->setScrollBarThickness (readSkinInt (e, "scrollbarThickness"));
        table->setScrollStepSizes (readSkinInt (e, "scrollbarStepSizeX"), readSkinInt (e, "scrollbarStepSizeY"));
        table->setBackgroundColour (readSkinColour (e, "backgroundColor", juce::Colour()).getARGB());
        table->getHeader().setPopupMenuActive (false); // no auto-size entries
        table->addChangeListener (this);
        // The tables do not enter `widgets`, so findWidget cannot find them and the loop in
        // rescale does not visit them.
        addAndMakeVisible (*table);
        (name == "tableListBoxPresets" ? tablePresets : tableCabs) = std::move (table);
    }
    else if (name == "windowSplitter")
    {
        // A null result also clears the member, and layoutTableAndDetails then leaves the bounds
        // alone.
        splitter = createWindowSplitterFromSkin (&e);
        if (splitter == nullptr)
            return;
        splitter->addChangeListener (this);
        addAndMakeVisible (*splitter);
        splitter->setPosition (-1.0, false); // the skin's default position
    }
    else if (name == "detailsComponent")
    {
        details = std::make_unique<VekChangeDetailsComponent> (context.skin);
        const auto b = parseSkinRectangle (e.getStringAttribute ("bounds"));
        // setPaneBounds rather than setBounds, because the pane's bottom rectangle and description
        // must follow its height.
        details->setPaneBounds (b.getX(), b.getY(), b.getWidth(), b.getHeight());
        details->rescale (false);
        details->addChangeListener (this);
        addAndMakeVisible (*details);
    }
    else if (name == "PaginationWidget")
    {
        pageBar = std::make_unique<ORBPaginationComponent> (context.skin, e);
        pageBar->addChangeListener (this);
        // Added without being shown; the page bar has to be made visible separately.
        addChildComponent (*pageBar);
    }
    else if (name.startsWith ("label"))
    {
        LabelProps props;
        readLabelProps (skin, &e, props);
        std::unique_ptr<juce::Component> made (createLabel (props));
        // The cast is unchecked and relies on createLabel returning an ORBLabelComponent.
        auto* l = static_cast<ORBLabelComponent*> (made.get());
        const bool overlay = name == "labelTableListBoxHeaderOverlay";
        // False limits the listener to the label itself, leaving out events of any nested
        // children.
        if (isOneOf (name, clickableLabels))
            l->addMouseListener (this, false);
        if (name == "labelSearchText")
        {
            // The search label carries two looks, one for entered terms and one for the default
            // text. The current colours are passed as fallbacks for attributes the skin omits.
            searchDefaultText = e.getStringAttribute ("defaultText");
            searchTextColour = readSkinColour (e, "fontColor", searchTextColour);
            searchDefaultTextColour = readSkinColour (e, "defaultTextColor", searchDefaultTextColour);
        }
        if (overlay)
            headerOverlay = l;
        // The header overlay is the one label that starts hidden; `headerOverlay` keeps it within
        // reach for showing later.
        addWidget (name, std::move (made), !overlay);
    }
}

// Fits the table above the splitter and the details pane below it, keeping the table's top and the
// pane's bottom fixed. With the splitter at y 400, 10 high, and a pane bottom of 700, a table at y
// 100 becomes 300 high and the pane starts at 410 with height 290.
void VekChange::layoutTableAndDetails (VekChangeTableListBox* table)
{
    if (table == nullptr || splitter == nullptr)
        return;
    const auto top = table->getY();
    // A splitter above the table's top would give a negative height, so it is held at 0.
    table->setBounds (table->getX(), top, table->getWidth(), juce::jmax (0, splitter->getY() - top));
    if (details != nullptr)
    {
        // Read before the pane moves, since this edge is the one that must stay put.
        const int bottom = details->getBottom();
        const int y = splitter->getBottom();
        details->setPaneBounds (details->getX(), y, details->getWidth(), juce::jmax (0, bottom - y));
    }
}

// Paints from back to front, so the logo, header and scrollbar strip cover the background. The
// background is stretched over the whole component, while the logo and header keep their
// proportions, centred in their rectangles.
void VekChange::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat());
    if (logoImage.isValid() && !logoRect.isEmpty())
        g.drawImage (logoImage, logoRect.toFloat(), juce::RectanglePlacement::centred);
    if (headerImage.isValid() && !headerRect.isEmpty())
        g.drawImage (headerImage, headerRect.toFloat(), juce::RectanglePlacement::centred);
    if (!scrollbarBackgroundRect.isEmpty())
    {
        g.setColour (scrollbarBackgroundColour);
        g.fillRect (scrollbarBackgroundRect);
    }
}

void VekChange::rescale (bool apply)
{
    // Children keep their design bounds; the browser's own transform zooms them all.
    applyScaleTo (*this, apply);
    // Passes false whatever `apply` is, because the parent's transform already zooms the children.
    for (auto& [name, w] : widgets)
        if (auto* resizable = dynamic_cast<ORBResizableComponent*> (w.get()))
            resizable->rescale (false);
}
