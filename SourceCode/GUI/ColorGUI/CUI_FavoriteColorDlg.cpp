#include "CUI_FavoriteColorDlg.h"

#include "WUI_ConsumerDocument.h"

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CPenStyle.h"
#include "CUI_ColorPreview.h"
#include "CUI_ColorSampling.h"
#include "CUI_EditFavoriteColorCommand.h"
#include "GUT_ActionTarget.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "UI_DialogController.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UT_SkinsManager.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QFrame>
#include <QVBoxLayout>

namespace
{
std::function<void(CM_Rgba const&)>& Sink()
{
    static std::function<void(CM_Rgba const&)> sink;
    return sink;
}

// The GUI configuration's switch that lets the favourite pots be edited in the colour picker.
constexpr auto kPotsInPicker = static_cast<GUT_ConfigGUI::BoolConfig_t>(73);

QRgb ToRgb(CM_Rgba const& c)
{
    return qRgba(c.r, c.g, c.b, c.a);
}
} // namespace

void CUI_MainColorPickerMgr::SetColorSink(std::function<void(CM_Rgba const&)> sink)
{
    Sink() = std::move(sink);
}

CUI_MainColorPickerMgr::CUI_MainColorPickerMgr(QWidget* parent, QList<CUI_FavoriteColor*> const& pots)
    : QObject(parent), m_favorites(pots)
{
}

CUI_MainColorPickerMgr::~CUI_MainColorPickerMgr()
{
    if (m_observing)
        GR_GlobalPenStyleObservable::Instance().RemoveObserver(this);
    if (CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
        picker && picker->GetListener() == this)
        picker->SetListener(nullptr, false);
}

void CUI_MainColorPickerMgr::FinishCreate()
{
    GR_GlobalPenStyleObservable::Instance().AddObserver(this);
    m_observing = true;
    for (CUI_FavoriteColor* pot : m_favorites)
    {
        connect(pot, &QAbstractButton::clicked, this, &CUI_MainColorPickerMgr::OnFavColorSelected);
        connect(pot, &CUI_FavoriteColor::doubleclicked, this, &CUI_MainColorPickerMgr::EditSelectedColor);
    }
    if (!m_favorites.isEmpty())
    {
        m_favorites.front()->setEnabled(true);
        m_favorites.front()->click();
    }
}

void CUI_MainColorPickerMgr::OnFavColorSelected(bool)
{
    auto* pot = qobject_cast<CUI_FavoriteColor*>(sender());
    if (!pot)
        return;
    if (m_current)
        m_current->setSelected(false);
    m_current = pot;
    m_current->setSelected(true);
    OnColorChanged();
}

void CUI_MainColorPickerMgr::OnColorChanged()
{
    if (!m_current)
        return;
    m_lastColor = m_current->GetColor();
    if (Sink())
        Sink()(m_lastColor);
}

void CUI_MainColorPickerMgr::OnUpdatePenstyleEditor(OB_PenStyleUpdateData const&)
{
    CPenStyle const* pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    CAnimationSetObj* project = m_doc ? m_doc->GetAnimationSet() : nullptr;
    CM_PaletteList* palettes = project ? project->GetCurrentPaletteList() : nullptr;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!pen || !palettes || !scene || !m_current)
        return;
    CM_StylizedColor const resolved = palettes->GetColor(scene->GetDopeSheetId(), pen->GetColorID());
    auto const* colour = dynamic_cast<CM_Color const*>(resolved.GetColor());
    if (!colour)
        return;
    CM_Rgba const c = colour->GetColor(resolved.GetStyle());
    if (c == m_lastColor)
        return;
    for (CUI_FavoriteColor* pot : m_favorites)
        if (pot->GetColor() == c)
        {
            pot->click();
            return;
        }
    m_current->InitColor(c);
    OnColorChanged();
}

void CUI_MainColorPickerMgr::EditSelectedColor()
{
    if (!UT_Config<GUT_ConfigGUI>::GetConfig(kPotsInPicker))
        return;
    CM_SingleVersionColor const colour = CUI_MakeSolidColor(
        UT_String(QCoreApplication::translate("CUI_FavoriteColorDlg", "Colour")), m_lastColor);
    m_editingInPicker = true;
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::GetInstance();
    picker->SetListener(this, colour, true);
    picker->SetCurrentColor(colour);
    picker->SetWindowModality(true);
    picker->Show();
}

