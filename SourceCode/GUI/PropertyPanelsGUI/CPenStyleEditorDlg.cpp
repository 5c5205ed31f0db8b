#include "CPenStyleEditorDlg.h"

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CPenSizeListBox.h"
#include "CPenStyle.h"
#include "CPenStyleList.h"
#include "GR_PenStyleManager.h"
#include "GTL_BrushShapeWidgets.h"
#include "GUT_ConfigGUI.h"
#include "GUT_PenStyleRender.h"
#include "PL_DeviceContext.h"
#include "PenStyleCommand.h"
#include "RM_GuiResource.h"
#include "UT_Config.h"
#include "UT_MakeUnique.h"
#include "UT_Rect.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

#include <QAbstractButton>
#include <QFrame>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTableWidgetItem>
#include <QVBoxLayout>

namespace
{
// GUI configuration entries the pen panel reads.
constexpr auto kPenListShown = GUT_ConfigGUI::PenListShown;
constexpr auto kPreviewInPenColour = GUT_ConfigGUI::PenPreviewInPenColor;
constexpr auto kEraserPenIndex = GUT_ConfigGUI::EraserPenIndex;
constexpr auto kLowestMaximum = GUT_ConfigGUI::LowestPenMaximum;
constexpr auto kLowestMinimum = GUT_ConfigGUI::LowestPenMinimum;

constexpr unsigned long kPreviewGrey = 0x969696;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "CPenStyleEditorDlg";

AS_DopeSheetId CurrentSceneId()
{
    CDopeSheetObj const* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

CPenStyle* CurrentPen()
{
    return GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
}

// Black, or the pen's own colour in the current scene when the product previews pens in colour.
unsigned long PreviewColour(CPenStyle const& pen)
{
    if (!UT_Config<GUT_ConfigGUI>::GetConfig(kPreviewInPenColour))
        return 0;
    CDopeSheetObj const* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    CM_PaletteList const* palettes = scene ? scene->GetPalList() : nullptr;
    if (!palettes)
        return 0;
    CM_StylizedColor const found = palettes->GetColor(scene->GetDopeSheetId(), pen.GetColorID());
    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
    if (!colour)
        return 0;
    CM_Rgba const rgba = colour->GetColor(found.GetStyle());
    return (rgba.r | (rgba.g << 8) | (static_cast<unsigned long>(rgba.b) << 16)) & 0xFFFFFF;
}

// Runs a command through the undo manager under the label, or directly without one.
void Run(UT_Command& command, UT_UndoRedoManager* undo, char const* label)
{
    if (undo)
        undo->ExecuteCommand(&command, UT_Translate(label, kTranslationContext));
    else
        delete command.Execute();
}
} // namespace

CPenStyleEditorView::CPenStyleEditorView(QWidget* parent, char const* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setFixedSize(75, 75);
}

void CPenStyleEditorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (CPenStyle const* current = CurrentPen())
    {
        PL_DeviceContext dc(&painter);
        UT_Rect rect(3, 3, width() - 3, width() - 3);
        GUT_PenStyleRender(*current).DrawInEditor(dc, rect, kPreviewGrey, 0);
    }
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

CPenStyleEditorDlg::CPenStyleEditorDlg(QWidget* parent, char const* name)
    : GUT_PropertyPanel(parent, name), m_pen(std::make_unique<CPenStyle>())
{
}

CPenStyleEditorDlg::~CPenStyleEditorDlg()
{
    if (m_observing)
        GR_GlobalPenStyleObservable::Instance().RemoveObserver(this);
}

bool CPenStyleEditorDlg::PenListEditable() const
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(kPenListShown);
}

