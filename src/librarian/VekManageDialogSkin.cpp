/*
 * Turns one section of the skin into the dialog's child components and divides the list area
 * between the grid and the browser. Widgets are created in the order in which the skin lists them,
 * and those it leaves out stay null, which is why other methods test their pointers. Positions
 * read from the skin count from the panel's corner and are shifted once on creation, while the
 * grid, the splitter and the side panel are placed from the list area. The layout runs after the
 * whole section is read, and openManager() repeats it after moving the splitter.
 */
#include "librarian/VekManageDialog.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/readouts/VekFxReadout.h"
#include "editors/PanelContext.h"
#include "skin/ORBProgressBar.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/CellListSkin.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/widgets/LabelProps.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "skin/widgets/SkinWidgetFactories.h"

namespace
{
constexpr int dotColumnWidth = 14;
}

void VekManageDialog::buildFromSkin()
{
    // Set before the section is looked up, so a skin without the section still leaves a defined
    // area of zero width.
    sidePanelArea = {listArea.getX(), listArea.getY(), 0, listArea.getHeight()};
    const auto* section = context.skin.getSection (sectionName);
    if (section == nullptr)
        return;

    buildBrowserPanel (*section);
    const auto origin = panelArea.getPosition();
    // A child placed as hidden is still added to the window, so a later setVisible() is enough to
    // show it.
    auto place = [this, origin] (juce::Component& c, bool visible = true)
    {
        c.setBounds (c.getBounds() + origin);
        if (visible)
            addAndMakeVisible (c);
        else
            addChildComponent (c);
    };
    // The result is null when the factory makes no button, and the loop below then goes on to the
    // next widget.
    auto skinButton = [this] (const juce::XmlElement& w)
    {
        std::unique_ptr<RectTextButton> b (createRectTextButtonFromSkin (&context.skin, &w));
        if (b != nullptr)
        {
            const auto tip = w.getStringAttribute ("toolTip");
            if (tip.isNotEmpty())
                b->setTooltip (tip);
            b->addListener (this);
        }
        return b;
    };
    // Labels let clicks through to what lies beneath them and take no keyboard focus.
    auto label = [this] (const juce::XmlElement& w)
    {
        LabelProps props;
        readLabelProps (&context.skin, &w, props);
        auto l = std::make_unique<ORBLabelComponent>();
        l->applyProps (props);
        l->setWantsKeyboardFocus (false);
        l->setInterceptsMouseClicks (false, false);
        return l;
    };

    // The skin's order is also the stacking order, as a child added later lies over the earlier
    // ones. Widgets of other names are passed over.
    for (const auto* w : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        if (name == "ctrlList")
        {
            buildGrid (*w);
        }
        else if (name == "fieldSearch")
        {
            readFieldBoxProps (w, searchFieldBox);
            // The search box is plain data and not a component, so place() cannot shift it and the
            // panel's corner is added here.
            searchFieldBox.bounds = searchFieldBox.bounds + origin.toFloat();
            hasSearchField = true;
        }
        else if (name == "editSearch")
        {
            VekFxReadoutProps props;
            readVekFxReadoutProps (&context.skin, w, props);
            editSearch = createVekFxReadout (props);
            if (editSearch != nullptr)
            {
                // The limits of a rename apply here too, so a text longer than a name may be
                // cannot be typed.
                editSearch->setInputRestrictions (maxNameLength, renameCharacters);
                editSearch->addChangeListener (this);
                place (*editSearch);
            }
        }
        else if (name == "btnSearchClear")
        {
            btnSearchClear = createDrawableButtonFromSkin (&context.skin, w, name, this, false);
            if (btnSearchClear != nullptr)
                place (*btnSearchClear);
        }
        else if (name == "btnSearchPrevious" || name == "btnSearchNext")
        {
            const bool next = name == "btnSearchNext";
            // The direction is a fraction of a clockwise turn from pointing right: 0.25 points
            // down for the next match, 0.75 up for the previous one. Both arrows stay hidden until
            // applySearch() gets a text.
            auto arrow = std::make_unique<juce::ArrowButton> (next ? "Next" : "Previous", next ? 0.25f : 0.75f,
                                                              juce::Colours::white);
            arrow->setBounds (readSkinBounds (*w));
            arrow->setTooltip (w->getStringAttribute ("toolTip"));
            arrow->addListener (this);
            place (*arrow, false);
            (next ? btnNext : btnPrevious) = std::move (arrow);
        }
        else if (name == "labelSearchStatus" || name == "labelStatusBar")
        {
            auto l = label (*w);
            place (*l);
            (name == "labelSearchStatus" ? labelSearchStatus : labelStatusBar) = std::move (l);
        }
        else if (name == "btnRefresh" || name == "btnCloseSmallX" || name == "btnBrowserPanel" ||
                 name == "btnBrowserMenu" || name == "btnBrowserHelp" || name == "tabPresets" || name == "tabCabs")
        {
            auto b = skinButton (*w);
            if (b == nullptr)
                continue;
            if (name == "btnRefresh")
                b->setWantsKeyboardFocus (false);
            // The last choice takes whatever name the others leave over. A name added to the
            // condition above but not to this chain would replace tabCabs.
            place (*b);
            (name == "btnRefresh"        ? btnRefresh
             : name == "btnCloseSmallX"  ? btnCloseSmall
             : name == "btnBrowserPanel" ? btnBrowserPanel
             : name == "btnBrowserMenu"  ? btnBrowserMenu
             : name == "btnBrowserHelp"  ? btnBrowserHelp
             : name == "tabPresets"      ? tabPresets
                                         : tabCabs) = std::move (b);
        }
        else if (name == "btnSave" || name == "btnCancel")
        {
            ZQ3RectTextBtnProps props;
            readZQ3RectTextBtnProps (&context.skin, w, props);
            std::unique_ptr<ZQ3RectTextBtn> b (createZQ3RectTextBtn (props, true));
            if (b == nullptr)
                continue;
            // Save and Cancel act on a click and must not stay pressed like a switch.
            b->setClickingTogglesState (false);
            b->addListener (this);
            place (*b);
            (name == "btnSave" ? btnSave : btnCancel) = std::move (b);
        }
        else if (name == "windowSplitter")
        {
            splitter = createWindowSplitterFromSkin (w);
            if (splitter != nullptr)
            {
                // The skin decides only the splitter's width here; its start and height come from
                // the list area, which also bounds its travel.
                splitter->setBounds (listArea.getX(), listArea.getY(), splitter->getWidth(), listArea.getHeight());
                splitter->setLimits (listArea);
                splitter->addChangeListener (this);
                addAndMakeVisible (*splitter);
            }
        }
        else if (name == "progressBar")
        {
            progressBar = std::make_unique<ORBProgressBar>();
            progressBar->applySkinWidget (*w);
            place (*progressBar, false);
        }
    }
    // Done after the loop because the skin may name the grid and the splitter in either order, and
    // the layout needs both.
    layoutPanels();
}

