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
    sidePanelArea = {listArea.getX(), listArea.getY(), 0, listArea.getHeight()};
    const auto* section = context.skin.getSection (sectionName);
    if (section == nullptr)
        return;

    buildBrowserPanel (*section);
    const auto origin = panelArea.getPosition();
    auto place = [this, origin] (juce::Component& c, bool visible = true)
    {
        c.setBounds (c.getBounds() + origin);
        if (visible)
            addAndMakeVisible (c);
        else
            addChildComponent (c);
    };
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
    layoutPanels();
}

void VekManageDialog::buildGrid (const juce::XmlElement& w)
{
    viewportColour = parseSkinColour (w.getStringAttribute ("viewportColor", "ff191919"));
    grid = std::make_unique<OrbScrollableListCtrl> (listArea.getX(), listArea.getY(), listArea.getWidth(),
                                                    listArea.getHeight());
    grid->setName ("DeviceMemoryListCtrl");
    grid->fillBackground = true;
    grid->backgroundColour = viewportColour;
    grid->setCellSize (readSkinInt (w, "cellWidth") + readSkinInt (w, "columnWidthSpacer"),
                       readSkinInt (w, "cellHeight"));
    grid->setScrollBarThickness (readSkinInt (w, "scrollBarThickness"));
    grid->setImageColumnWidth (dotColumnWidth);

    auto font = [this] (const juce::String& attribute, float size)
    { return context.skin.getFont (attribute.isEmpty() ? juce::String() : attribute, size); };
    const auto numbersSize = juce::jlimit (0.1f, 10000.0f, readSkinFloat (w, "numbersFontSize", 14.0f));
    const auto namesSize = juce::jlimit (0.1f, 10000.0f, readSkinFloat (w, "namesFontSize", 14.0f));
    const auto numbers = font (w.getStringAttribute ("fontNumber"), numbersSize);
    grid->setNumbersFont (&numbers, numbersSize, parseSkinColour (w.getStringAttribute ("numbersColor")));
    namesColour = w.hasAttribute ("namesColor") ? parseSkinColour (w.getStringAttribute ("namesColor")) : 0xFF000000;
    namesColourSelected = w.hasAttribute ("namesColorSelected")
                              ? parseSkinColour (w.getStringAttribute ("namesColorSelected"))
                              : 0xFF000000;
    if (w.hasAttribute ("nameSearchMatchColor"))
        searchMatchColour = parseSkinColour (w.getStringAttribute ("nameSearchMatchColor"));
    if (w.hasAttribute ("stripeColor"))
        stripeColour = parseSkinColour (w.getStringAttribute ("stripeColor"));
    const juce::Font names[4] = {font (w.getStringAttribute ("fontPresetName"), namesSize),
                                 font (w.getStringAttribute ("fontBold"), namesSize),
                                 font (w.getStringAttribute ("fontItalic"), namesSize),
                                 font (w.getStringAttribute ("fontItalicBold"), namesSize)};
    grid->setNameFonts (&names[0], &names[1], &names[2], &names[3], namesSize, namesColour, namesColourSelected);
    grid->setCellColours (parseSkinColour (w.getStringAttribute ("mouseOverColor")),
                          parseSkinColour (w.getStringAttribute ("selectionColor")),
                          parseSkinColour (w.getStringAttribute ("overlappingColor")));

    const auto icon = w.getStringAttribute ("cellIcon");
    if (icon.isNotEmpty())
    {
        cellIcon = context.skin.getImage (SkinManager::imageKey (icon));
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

void VekManageDialog::layoutPanels()
{
    const int splitterRight = splitter != nullptr ? splitter->getRight() : listArea.getX();
    const int splitterLeft = splitter != nullptr ? splitter->getX() : listArea.getX();
    if (grid != nullptr)
    {
        const bool wasVisible = grid->isVisible();
        grid->setBounds (splitterRight, listArea.getY(), juce::jmax (0, listArea.getRight() - splitterRight),
                         listArea.getHeight());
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