void CPenStyleEditorDlg::FinishCreate()
{
    unsigned int const tint = palette().color(QPalette::Button).rgb();
    if (auto* add = findChild<QAbstractButton*>(QStringLiteral("addButton")))
    {
        add->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/add.png"), tint));
        connect(add, &QAbstractButton::clicked, this, &CPenStyleEditorDlg::OnNewPen);
    }
    m_removeButton = findChild<QAbstractButton*>(QStringLiteral("removeButton"));
    if (m_removeButton)
    {
        m_removeButton->setIcon(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String("icons/delete.png"), tint));
        connect(m_removeButton, &QAbstractButton::clicked, this, &CPenStyleEditorDlg::OnDeletePen);
    }
    m_listBox = findChild<CPenSizeListBox*>(QStringLiteral("penSizeListBox"));
    if (m_listBox)
        connect(m_listBox, &CPenSizeListBox::selectionChanged, this, &CPenStyleEditorDlg::OnSelChange);
    m_penView = findChild<CPenStyleEditorView*>(QStringLiteral("penStylePreview"));
    if (!PenListEditable() && m_listBox)
    {
        m_listBox->hide();
        if (layout())
            layout()->update();
    }
    if (auto* frame = findChild<QFrame*>(QStringLiteral("shapePreviewFrame")))
    {
        m_shapeTable = new GTL_ShapeTableWidget(this);
        QLayout* frameLayout = frame->layout();
        if (!frameLayout)
        {
            frameLayout = new QVBoxLayout(frame);
            frameLayout->setContentsMargins(0, 0, 0, 0);
            frameLayout->setSpacing(0);
        }
        frameLayout->addWidget(m_shapeTable);
        m_shapeTable->show();
        connect(m_shapeTable, &QTableWidget::itemClicked, this, &CPenStyleEditorDlg::OnItemClicked);
    }
    m_previewLabel = findChild<QLabel*>(QStringLiteral("previewLabel"));
    m_shapeCombo = findChild<GTL_ShapeComboBox*>(QStringLiteral("shapeComboBox"));

    static char const* const kSliders[] = {"m_minSlider", "m_maxSlider", "m_smoothSlider"};
    static char const* const kEdits[] = {"m_minLineEdit", "m_maxLineEdit", "m_smoothLineEdit"};
    int const lowest[] = {UT_Config<GUT_ConfigGUI>::GetConfig(kLowestMinimum),
                          UT_Config<GUT_ConfigGUI>::GetConfig(kLowestMaximum), 0};
    for (int i = 0; i < 3; ++i)
    {
        m_sliders[i] = findChild<QSlider*>(QLatin1String(kSliders[i]));
        m_edits[i] = findChild<QLineEdit*>(QLatin1String(kEdits[i]));
        // Not installed on the edit: it judges the text once editing is finished, so that a rejected text
        // can be replaced by the pen's value instead of being held back while typed.
        if (m_edits[i])
            m_validators[i] =
                new QIntValidator(lowest[i], static_cast<int>(CPenStyle::PRESSURE_MAX), m_edits[i]);
    }
    if (m_sliders[eMinimum])
    {
        connect(m_sliders[eMinimum], &QSlider::sliderReleased, this, &CPenStyleEditorDlg::EndMinSliderEdit);
        connect(m_sliders[eMinimum], &QSlider::valueChanged, this, &CPenStyleEditorDlg::OnMinSliderEdit);
    }
    if (m_sliders[eMaximum])
    {
        connect(m_sliders[eMaximum], &QSlider::sliderReleased, this, &CPenStyleEditorDlg::EndMaxSliderEdit);
        connect(m_sliders[eMaximum], &QSlider::valueChanged, this, &CPenStyleEditorDlg::OnMaxSliderEdit);
    }
    if (m_sliders[eSmoothing])
    {
        connect(m_sliders[eSmoothing], &QSlider::sliderReleased, this,
                &CPenStyleEditorDlg::EndSmoothSliderEdit);
        connect(m_sliders[eSmoothing], &QSlider::valueChanged, this, &CPenStyleEditorDlg::OnSmoothSliderEdit);
    }
    if (m_edits[eMinimum])
        connect(m_edits[eMinimum], &QLineEdit::editingFinished, this, &CPenStyleEditorDlg::OnMinEdit);
    if (m_edits[eMaximum])
        connect(m_edits[eMaximum], &QLineEdit::editingFinished, this, &CPenStyleEditorDlg::OnMaxEdit);
    if (m_edits[eSmoothing])
        connect(m_edits[eSmoothing], &QLineEdit::editingFinished, this, &CPenStyleEditorDlg::OnSmoothEdit);
    if (m_shapeCombo)
        connect(m_shapeCombo, &QComboBox::currentIndexChanged, this,
                &CPenStyleEditorDlg::OnBrushShapeChanged);

    if (!m_observing)
    {
        GR_GlobalPenStyleObservable::Instance().AddObserver(this);
        m_observing = true;
    }
}

void CPenStyleEditorDlg::Refresh() {}

void CPenStyleEditorDlg::SetWorkingDoc(WUI_DocumentInterface* doc)
{
    CAnimationSetObj* project = doc ? doc->GetAnimationSet() : nullptr;
    if (project)
        SetPenList(project->GetPenStyles(), project->GetUndoRedoManager());
    else
        SetPenList(nullptr, nullptr);
}

