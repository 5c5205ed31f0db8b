#include "CPropertyBar.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_EffectLevel.h"
#include "FX_Effects.h"
#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// The forms of the pages by panel type.
char const* const kPageForms[9] = {nullptr,
                                   "forms/ElementTabDlgForm.ui",
                                   "forms/PegTabDlgForm.ui",
                                   "forms/CameraTabDlgForm.ui",
                                   "forms/SplineTabDlgForm.ui",
                                   "forms/ColorTransformForm.ui",
                                   "forms/FXUI_DropShadow.ui",
                                   "forms/BoneTabDlgForm.ui",
                                   "forms/SkeletonTabDlgForm.ui"};

bool PointSelected()
{
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    return kind == AS_CellIterator::eSplinePoint || kind == AS_CellIterator::eFramePoint;
}
} // namespace

CPropertyBar::CPropertyBar(QWidget* parent, char const* name) : GUT_PropertyPanel(parent, name)
{
    setWindowTitle(QCoreApplication::translate("CPropertyBar", "Properties"));
    UT_String const icon = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::AppIconSmall);
    setWindowIcon(QIcon(RM_CoreResource::RM_GetResourcePath(icon).ToQString()));

    // The bar looks the same whether or not its window is active.
    QPalette colours = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
    {
        auto const r = static_cast<QPalette::ColorRole>(role);
        colours.setColor(QPalette::Inactive, r, colours.color(QPalette::Active, r));
    }
    setPalette(colours);

    auto* box = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    box->addWidget(m_stack);
    m_blank = new QWidget(m_stack);
    m_blank->setMinimumSize(128, 200);
    m_stack->addWidget(m_blank);

    // Loading order: element, bone, camera, peg, skeleton, motion-path point, colour transform, drop shadow.
    for (int const type : {eElementPanel, eBonePanel, eCameraPanel, ePegPanel, eSkeletonPanel, eSplinePanel,
                           eColorTransformPanel, eDropShadowPanel})
        m_pages[type] = LoadPage(kPageForms[type]);

    m_displayed = eBlankPanel;
    DisplayPanel(eElementPanel);
}

CPropertyBar::~CPropertyBar() = default;

QWidget* CPropertyBar::LoadPage(char const* form)
{
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(form)).ToQString());
    if (!file.exists())
        return nullptr;
    UI_WidgetFactory factory;
    QWidget* page = factory.load(&file, m_stack);
    if (!page)
        return nullptr;
    m_stack->addWidget(page);
    if (auto* panel = qobject_cast<GUT_BasePanelDlg*>(page))
        panel->FinishCreate();
    page->hide();
    return page;
}

QWidget* CPropertyBar::GetPage(int type) const
{
    return type > 0 && type < static_cast<int>(m_pages.size()) ? m_pages[type] : nullptr;
}

FX_Base* CPropertyBar::CurrentEffect()
{
    auto const* level =
        dynamic_cast<AS_EffectLevel const*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    return level ? level->GetEffect() : nullptr;
}

void CPropertyBar::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    for (int const type : {eElementPanel, eCameraPanel, ePegPanel, eSplinePanel, eColorTransformPanel,
                           eSkeletonPanel, eBonePanel})
        if (auto* page = qobject_cast<GUT_PropertyPanel*>(m_pages[type]))
            page->Initialize(doc);
    if (!doc)
    {
        m_wanted = eBlankPanel;
        DisplayPanel(eBlankPanel);
    }
}

void CPropertyBar::OnUpdateCellIterator(AS_CellIteratorObserverData const& notification)
{
    if (notification.m_state != AS_CellIteratorObserverData::eSelectionChanged)
        return;
    int wanted = m_wanted;
    switch (AS_GlobalCellIteratorObservable.GetCurrentLevelSelectionType())
    {
    case 0:
    case AS_CellIterator::eSound:
    case AS_CellIterator::eParamGroup:
        wanted = eBlankPanel;
        break;
    case AS_CellIterator::eDrawingCells:
        wanted = PointSelected() ? eSplinePanel : eElementPanel;
        break;
    case AS_CellIterator::eMediaLink:
        wanted = eElementPanel;
        break;
    case AS_CellIterator::ePeg:
        wanted = PointSelected() ? eSplinePanel : ePegPanel;
        break;
    case AS_CellIterator::eCamera:
        wanted = eCameraPanel;
        break;
    case AS_CellIterator::eEffect:
    {
        FX_Base* effect = CurrentEffect();
        if (dynamic_cast<FX_DropShadow*>(effect))
            wanted = eDropShadowPanel;
        else if (dynamic_cast<FX_ColorTransform*>(effect))
            wanted = eColorTransformPanel;
        else
            wanted = eBlankPanel;
        break;
    }
    case AS_CellIterator::eSkeleton:
        wanted = PointSelected() ? eSplinePanel : eSkeletonPanel;
        break;
    case AS_CellIterator::eBone:
        wanted = PointSelected() ? eSplinePanel : eBonePanel;
        break;
    default:
        break;
    }
    if (wanted != m_wanted)
    {
        m_wanted = wanted;
        DisplayPanel(wanted);
    }
}

void CPropertyBar::DisplayPanel(int type)
{
    if (type == m_displayed)
        return;
    m_stack->setUpdatesEnabled(false);
    auto show = [this](QWidget* page) { m_stack->setCurrentWidget(page ? page : m_blank); };
    switch (type)
    {
    case eElementPanel:
    case ePegPanel:
    case eCameraPanel:
    case eSplinePanel:
    case eBonePanel:
    case eSkeletonPanel:
        show(m_pages[type]);
        break;
    case eColorTransformPanel:
    case eDropShadowPanel:
        // Without a current level the page shown stays.
        if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
        {
            FX_Base* effect = CurrentEffect();
            bool const fits = type == eColorTransformPanel
                                  ? dynamic_cast<FX_ColorTransform*>(effect) != nullptr
                                  : dynamic_cast<FX_DropShadow*>(effect) != nullptr;
            show(fits ? m_pages[type] : nullptr);
        }
        break;
    default:
        show(nullptr);
        break;
    }
    m_displayed = type;
    m_stack->setUpdatesEnabled(true);
}
