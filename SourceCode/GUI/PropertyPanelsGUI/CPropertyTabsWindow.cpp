#include "CPropertyTabsWindow.h"

#include "AS_DopeSheetLevelObj.h"
#include "CPenStyleEditorDlg.h"
#include "CPropertyBar.h"
#include "FX_Effects.h"
#include "GUT_PropertyPanel.h"
#include "PropertyPanelsTr.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QFile>
#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
bool PointSelected()
{
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    return kind == AS_CellIterator::eSplinePoint || kind == AS_CellIterator::eFramePoint;
}
} // namespace

CPropertyTabsWindow::CPropertyTabsWindow(QWidget* parent, char const* name) : QWidget(parent, Qt::Tool)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(PropertyPanelsTr::CPropertyTabsWindow::tr("Properties"));
    UT_String const icon = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::AppIconSmall);
    setWindowIcon(QIcon(RM_CoreResource::RM_GetResourcePath(icon).ToQString()));

    // The window looks the same whether or not it is active.
    QPalette colours = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
    {
        auto const r = static_cast<QPalette::ColorRole>(role);
        colours.setColor(QPalette::Inactive, r, colours.color(QPalette::Active, r));
    }
    setPalette(colours);

    auto* box = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    box->addWidget(m_tabs, 0);

    m_blank = new QWidget(m_tabs);
    m_blank->setMinimumSize(128, 200);
    m_blank->hide();

    m_pen = LoadPage("forms/DUI_PenStyleEditor.ui");
    if (!m_pen)
    {
        auto* pen = new CPenStyleEditorDlg(m_tabs, "dummypenstyle");
        pen->FinishCreate();
        pen->hide();
        m_pen = pen;
    }
    m_palette = LoadPage("forms/CUI_PaletteEditor.ui");
    m_cells = LoadPage("forms/DS_ElementInfoTabDlg.ui");
    m_text = LoadPage("forms/FUI_FontDlgForm.ui");
    // A panel whose form cannot be built keeps its tab with a blank page of its own.
    for (QWidget** page : {&m_palette, &m_cells, &m_text})
        if (!*page)
        {
            *page = new QWidget(m_tabs);
            (*page)->setMinimumSize(128, 200);
            (*page)->hide();
        }

    m_bar = new CPropertyBar(m_tabs, "propertybar");
    m_bar->FinishCreate();
    m_bar->hide();

    m_displayed = eBlankGroup;
    m_selection = eBlankGroup;
    DisplayTabGroup(eDrawingGroup);
    AS_GlobalCellIteratorObservable.AddObserver(this);
}

CPropertyTabsWindow::~CPropertyTabsWindow()
{
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
}

QWidget* CPropertyTabsWindow::LoadPage(char const* form)
{
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(form)).ToQString());
    if (!file.exists())
        return nullptr;
    UI_WidgetFactory factory;
    QWidget* page = factory.load(&file, m_tabs);
    if (!page)
        return nullptr;
    if (auto* panel = qobject_cast<GUT_BasePanelDlg*>(page))
        panel->FinishCreate();
    page->hide();
    return page;
}

void CPropertyTabsWindow::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    for (QWidget* page : {m_pen, m_palette, m_cells, static_cast<QWidget*>(m_bar)})
        if (auto* panel = qobject_cast<GUT_PropertyPanel*>(page))
            panel->Initialize(doc);
    if (!doc)
    {
        m_selection = eBlankGroup;
        DisplayTabGroup(eBlankGroup);
    }
}

void CPropertyTabsWindow::OnUpdateCellIterator(AS_CellIteratorObserverData const& notification)
{
    if (notification.m_state != AS_CellIteratorObserverData::eSelectionChanged)
        return;
    int group = m_selection;
    switch (AS_GlobalCellIteratorObservable.GetCurrentLevelSelectionType())
    {
    case 0:
        group = eBlankGroup;
        break;
    case AS_CellIterator::eDrawingCells:
        if (PointSelected())
            group = eMotionPointGroup;
        else if (AS_DopeSheetLevelObj const* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
            group = level->GetLevelType().GetType() == AS_DopeSheetLevelType::eBitmapDrawing ? eImageGroup
                                                                                             : eDrawingGroup;
        break;
    case AS_CellIterator::ePeg:
        group = PointSelected() ? eMotionPointGroup : ePegGroup;
        break;
    case AS_CellIterator::eCamera:
        group = eCameraGroup;
        break;
    case AS_CellIterator::eSound:
        group = eSoundGroup;
        break;
    case AS_CellIterator::eMediaLink:
        group = eMediaGroup;
        break;
    case AS_CellIterator::eEffect:
    {
        FX_Base* effect = CPropertyBar::CurrentEffect();
        if (dynamic_cast<FX_DropShadow*>(effect))
            group = eDropShadowGroup;
        else if (dynamic_cast<FX_ColorTransform*>(effect))
            group = eColorTransformGroup;
        else
            group = eEffectGroup;
        break;
    }
    case AS_CellIterator::eParamGroup:
        group = eParamGroupGroup;
        break;
    case AS_CellIterator::eSkeleton:
        group = eSkeletonGroup;
        break;
    case AS_CellIterator::eBone:
        group = eBoneGroup;
        break;
    default:
        break;
    }
    if (group != m_selection)
    {
        m_selection = group;
        DisplayTabGroup(group);
    }
}

void CPropertyTabsWindow::AddTab(QWidget* page, char const* label)
{
    m_tabs->addTab(page, PropertyPanelsTr::CPropertyTabsWindow::tr(label));
}

void CPropertyTabsWindow::DisplayTabGroup(int group)
{
    if (group == m_displayed)
        return;
    m_tabs->setUpdatesEnabled(false);
    while (m_tabs->count() > 0)
    {
        m_tabs->setCurrentIndex(0);
        m_tabs->removeTab(0);
    }
    for (QWidget* page : {m_blank, m_pen, m_palette, m_cells, static_cast<QWidget*>(m_bar), m_text})
        page->hide();

    auto penAndPalette = [this]
    {
        AddTab(m_pen, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Pen"));
        AddTab(m_palette, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Colour Palette"));
    };
    switch (group)
    {
    case eDrawingGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Drawing"));
        AddTab(m_cells, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Cells"));
        AddTab(m_text, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Text"));
        penAndPalette();
        break;
    case eImageGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Image"));
        AddTab(m_cells, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Cells"));
        penAndPalette();
        break;
    case ePegGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Peg"));
        penAndPalette();
        break;
    case eCameraGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Camera"));
        penAndPalette();
        break;
    case eMotionPointGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Motion Point"));
        penAndPalette();
        break;
    case eSoundGroup:
    case eEffectGroup:
        penAndPalette();
        break;
    case eMediaGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Media"));
        penAndPalette();
        break;
    case eDropShadowGroup:
        if (dynamic_cast<FX_DropShadow*>(CPropertyBar::CurrentEffect()))
            AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Drop Shadow"));
        penAndPalette();
        break;
    case eColorTransformGroup:
        if (dynamic_cast<FX_ColorTransform*>(CPropertyBar::CurrentEffect()))
            AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Colour Transform"));
        penAndPalette();
        break;
    case eBoneGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Bone"));
        penAndPalette();
        break;
    case eSkeletonGroup:
        AddTab(m_bar, QT_TRANSLATE_NOOP("CPropertyTabsWindow", "Skeleton"));
        penAndPalette();
        break;
    default:
        m_tabs->addTab(m_blank, QString());
        break;
    }
    m_displayed = group;
    m_tabs->setUpdatesEnabled(true);
    m_tabs->setCurrentIndex(0);
}