void CPenStyleEditorDlg::SetPenList(CPenStyleList* list, UT_UndoRedoManager* undo)
{
    m_undo = list ? undo : nullptr;
    m_penList = list;
    if (list)
    {
        if (m_listBox)
        {
            signalBlockerHelper<CPenSizeListBox> blocker(m_listBox);
            m_listBox->SetWorkingDoc(list, undo);
            m_listBox->setCurrentRow(0);
        }
        OnSelChange();
        if (list->Size() > 0)
        {
            int index = UT_Config<GUT_ConfigGUI>::GetConfig(kEraserPenIndex);
            if (index < 0 || static_cast<unsigned int>(index) >= list->Size())
                index = 0;
            CPenStyle* eraserPen = list->GetPen(static_cast<unsigned int>(index));
            if (CPenStyle const* current = CurrentPen())
                eraserPen->SetColorID(current->GetColorID());
            GR_GlobalPenStyleManager::Instance().GetEraserStyle() = *eraserPen;
        }
    }
    else if (m_listBox)
    {
        signalBlockerHelper<CPenSizeListBox> blocker(m_listBox);
        m_listBox->SetWorkingDoc(nullptr, nullptr);
    }
    RefreshUI();
    update();
}

void CPenStyleEditorDlg::ChangeMin(unsigned int value)
{
    m_pen->SetMinThickness(value);
    if (m_pen->GetMaxThickness() < value)
        m_pen->SetMaxThickness(value);
}

void CPenStyleEditorDlg::ChangeMax(unsigned int value)
{
    m_pen->SetMaxThickness(value);
    if (m_pen->GetPressureFlag() && value < m_pen->GetMinThickness())
        m_pen->SetMinThickness(value);
}

void CPenStyleEditorDlg::Apply(Field field, unsigned int value)
{
    switch (field)
    {
    case eMinimum:
        ChangeMin(value);
        break;
    case eMaximum:
        ChangeMax(value);
        break;
    case eSmoothing:
        m_pen->SetSmoothing(value);
        break;
    }
}

void CPenStyleEditorDlg::OnTextEdit(Field field)
{
    QLineEdit* edit = m_edits[field];
    if (!edit)
        return;
    QString text = edit->text();
    int position = 0;
    if (m_validators[field] && m_validators[field]->validate(text, position) == QValidator::Acceptable)
    {
        bool ok = false;
        int const value = text.toInt(&ok, 10);
        if (ok && value >= 0)
        {
            Apply(field, static_cast<unsigned int>(value));
            DoEditWithCommand(false, false);
            return;
        }
    }
    unsigned int const shown = field == eMinimum   ? m_pen->GetEffectiveMinThickness()
                               : field == eMaximum ? m_pen->GetMaxThickness()
                                                   : m_pen->GetSmoothing();
    signalBlockerHelper<QLineEdit> blocker(edit);
    edit->setText(QString::number(shown));
}

void CPenStyleEditorDlg::OnSliderEdit(Field field, bool final)
{
    if (!m_sliders[field])
        return;
    // The slider's own value, not the signal's: a release reports no value.
    int const value = m_sliders[field]->value();
    Apply(field, static_cast<unsigned int>(value < 0 ? 0 : value));
    DoEditWithCommand(true, final);
}

void CPenStyleEditorDlg::OnMinEdit()
{
    OnTextEdit(eMinimum);
}

void CPenStyleEditorDlg::OnMaxEdit()
{
    OnTextEdit(eMaximum);
}

void CPenStyleEditorDlg::OnSmoothEdit()
{
    OnTextEdit(eSmoothing);
}

void CPenStyleEditorDlg::OnMinSliderEdit(int)
{
    OnSliderEdit(eMinimum, false);
}

void CPenStyleEditorDlg::OnMaxSliderEdit(int)
{
    OnSliderEdit(eMaximum, false);
}

void CPenStyleEditorDlg::OnSmoothSliderEdit(int)
{
    OnSliderEdit(eSmoothing, false);
}

void CPenStyleEditorDlg::EndMinSliderEdit()
{
    OnSliderEdit(eMinimum, true);
}

void CPenStyleEditorDlg::EndMaxSliderEdit()
{
    OnSliderEdit(eMaximum, true);
}

void CPenStyleEditorDlg::EndSmoothSliderEdit()
{
    OnSliderEdit(eSmoothing, true);
}