void VekManageDialog::buildGrid (const juce::XmlElement& w)
{
    viewportColour = parseSkinColour (w.getStringAttribute ("viewportColor", "ff191919"));
    // The grid gets the whole list area for now; layoutPanels() later takes off what lies left of
    // the splitter's right edge.
    grid = std::make_unique<OrbScrollableListCtrl> (listArea.getX(), listArea.getY(), listArea.getWidth(),
                                                    listArea.getHeight());
    grid->setName ("DeviceMemoryListCtrl");
    grid->fillBackground = true;
    grid->backgroundColour = viewportColour;
    grid->setScrollBarThickness (readSkinInt (w, "scrollBarThickness"));
    grid->setImageColumnWidth (dotColumnWidth);

    // Names without a colour of their own are black, selected or not.
    auto look = CellListSkin::read (context.skin, w, 14.0f);
    if (!w.hasAttribute ("namesColor"))
        look.namesColour = 0xFF000000;
    // Kept as a member because resetCellNameColour() puts this colour back when a cell stops being
    // a match.
    namesColour = look.namesColour;
    namesColourSelected = w.hasAttribute ("namesColorSelected")
                              ? parseSkinColour (w.getStringAttribute ("namesColorSelected"))
                              : 0xFF000000;
    // Without the attribute the member keeps the colour it already has; the same holds for the
    // stripes below.
    if (w.hasAttribute ("nameSearchMatchColor"))
        searchMatchColour = parseSkinColour (w.getStringAttribute ("nameSearchMatchColor"));
    if (w.hasAttribute ("stripeColor"))
        stripeColour = parseSkinColour (w.getStringAttribute ("stripeColor"));
    look.applyTo (*grid, namesColourSelected);

    const auto icon = w.getStringAttribute ("cellIcon");
    if (icon.isNotEmpty())
    {
        cellIcon = context.skin.getImage (SkinManager::imageKey (icon));
        // The icon serves as the grid's favourite mark, which setCellState() turns on for changed
        // cells.
        if (cellIcon.isValid())
            grid->setFavoriteImage (cellIcon);
    }
    grid->setMultiSelection (true);
    grid->enableDragAndDrop (cellDragDescription);
    grid->setAcceptedDragDescriptions ({browserDragDescription});
    grid->setLayoutMode (2, gridRows);
    grid->addChangeListener (this);
    addAndMakeVisible (*grid);
}

// With a list area from x 10 to 810 and a splitter from 200 to 206, the grid starts at 206 and is
// 604 wide; with an inset of 5 the browser gets 200 - 10 - 2 * 5 = 180. Without a splitter both
// edges fall on the area's left side: the grid takes everything, and the browser's width cannot go
// above 0.
void VekManageDialog::layoutPanels()
{
    const int splitterRight = splitter != nullptr ? splitter->getRight() : listArea.getX();
    const int splitterLeft = splitter != nullptr ? splitter->getX() : listArea.getX();
    if (grid != nullptr)
    {
        const bool wasVisible = grid->isVisible();
        grid->setBounds (splitterRight, listArea.getY(), juce::jmax (0, listArea.getRight() - splitterRight),
                         listArea.getHeight());
        // A splitter pushed to the right edge leaves a width of 0, and the grid is hidden. Its
        // cells are laid out again here only when it appears or disappears.
        grid->setVisible (grid->getWidth() > 0);
        if (wasVisible != grid->isVisible())
            grid->relayoutCells();
    }
    // The side panel (the browser) takes what lies left of the splitter.
    sidePanelArea = {listArea.getX() + browserXOffset, listArea.getY() + browserYOffset,
                     juce::jmax (0, splitterLeft - listArea.getX() - 2 * browserXOffset),
                     juce::jmax (0, listArea.getHeight() - 2 * browserYOffset)};
    placeBrowserPanel();
}
