#include "DS_ElementInfoTabDlg.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingKey.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_LabelCommands.h"
#include "DopeSheetTr.h"
#include "GR_DrawingObj.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "UI_DialogController.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_RenderUtil.h"
#include "WUI_DocumentInterface.h"
#include "ZVSAppCommandInterface.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <list>

namespace
{

constexpr int kPreviewSide = 128;
constexpr int kPreviewPeriod = 2000;

} // namespace

DS_ElementInfoTabDlg::DS_ElementInfoTabDlg(QWidget* parent, char const* name)
    : GUT_PropertyPanel(parent, name), m_drawingStamp(GR_DrawingObjModif::GetNewStamp())
{
}

DS_ElementInfoTabDlg::~DS_ElementInfoTabDlg() = default;

int DS_ElementInfoTabDlg::TickInterval(int maximum, int height)
{
    int const eighth = height / 8;
    // A slider too small for a tick every eighth of its height gets none.
    return eighth > 0 ? maximum / eighth + 1 : 0;
}

void DS_ElementInfoTabDlg::FinishCreate()
{
    GUT_PropertyPanel::FinishCreate();
    m_slider = findChild<QSlider*>(QStringLiteral("slider"));
    if (m_slider)
    {
        connect(m_slider, &QSlider::sliderPressed, this, &DS_ElementInfoTabDlg::OnFrameSliderPressed);
        connect(m_slider, &QSlider::valueChanged, this, &DS_ElementInfoTabDlg::OnFrameSliderChange);
        connect(m_slider, &QSlider::sliderReleased, this, &DS_ElementInfoTabDlg::OnFrameSliderReleased);
        m_slider->setTickInterval(1);
        m_slider->setPageStep(1);
    }
    m_nameEdit = findChild<QLineEdit*>(QStringLiteral("drawingName"));
    if (m_nameEdit)
        // Focus loss commits the typed name as Return does.
        connect(m_nameEdit, &QLineEdit::editingFinished, this, &DS_ElementInfoTabDlg::OnNameChange);
    m_preview = findChild<QLabel*>(QStringLiteral("preview"));
    m_frameLabel = findChild<QLabel*>(QStringLiteral("frameNb"));
    m_elementLabel = findChild<QLabel*>(QStringLiteral("elementName"));
    m_showPreview = findChild<QCheckBox*>(QStringLiteral("_showPreview"));
    if (m_showPreview)
        connect(m_showPreview, &QCheckBox::stateChanged, this, &DS_ElementInfoTabDlg::OnShowStateChanged);
    if (m_preview)
        m_preview->setPixmap(QPixmap());
    m_canvas = std::make_unique<SR_BitMapCanvasQImage>();
    m_canvas->Create(kPreviewSide, kPreviewSide, 32);
    m_canvas->SetWindowPos(0, 0, kPreviewSide, kPreviewSide);
    m_renderer = std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false);
    if (m_preview)
        m_preview->setFixedSize(kPreviewSide, kPreviewSide);
    m_canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
    UI_DialogController dialogFonts(nullptr, "");
    dialogFonts.CorrectCustomFont(this);
    m_previewTimer = new QTimer(this);
    connect(m_previewTimer, &QTimer::timeout, this, &DS_ElementInfoTabDlg::UpdatePreview);
    m_previewTimer->start(kPreviewPeriod);
    Enable();
}

void DS_ElementInfoTabDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    m_project = doc ? doc->GetAnimationSet() : nullptr;
    Enable();
}

void DS_ElementInfoTabDlg::SetProject(CAnimationSetObj* project)
{
    m_project = project;
    Enable();
}

bool DS_ElementInfoTabDlg::InPlayback() const
{
    ZVSAppCommandInterface* const application = ZVSAppCommandInterface::_instance;
    return application && application->InPlayback();
}

void DS_ElementInfoTabDlg::Refresh()
{
    if (m_busy)
        return;
    m_drawingNames.clear();
    m_element = nullptr;
    m_drawing = nullptr;
    m_pendingInverse.reset();
    Enable();
    QTimer::singleShot(1, this, &DS_ElementInfoTabDlg::UpdatePreview);
}

void DS_ElementInfoTabDlg::RefreshForFrameChange()
{
    if (!InPlayback())
        Refresh();
}

bool DS_ElementInfoTabDlg::IsSelectionValid(int& frame)
{
    AS_CellIterator const& iterator = AS_GlobalCellIteratorObservable;
    m_sequenceLength = 0;
    frame = iterator.GetCurrentFrame();
    AS_DrawingLevelObj* level = nullptr;
    if (m_project && !iterator.IsEmptySelection() && iterator.IsOneLevelSelection() &&
        iterator.GetLeftIdx() == iterator.GetCurrentLevelIdx(iterator.GetSelectionGroup()))
        level = dynamic_cast<AS_DrawingLevelObj*>(iterator.GetCurrentLevelPtr());
    if (!level)
    {
        m_element = nullptr;
        m_drawing = nullptr;
        return false;
    }
    if (iterator.IsOneCellSelection() || iterator.IsByLevel())
    {
        int start = frame;
        int const length = level->GetCurrentExposure(start);
        m_sequenceLength = start + length - frame;
    }
    else
        m_sequenceLength = iterator.GetBottomFrame() - iterator.GetTopFrame() + 1;
    m_sequenceLength = std::max(m_sequenceLength, 1);
    return true;
}