void CPenStyleEditorDlg::OnBrushShapeChanged(int shape)
{
    if (shape < 0 || shape > CPenStyle::eLastShape)
        return;
    m_pen->SetShape(static_cast<CPenStyle::PenStyleEnum>(shape));
    DoEditWithCommand(false, true);
}

void CPenStyleEditorDlg::OnItemClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    bool ok = false;
    int const shape = item->data(Qt::DisplayRole).toInt(&ok);
    if (ok)
        OnBrushShapeChanged(shape);
}

void CPenStyleEditorDlg::OnDrawingToolChanged()
{
    // The panel is told of line widths through kind-4 pen-style notifications; nothing reads the current
    // drawing tool here.
}

void CPenStyleEditorDlg::DoEditWithCommand(bool drag, bool final)
{
    if (final && (m_dragPhase == 1 || m_dragPhase == 2))
        m_dragPhase = 3;
    else if (drag && m_dragPhase < 2)
        ++m_dragPhase;

    PenStyleCommand command(*m_pen, m_penList, PenStyleCommand::eEdit, m_currentIndex, CurrentSceneId(),
                            static_cast<OB_PenStyleUpdateData::Status>(m_dragPhase));
    // A drag is one undo entry, made at its first step; the later steps change the pen without entries.
    if (!m_undo || m_lineStyleMode || m_dragPhase > 1)
        delete command.Execute();
    else
        m_undo->ExecuteCommand(&command, UT_Translate("Edit Pen", kTranslationContext));

    if (m_dragPhase == 3)
        m_dragPhase = 0;
}

void CPenStyleEditorDlg::OnNewPen()
{
    if (!PenListEditable() || !m_penList)
        return;
    CPenStyle const* current = CurrentPen();
    CPenStyle const& from = current ? *current : *m_pen;
    CPenStyle const pen(from.GetEffectiveMinThickness(), from.GetMaxThickness(), from.GetSmoothing(),
                        from.GetShape(),
                        UT_MakeUnique(*m_penList, UT_Translate("Pen 1", kTranslationContext)));
    EditPenListCommand command(pen, m_penList, this, EditPenListCommand::eAdd, -1, CurrentSceneId());
    Run(command, m_undo, "New Pen");
}

void CPenStyleEditorDlg::OnDeletePen()
{
    if (!PenListEditable() || !m_penList || !m_listBox || m_listBox->currentRow() < 0)
        return;
    CPenStyle const* pen = m_listBox->GetPenStyle(m_listBox->currentRow());
    if (!pen)
        return;
    EditPenListCommand command(*pen, m_penList, this, EditPenListCommand::eDelete, -1, CurrentSceneId());
    Run(command, m_undo, "Delete Pen");
}

void CPenStyleEditorDlg::OnAddCommandExecute(CPenStyle const& pen, int index)
{
    if (!PenListEditable())
        return;
    m_currentIndex = index;
    if (m_listBox)
    {
        signalBlockerHelper<CPenSizeListBox> blocker(m_listBox);
        m_listBox->OnAdd(pen, index);
    }
    ChangeAll();
    Notify();
}

void CPenStyleEditorDlg::OnDeleteCommandExecute(int index)
{
    if (!PenListEditable())
        return;
    m_currentIndex = index;
    if (m_listBox)
    {
        signalBlockerHelper<CPenSizeListBox> blocker(m_listBox);
        m_listBox->OnRemove(index);
    }
    int const count = m_penList ? static_cast<int>(m_penList->Size()) : 0;
    m_currentIndex = std::max(0, std::min(index, count - 1));
    ChangeAll();
    Notify();
}

void CPenStyleEditorDlg::OnSelChange()
{
    if (m_listBox)
        m_currentIndex = m_listBox->currentRow();
    ChangeAll();
    Notify();
}

void CPenStyleEditorDlg::ChangeAll()
{
    if (!m_penList || m_penList->Size() == 0)
        return;
    unsigned int const index = m_currentIndex < 0 ? 0u : static_cast<unsigned int>(m_currentIndex);
    if (CPenStyle const* pen = m_penList->GetPen(index))
        *m_pen = *pen;
}