void CUI_MainColorPickerMgr::OnAdvancedColorPickerClosed(CM_SingleVersionColor const& colour)
{
    m_pickedColor = colour.GetRgba();
    CAnimationSetObj* project = m_doc ? m_doc->GetAnimationSet() : nullptr;
    if (m_current && !(m_pickedColor == m_current->GetColor()))
    {
        CUI_EditFavoriteColorCommand command(m_current, m_pickedColor, UT_Point(-1, -1));
        UT_Command* inverse = command.Execute();
        if (inverse && project)
            project->GetUndoRedoManager()->AddUndo(
                inverse, UT_String(QCoreApplication::translate("CUI_FavoriteColorDlg", "Edit Colour")));
        else
            delete inverse;
    }
    m_editingInPicker = false;
}

void CUI_MainColorPickerMgr::Load(UT_String const& path)
{
    QFile file(path.ToQString());
    if (file.open(QIODevice::ReadOnly))
        LoadFrom(file);
}

void CUI_MainColorPickerMgr::LoadFrom(QIODevice& device)
{
    QDomDocument document;
    if (!document.setContent(&device))
        return;
    QDomNode child = document.documentElement().firstChild();
    for (CUI_FavoriteColor* pot : m_favorites)
    {
        if (child.isNull())
            break;
        QDomElement const element = child.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String("color"))
        {
            QString const r = element.attribute(QStringLiteral("r"));
            QString const g = element.attribute(QStringLiteral("g"));
            QString const b = element.attribute(QStringLiteral("b"));
            QString const a = element.attribute(QStringLiteral("a"));
            if (!r.isEmpty() && !g.isEmpty() && !b.isEmpty() && !a.isEmpty())
                pot->SetColor(QColor(std::clamp(r.toInt(), 0, 255), std::clamp(g.toInt(), 0, 255),
                                     std::clamp(b.toInt(), 0, 255), std::clamp(a.toInt(), 0, 255)));
        }
        child = child.nextSibling();
    }
    OnColorChanged();
}

// ------------------------------------------------------------------------------------------ with spectrum

CUI_MainColorPickerMgrEx::CUI_MainColorPickerMgrEx(QWidget* parent, CUI_ColorSampling* sampler,
                                                   CUI_ColorPreview* preview,
                                                   QList<CUI_FavoriteColor*> const& pots)
    : CUI_MainColorPickerMgr(parent, pots), m_sampler(sampler), m_preview(preview)
{
}

void CUI_MainColorPickerMgrEx::FinishCreate()
{
    if (m_sampler)
    {
        connect(m_sampler, &CUI_ColorSampling::ColorSelected, this,
                &CUI_MainColorPickerMgrEx::OnNewSelectedColor);
        connect(m_sampler, &CUI_ColorSampling::IntermediateColorSelected, this,
                &CUI_MainColorPickerMgrEx::OnIntermediateColorSelected);
        connect(m_sampler, &CUI_ColorSampling::AdvancedColorSelected, this,
                &CUI_MainColorPickerMgrEx::OnAdvancedColorSelected);
        // Every pot takes its place on the spectrum, or the nearest colour the spectrum has.
        for (CUI_FavoriteColor* pot : m_favorites)
        {
            CM_Rgba const c = pot->GetColor();
            unsigned colour = qRgba(c.r, c.g, c.b, 255);
            QPoint point = m_sampler->GetFirstPoint(colour);
            if (point.x() < 0)
            {
                point = QPoint(0, 0);
                m_sampler->GetClosestColor(colour, point);
                pot->InitColor(CM_Rgba(static_cast<unsigned char>(qRed(colour)),
                                       static_cast<unsigned char>(qGreen(colour)),
                                       static_cast<unsigned char>(qBlue(colour)), 255));
            }
            pot->SetColorPos(UT_Point(point.x(), point.y()));
        }
    }
    if (m_preview)
        m_preview->show();
    CUI_MainColorPickerMgr::FinishCreate();
}

void CUI_MainColorPickerMgrEx::OnColorChanged()
{
    if (m_sampler && m_current)
    {
        CM_Rgba const c = m_current->GetColor();
        if (m_editingInPicker || c.a != 255)
            m_sampler->SetSelectedColorPos(QPoint(-1, -1), CUI_ColorSampling::eAdvanced);
        else
        {
            QPoint const point = m_sampler->GetFirstPoint(ToRgb(c));
            m_current->SetColorPos(UT_Point(point.x(), point.y()));
            if (point.x() < 0)
                m_sampler->SetSelectedColorPos(QPoint(-1, -1), CUI_ColorSampling::eAdvanced);
            else
                m_sampler->SetSelectedColorPos(point, CUI_ColorSampling::eIntermediate);
        }
    }
    CUI_MainColorPickerMgr::OnColorChanged();
}