void DS_ElementInfoTabDlg::Enable()
{
    AS_DrawingLevelObj* const previousElement = m_element;
    AS_DopeSheetDrawingObj* const previousDrawing = m_drawing;
    int frame = 0;
    bool const valid = IsSelectionValid(frame);
    AS_DrawingLevelObj* element = nullptr;
    AS_DopeSheetDrawingObj* drawing = nullptr;
    if (valid)
    {
        element = dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
        drawing = element ? element->GetDrawing(frame) : nullptr;
    }
    if (element != previousElement || drawing != previousDrawing || m_drawingNames.empty())
    {
        m_element = element;
        m_drawing = drawing;
        m_currentName = drawing ? drawing->GetNameSuffix() : UT_String();
        BuildDrawingNames();
    }
    if (valid != m_enabled)
    {
        for (QWidget* widget : std::initializer_list<QWidget*>{m_slider, m_nameEdit})
            if (widget)
            {
                QSignalBlocker const quiet(widget);
                widget->setEnabled(valid);
            }
        m_enabled = valid;
    }
    if (valid && m_element)
    {
        if (m_elementLabel)
            m_elementLabel->setText(m_element->GetLevelName().ToQString());
        if (m_frameLabel)
        {
            UT_String const first = UT_FormatMessage("%i", frame + 1);
            if (m_sequenceLength == 1)
                m_frameLabel->setText(
                    UT_FormatMessage(UT_String(DopeSheetTr::DS_ElementInfoTabDlg::tr("Frame %S")), first)
                        .ToQString());
            else
                m_frameLabel->setText(
                    UT_FormatMessage(UT_String(DopeSheetTr::DS_ElementInfoTabDlg::tr("Frames %S to %S")),
                                     first, UT_FormatMessage("%i", frame + m_sequenceLength))
                        .ToQString());
        }
    }
    else
    {
        if (m_elementLabel)
            m_elementLabel->clear();
        if (m_frameLabel)
            m_frameLabel->clear();
    }
    if (m_slider && m_enabled && m_drawingNames.size() < 2)
        m_slider->setEnabled(false);
    UpdateEdit();
}

void DS_ElementInfoTabDlg::BuildDrawingNames()
{
    m_drawingNames.assign(1, UT_String());
    int position = 0;
    if (m_element)
    {
        std::list<AS_MediaName> names;
        m_element->GetNameCol(names);
        if (!names.empty())
            for (UT_String const& name : names.front().m_parts)
            {
                if (m_drawing && name == m_currentName)
                    position = static_cast<int>(m_drawingNames.size());
                m_drawingNames.push_back(name);
            }
    }
    if (!m_slider)
        return;
    QSignalBlocker const quiet(m_slider);
    int const count = static_cast<int>(m_drawingNames.size());
    if (count < 2)
    {
        m_slider->setRange(0, 0);
        m_slider->setEnabled(false);
    }
    else
    {
        m_slider->setEnabled(m_enabled);
        m_slider->setRange(0, count - 1);
    }
    m_slider->setValue(position);
    m_slider->setTickInterval(TickInterval(m_slider->maximum(), m_slider->height()));
}

void DS_ElementInfoTabDlg::UpdateEdit()
{
    if (!m_nameEdit)
        return;
    QSignalBlocker const quiet(m_nameEdit);
    m_nameEdit->setText(m_drawing ? m_drawing->GetNameSuffix().ToQString() : QString());
}

void DS_ElementInfoTabDlg::UpdatePreview()
{
    if (!m_preview || !m_canvas || !isVisible() || isHidden() || isMinimized() || !isEnabled() ||
        InPlayback() || !m_showPreview || !m_showPreview->isChecked())
        return;
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (!scene)
        return;
    GR_DrawingObj* const content = m_drawing ? m_drawing->GetDrawingObj() : nullptr;
    if (m_drawing && content && m_element)
    {
        AS_DrawingKey const key(scene->GetDopeSheetId(), m_element->GetLevelId(), m_drawing->GetDrawingId());
        bool const stale =
            !m_drawingKey || !(key == *m_drawingKey) || content->GetModificationStamp() != m_drawingStamp;
        if (stale)
        {
            m_drawingKey = std::make_unique<AS_DrawingKey>(key);
            m_drawingStamp = content->GetModificationStamp();
            QColor const window = m_preview->palette().color(QPalette::Current, QPalette::Window);
            VS_RGBA const background(static_cast<unsigned char>(window.red()),
                                     static_cast<unsigned char>(window.green()),
                                     static_cast<unsigned char>(window.blue()), 255);
            m_renderer->FreeTextureMemory();
            VS_RenderUtil::RenderDrawing(m_drawing, scene, m_canvas.get(), background, m_renderer.get(), true,
                                         true);
        }
        // The label is set again only when its picture changed: setting it repaints the window, which an
        // idle program would otherwise do at every tick.
        if (stale || m_preview->pixmap().isNull())
        {
            m_preview->clear();
            if (QImage const* image = m_canvas->GetImage())
                m_preview->setPixmap(QPixmap::fromImage(*image));
        }
        return;
    }
    if (!m_preview->pixmap().isNull() || !m_preview->text().isEmpty())
        m_preview->clear();
    m_drawingKey.reset();
    m_drawingStamp = GR_DrawingObjModif::GetNewStamp();
}