void CPenStyleEditorDlg::Notify()
{
    if (CPenStyle* current = CurrentPen())
    {
        // The current pen paints with the colour chosen in the palette, whichever pen it takes.
        UT_Id const colour = current->GetColorID();
        *current = *m_pen;
        current->SetColorID(colour);
    }
    OB_PenStyleUpdateData const notification(OB_PenStyleUpdateData::ePenEdited, true, true, true, true,
                                             OB_PenStyleUpdateData::eSingleChange, 1);
    GR_GlobalPenStyleObservable::Instance().UpdateAllObserver(nullptr, notification);
}

void CPenStyleEditorDlg::OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& notification)
{
    switch (notification.m_kind)
    {
    case OB_PenStyleUpdateData::ePenEdited:
    case OB_PenStyleUpdateData::eLineWidthFromSelection:
    case OB_PenStyleUpdateData::eBrushEraserSwitch:
    case OB_PenStyleUpdateData::ePressureOrLineStyleState:
    case OB_PenStyleUpdateData::eNameChanged:
    {
        CPenStyle* current = CurrentPen();
        if (notification.m_kind == OB_PenStyleUpdateData::ePressureOrLineStyleState)
        {
            m_lineStyleMode = notification.m_listFlag == 0;
            if (notification.m_listFlag != 0 && m_listBox)
            {
                {
                    signalBlockerHelper<CPenSizeListBox> blocker(m_listBox);
                    m_listBox->setCurrentRow(m_currentIndex);
                }
                CPenStyle const* listPen = m_listBox->GetPenStyle(m_listBox->currentRow());
                if (listPen && current)
                {
                    current->SetMaxThickness(listPen->GetMaxThickness());
                    current->SetMinThickness(listPen->GetEffectiveMinThickness());
                    current->SetSmoothing(listPen->GetSmoothing());
                }
            }
        }
        if (current)
            *m_pen = *current;
        ComputeCurrentIndex();
        RefreshUI();
        break;
    }
    default:
        RefreshUI();
        break;
    }
}

void CPenStyleEditorDlg::ComputeCurrentIndex()
{
    CPenStyle const* current = CurrentPen();
    m_currentIndex = (m_penList && !m_lineStyleMode && current) ? m_penList->FindIndex(*current) : -1;
}

void CPenStyleEditorDlg::RefreshUI()
{
    auto const setNumber = [](QSlider* slider, QLineEdit* edit, unsigned int value)
    {
        if (slider)
        {
            signalBlockerHelper<QSlider> blocker(slider);
            slider->setValue(static_cast<int>(value));
        }
        if (edit)
        {
            signalBlockerHelper<QLineEdit> blocker(edit);
            edit->setText(QString::number(value));
        }
    };
    setNumber(m_sliders[eMaximum], m_edits[eMaximum], m_pen->GetMaxThickness());
    if (m_shapeCombo)
        m_shapeCombo->setLinStyleMode(m_lineStyleMode);
    if (m_listBox)
    {
        signalBlockerHelper<CPenSizeListBox> blocker(m_listBox);
        m_listBox->setCurrentRow(m_currentIndex);
    }
    if (m_sliders[eMinimum])
        m_sliders[eMinimum]->setEnabled(true);
    if (m_edits[eMinimum])
        m_edits[eMinimum]->setEnabled(true);
    setNumber(m_sliders[eMinimum], m_edits[eMinimum], m_pen->GetEffectiveMinThickness());
    setNumber(m_sliders[eSmoothing], m_edits[eSmoothing], m_pen->GetSmoothing());
    if (m_shapeCombo)
    {
        signalBlockerHelper<GTL_ShapeComboBox> blocker(m_shapeCombo);
        m_shapeCombo->setCurrentIndex(m_pen->GetShape());
    }
    if (m_listBox)
        m_listBox->viewport()->update();
    if (m_removeButton)
        m_removeButton->setEnabled(m_penList && m_penList->Size() > 1);
    if (m_penView)
        m_penView->update();
    if (m_shapeCombo)
        m_shapeCombo->update();
    if (m_previewLabel)
        RedrawPreview();
}

void CPenStyleEditorDlg::RedrawPreview()
{
    QPixmap pixmap(m_previewLabel->size());
    pixmap.fill(Qt::transparent);
    CPenStyle const* current = CurrentPen();
    if (current)
    {
        QPainter painter(&pixmap);
        PL_DeviceContext dc(&painter);
        UT_Rect rect(0, 0, pixmap.width(), pixmap.height());
        GUT_PenStyleRender(*current).DrawInEditor(dc, rect, PreviewColour(*current), kPreviewGrey);
    }
    m_previewLabel->setPixmap(pixmap);
}