void CUI_MainColorPickerMgrEx::OnIntermediateColorSelected()
{
    if (!m_current || !m_sampler)
        return;
    QRgb const c = m_sampler->GetSelectedColor();
    m_current->InitColor(CM_Rgba(static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                                 static_cast<unsigned char>(qBlue(c)), 255));
    m_current->update();
}

void CUI_MainColorPickerMgrEx::OnNewSelectedColor()
{
    if (!m_current || !m_sampler)
        return;
    QRgb const c = m_sampler->GetSelectedColor();
    QPoint const at = m_sampler->GetSelectedColorPos();
    CUI_EditFavoriteColorCommand command(m_current,
                                         CM_Rgba(static_cast<unsigned char>(qRed(c)),
                                                 static_cast<unsigned char>(qGreen(c)),
                                                 static_cast<unsigned char>(qBlue(c)), 255),
                                         UT_Point(at.x(), at.y()));
    UT_Command* inverse = command.Execute();
    CAnimationSetObj* project = m_doc ? m_doc->GetAnimationSet() : nullptr;
    if (inverse && project)
        project->GetUndoRedoManager()->AddUndo(
            inverse, UT_String(QCoreApplication::translate("CUI_FavoriteColorDlg", "Edit Colour")));
    else
        delete inverse;
    if (m_preview)
        m_preview->SetColor(QColor::fromRgb(c));
    OnColorChanged();
}

void CUI_MainColorPickerMgrEx::OnAdvancedColorSelected()
{
    if (m_editingInPicker && m_current)
    {
        m_current->InitColor(m_pickedColor);
        m_current->update();
    }
    if (m_preview && m_current)
        m_preview->SetColor(m_current->GetQColor());
}

// ------------------------------------------------------------------------------------------ panel

CUI_FavoriteColorDlg::CUI_FavoriteColorDlg(QWidget* parent, char const*)
    : GUT_PropertyPanel(parent, "CUI_FavoriteColorDlgForm")
{
    setObjectName(QStringLiteral("CUI_FavoriteColorDlgForm"));
    GUT_ActionTargetList::RegisterTarget(this);
}

CUI_FavoriteColorDlg* CUI_FavoriteColorDlg::loader(QWidget* parent)
{
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("forms/CUI_FavotieColorDlg.ui")).ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory(UI_DialogController::ActionRegistry());
    QWidget* form = factory.load(&file);
    file.close();
    if (!form)
        return nullptr;
    auto* panel = new CUI_FavoriteColorDlg(parent, "CUI_FavoriteColorDlgForm");
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(form);
    panel->FinishCreate();
    return panel;
}

void CUI_FavoriteColorDlg::FinishCreate()
{
    QList<CUI_FavoriteColor*> const pots = findChildren<CUI_FavoriteColor*>();
    QFrame* frame = findChild<QFrame*>(QStringLiteral("colorSampling"));
    if (!frame)
        frame = new QFrame(this);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
    auto* sampler = new CUI_ColorSampling(frame, "MainColorSampling");
    sampler->SetColorSamplingImage(
        UT_SkinsManager::GetInstance()->LoadImage(QStringLiteral("colorPalette/spectrum.png")));
    sampler->SetColorIndicatorImage(UT_SkinsManager::GetInstance()->LoadImage(
        QStringLiteral("colorPalette/ColorPickerSamplingIndicator.png")));
    box->addWidget(sampler);
    m_manager = new CUI_MainColorPickerMgrEx(this, sampler, nullptr, pots);
    m_manager->FinishCreate();
}

void CUI_FavoriteColorDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    if (!m_manager)
        return;
    m_manager->SetDocument(doc);
    // A consumer product's project brings its own favourite colours.
    if (auto const* const consumer = dynamic_cast<WUI_ConsumerDocument const*>(doc))
    {
        WUI_PreviewPrjFile const record = consumer->GetPrjFile();
        UT_String path;
        if (record.GetFile(UT_String("colors"), path))
            m_manager->Load(path);
    }
}

void CUI_FavoriteColorDlg::OnEditCurrentColor()
{
    if (m_manager)
        m_manager->EditSelectedColor();
}