void DS_ElementInfoTabDlg::OnShowStateChanged(int state)
{
    if (state == Qt::Checked)
    {
        // The last picture may be stale: draw it again.
        m_drawingKey.reset();
        UpdatePreview();
    }
    else if (m_preview)
        m_preview->clear();
}

void DS_ElementInfoTabDlg::Notify(bool final, UT_String const& name)
{
    if (!m_project)
        return;
    AS_CellIterator iterator = AS_GlobalCellIteratorObservable;
    if (iterator.IsOneCellSelection() || iterator.IsByLevel())
        iterator.SetSelectionToCurrentPos();
    CSelection const topLeft = iterator.GetTopLeft();
    iterator.SetCurrentPos(topLeft.m_frame, topLeft.m_idx);
    iterator.SetSelection(topLeft.m_frame, topLeft.m_idx, topLeft.m_frame + m_sequenceLength - 1,
                          topLeft.m_idx);
    m_busy = true;
    CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
    AS_MediaName media;
    media.m_name = name;
    media.m_parts.push_back(name);
    DC_ReLabelCellCommand command(m_project, true, iterator, media,
                                  scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
    std::unique_ptr<UT_Command> inverse(command.Execute());
    if (final)
    {
        // A drag's first step holds the state before the whole drag.
        std::unique_ptr<UT_Command> entry =
            m_pendingInverse ? std::move(m_pendingInverse) : std::move(inverse);
        if (entry)
            if (UT_UndoRedoManager* undo = m_project->GetUndoRedoManager())
                undo->AddUndo(std::move(entry),
                              UT_String(DopeSheetTr::DS_ElementInfoTabDlg::tr("Rename Cell")));
    }
    else if (!m_pendingInverse)
        m_pendingInverse = std::move(inverse);
    m_busy = false;
}

void DS_ElementInfoTabDlg::OnFrameSliderPressed()
{
    m_sliderHeld = true;
}

void DS_ElementInfoTabDlg::OnFrameSliderReleased()
{
    m_sliderHeld = false;
    if (m_slider)
        OnFrameSliderChange(m_slider->value());
}

void DS_ElementInfoTabDlg::OnFrameSliderChange(int value)
{
    if (!m_element || m_busy)
        return;
    UT_String const name =
        value > 0 && value < static_cast<int>(m_drawingNames.size()) ? m_drawingNames[value] : UT_String();
    m_drawing = name.empty() ? nullptr : m_element->GetDrawing(name);
    UpdateEdit();
    UpdatePreview();
    if (m_sliderHeld)
    {
        Notify(false, name);
        return;
    }
    if (name != m_currentName)
    {
        // The first step records the present state; the second makes the one undo entry.
        Notify(false, m_currentName);
        Notify(true, name);
        m_currentName = name;
    }
    else
        Notify(true, m_currentName);
}

void DS_ElementInfoTabDlg::OnNameChange()
{
    if (m_busy || !m_nameEdit)
        return;
    QString const typed = m_nameEdit->text();
    UT_String name;
    if (!typed.isEmpty())
    {
        AS_DopeSheetDrawingObj* const found = m_element ? m_element->GetDrawing(UT_String(typed)) : nullptr;
        if (!found)
        {
            m_busy = true;
            UT_WarningMessage(
                UT_String(DopeSheetTr::DS_ElementInfoTabDlg::tr("Drawing not found.\n[E1069]")));
            m_busy = false;
            UpdateEdit();
            return;
        }
        name = found->GetNameSuffix();
        m_drawing = found;
    }
    else
        m_drawing = nullptr;
    if (name == m_currentName)
        return;
    UpdateEdit();
    UpdatePreview();
    if (m_slider)
    {
        int position = 0;
        for (std::size_t i = 1; i < m_drawingNames.size(); ++i)
            if (m_drawingNames[i] == name)
                position = static_cast<int>(i);
        QSignalBlocker const quiet(m_slider);
        m_slider->setValue(position);
    }
    Notify(true, name);
    m_currentName = name;
}
