#include "DS_AdvancedColumnateDlg.h"

#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_CycleCommands.h"
#include "DS_DialogSupport.h"
#include "GUT_CommandContext.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "UI_OKCancelButtons.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_FrameRenderer.h"
#include "VS_RenderUtil.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <cstdlib>

using ds_dialog::Find;

namespace
{

char const kContext[] = "DS_AdvancedColumnateDlg";

enum LoopMode
{
    eNone = 0,
    eContinuous = 1,
    eForwardBackward = 2
};

void SetCount(QLineEdit* edit, int value)
{
    if (edit)
        edit->setText(QString::asprintf("%d", value));
}

} // namespace

DS_AdvancedColumnateDlg::DS_AdvancedColumnateDlg(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                                 QWidget* parent)
    : UI_DialogController(parent, "Advanced Columnate Dialog"), m_iterator(iterator), m_project(project)
{
    LoadDialog("forms/DS_AdvancedColumnateDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_fromPreviewLabel = Find<QLabel>(dialog, "m_fromPreviewLabel");
    m_fromSlider = Find<QSlider>(dialog, "m_fromSlider");
    m_fromMediaLabel = Find<QLabel>(dialog, "m_fromMediaLabel");
    m_fromNameEdit = Find<QLineEdit>(dialog, "m_fromNameEdit");
    m_toPreviewLabel = Find<QLabel>(dialog, "m_toPreviewLabel");
    m_toSlider = Find<QSlider>(dialog, "m_toSlider");
    m_toMediaLabel = Find<QLabel>(dialog, "m_toMediaLabel");
    m_toNameEdit = Find<QLineEdit>(dialog, "m_toNameEdit");
    m_exposeEachEdit = Find<QLineEdit>(dialog, "m_exposeEachEdit");
    m_exposeLastEdit = Find<QLineEdit>(dialog, "m_exposeLastEdit");
    m_loopsButtonGroup = Find<QGroupBox>(dialog, "m_loopsButtonGroup");
    m_loopCountEdit = Find<QLineEdit>(dialog, "m_loopCountEdit");
    m_frameCountEdit = Find<QLineEdit>(dialog, "m_frameCountEdit");
    m_whereButtonGroup = Find<QGroupBox>(dialog, "m_whereButtonGroup");
    m_buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_buttons)
    {
        m_buttons->SetOKDefault(false);
        if (QPushButton* ok = m_buttons->getOKButton())
        {
            ok->setDefault(false);
            ok->setAutoDefault(false);
        }
    }
    auto const makeGroup = [dialog](QGroupBox* box, std::initializer_list<char const*> names)
    {
        if (!box)
            return static_cast<QButtonGroup*>(nullptr);
        auto* const group = new QButtonGroup(box);
        int id = 0;
        for (char const* name : names)
        {
            if (auto* button = Find<QRadioButton>(dialog, name))
                group->addButton(button, id);
            ++id;
        }
        if (QAbstractButton* first = group->button(0))
            first->setChecked(true);
        return group;
    };
    m_loops = makeGroup(m_loopsButtonGroup,
                        {"m_noneRadioButton", "m_continuousRadioButton", "m_forwardBackwardRadioButton"});
    m_where = makeGroup(m_whereButtonGroup, {"m_overwriteRadioButton", "m_insertRadioButton"});

    // Digits only, as many as the highest value has: an empty or zero field must still reach its handler,
    // which puts it right, so nothing typed is held back as incomplete.
    auto const setUpField = [](QLineEdit* edit, int digits, char const* text)
    {
        if (!edit)
            return;
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
        edit->setText(QString::fromLatin1(text));
    };
    setUpField(m_exposeEachEdit, 3, "1");
    setUpField(m_exposeLastEdit, 3, "1");
    setUpField(m_loopCountEdit, 3, "0");
    setUpField(m_frameCountEdit, 5, "0");
    for (QLabel* label : {m_fromPreviewLabel, m_toPreviewLabel})
        if (label)
        {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::Base));
            label->setPalette(palette);
            label->setAutoFillBackground(true);
        }

    m_element = dynamic_cast<AS_NamedCellLevelInterface*>(m_iterator.GetCurrentLevelPtr());
    if (m_element)
    {
        std::list<AS_MediaName> names;
        m_element->GetNameCol(names);
        m_names.assign(names.begin(), names.end());
    }
    if (Enable())
    {
        LoopFieldEnable(false);
        m_previewCanvas = std::make_unique<SR_BitMapCanvasQImage>();
        m_previewRenderer = std::make_unique<SR_BitMapRenderer>(true, true, false, false, true, true, false);
        m_frameRenderer = std::make_unique<VS_FrameRenderer>();
        m_previewCanvas->SetBackground(VS_RGBA(255, 255, 255, 255));
        int const width = m_fromPreviewLabel ? m_fromPreviewLabel->width() : 120;
        int const height = m_fromPreviewLabel ? m_fromPreviewLabel->height() : 90;
        m_frameRenderer->Setup(true, static_cast<unsigned>(std::max(width, 1)),
                               static_cast<unsigned>(std::max(height, 1)), m_previewCanvas.get(), nullptr,
                               m_previewRenderer.get(), 32);
        SetUpSliderGroup(m_fromMediaLabel, m_fromSlider, m_fromNameEdit, m_fromPreviewLabel);
        SetUpSliderGroup(m_toMediaLabel, m_toSlider, m_toNameEdit, m_toPreviewLabel);
    }
    else
        for (QLabel* label : {m_fromMediaLabel, m_toMediaLabel})
            if (label)
                label->clear();

    for (QLineEdit* edit : {m_fromNameEdit, m_toNameEdit, m_exposeEachEdit, m_exposeLastEdit,
                            m_frameCountEdit, m_loopCountEdit})
        if (edit)
        {
            void (DS_AdvancedColumnateDlg::*slot)() = nullptr;
            if (edit == m_fromNameEdit)
                slot = &DS_AdvancedColumnateDlg::OnFromNameChanged;
            else if (edit == m_toNameEdit)
                slot = &DS_AdvancedColumnateDlg::OnToNameChanged;
            else if (edit == m_exposeEachEdit)
                slot = &DS_AdvancedColumnateDlg::OnExposeEachChanged;
            else if (edit == m_exposeLastEdit)
                slot = &DS_AdvancedColumnateDlg::OnExposeLastChanged;
            else if (edit == m_frameCountEdit)
                slot = &DS_AdvancedColumnateDlg::OnFrameCountChanged;
            else
                slot = &DS_AdvancedColumnateDlg::OnLoopCountChanged;
            // Focus loss commits a typed value as Return does.
            connect(edit, &QLineEdit::editingFinished, this, slot);
        }
    if (m_fromSlider)
        connect(m_fromSlider, &QSlider::valueChanged, this,
                &DS_AdvancedColumnateDlg::OnFromSliderValueChanged);
    if (m_toSlider)
        connect(m_toSlider, &QSlider::valueChanged, this, &DS_AdvancedColumnateDlg::OnToSliderValueChanged);
    if (m_loops)
        connect(m_loops, &QButtonGroup::idClicked, this, &DS_AdvancedColumnateDlg::OnLoopModeChanged);
}

DS_AdvancedColumnateDlg::~DS_AdvancedColumnateDlg() = default;

int DS_AdvancedColumnateDlg::CountNames() const
{
    int count = 0;
    for (AS_MediaName const& media : m_names)
        count += static_cast<int>(media.m_parts.size());
    return count;
}

unsigned DS_AdvancedColumnateDlg::GetMedia(int index) const
{
    int first = 0;
    for (unsigned media = 0; media < m_names.size(); ++media)
    {
        int const size = static_cast<int>(m_names[media].m_parts.size());
        if (index >= first && index < first + size)
            return media;
        first += size;
    }
    return 0;
}

unsigned DS_AdvancedColumnateDlg::GetOffsetInMedia(int index) const
{
    int first = 0;
    for (AS_MediaName const& media : m_names)
    {
        int const size = static_cast<int>(media.m_parts.size());
        if (index >= first && index < first + size)
            return static_cast<unsigned>(index - first);
        first += size;
    }
    return 0;
}

int DS_AdvancedColumnateDlg::GetMediaOffset(unsigned media) const
{
    if (media >= m_names.size())
        return 0;
    int first = 0;
    for (unsigned i = 0; i < media; ++i)
        first += static_cast<int>(m_names[i].m_parts.size());
    return first;
}

UT_String DS_AdvancedColumnateDlg::NameAt(int index) const
{
    if (m_names.empty())
        return UT_String();
    AS_MediaName const& media = m_names[GetMedia(index)];
    unsigned const offset = GetOffsetInMedia(index);
    if (offset >= media.m_parts.size())
        return UT_String();
    return *std::next(media.m_parts.begin(), static_cast<long>(offset));
}

UT_String DS_AdvancedColumnateDlg::MediaNameAt(int index) const
{
    return m_names.empty() ? UT_String() : m_names[GetMedia(index)].m_name;
}

bool DS_AdvancedColumnateDlg::Enable()
{
    bool const enabled = CountNames() > 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_fromPreviewLabel, m_toPreviewLabel, m_fromSlider, m_toSlider, m_fromNameEdit, m_toNameEdit,
             m_exposeEachEdit, m_exposeLastEdit, m_loopsButtonGroup, m_whereButtonGroup, m_loopCountEdit,
             m_frameCountEdit})
        if (widget)
            widget->setEnabled(enabled);
    if (m_buttons)
        m_buttons->EnableBtnOK(enabled);
    return enabled;
}

void DS_AdvancedColumnateDlg::LoopFieldEnable(bool enable)
{
    for (QLineEdit* edit : {m_frameCountEdit, m_loopCountEdit})
        if (edit)
            edit->setEnabled(enable);
}

void DS_AdvancedColumnateDlg::SetUpSliderGroup(QLabel* mediaLabel, QSlider* slider, QLineEdit* nameEdit,
                                               QLabel* preview)
{
    int const count = CountNames();
    if (count == 0)
    {
        if (mediaLabel)
            mediaLabel->clear();
        if (slider)
        {
            slider->setValue(0);
            slider->setEnabled(false);
        }
        if (nameEdit)
        {
            nameEdit->setEnabled(false);
            nameEdit->clear();
        }
        return;
    }
    if (slider)
    {
        slider->setEnabled(true);
        slider->setRange(0, count - 1);
        slider->setValue(0);
    }
    if (nameEdit)
    {
        nameEdit->setEnabled(true);
        nameEdit->setText(NameAt(0).ToQString());
    }
    if (mediaLabel)
        mediaLabel->setText(MediaNameAt(0).ToQString());
    DrawPreview(0, preview);
}

void DS_AdvancedColumnateDlg::DrawPreview(int index, QLabel* label)
{
    if (!label)
        return;
    if (!m_element || !m_previewCanvas || !m_frameRenderer)
    {
        label->setPixmap(QPixmap());
        return;
    }
    unsigned const media = GetMedia(index);
    unsigned const offset = GetOffsetInMedia(index);
    if (media < m_names.size() && m_names[media].m_media)
    {
        if (VS_RenderUtil::RenderMedia(*m_frameRenderer, m_names[media].m_media, offset))
            if (QImage const* image = m_previewCanvas->GetImage())
            {
                label->setPixmap(QPixmap::fromImage(*image));
                return;
            }
    }
    else if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_element))
        if (AS_DopeSheetDrawingObj* drawing = level->GetDrawing(NameAt(index)))
        {
            QColor const window = label->palette().color(QPalette::Current, QPalette::Window);
            VS_RGBA const background(static_cast<unsigned char>(window.red()),
                                     static_cast<unsigned char>(window.green()),
                                     static_cast<unsigned char>(window.blue()), 255);
            m_previewRenderer->FreeTextureMemory();
            VS_RenderUtil::RenderDrawing(drawing, m_iterator.GetDopeSheet(), m_previewCanvas.get(),
                                         background, m_previewRenderer.get(), true, true);
            label->clear();
            if (QImage const* image = m_previewCanvas->GetImage())
            {
                label->setPixmap(QPixmap::fromImage(*image));
                return;
            }
        }
    label->setPixmap(QPixmap());
}

int DS_AdvancedColumnateDlg::GetDrawingRange()
{
    int const from = m_fromSlider ? m_fromSlider->value() : 0;
    int const to = m_toSlider ? m_toSlider->value() : 0;
    m_fromMedia = GetMedia(from);
    m_fromOffset = GetOffsetInMedia(from);
    m_toMedia = GetMedia(to);
    m_toOffset = GetOffsetInMedia(to);
    return std::abs(from - to) + 1;
}

void DS_AdvancedColumnateDlg::UpdateCounts()
{
    int const drawings = GetDrawingRange();
    int each = m_exposeEachEdit ? m_exposeEachEdit->text().toInt() : 1;
    if (each <= 0)
    {
        if (m_exposeEachEdit)
            m_exposeEachEdit->setText(QStringLiteral("1"));
        each = 1;
    }
    // An empty field reads as 0.
    int last = m_exposeLastEdit ? m_exposeLastEdit->text().toInt() : 0;
    if (last < 0)
    {
        if (m_exposeLastEdit)
            m_exposeLastEdit->setText(QString::number(each));
        last = each;
    }
    m_exposeEach = static_cast<unsigned>(each);
    m_exposeLast = static_cast<unsigned>(last);
    m_backAndForth = false;
    int const mode = m_loops ? m_loops->checkedId() : eNone;
    bool looping = false;
    int between = drawings - 1;
    if (mode == eContinuous)
        looping = true;
    else if (mode == eForwardBackward)
    {
        looping = true;
        m_backAndForth = true;
        between = drawings == 1 ? 0 : 2 * drawings - 3;
    }
    int pass = last + between * each;
    int loops = 1;
    if (looping && m_frameCountEntered)
    {
        if (pass > m_frameCount)
            m_frameCount = pass + (m_backAndForth ? 1 : 0);
        // A pass of no frames makes no loop.
        loops = pass > 0 ? m_frameCount / pass : 0;
        pass = m_frameCount;
    }
    else if (looping)
    {
        if (m_loopCountEntered)
        {
            pass *= m_loopCount;
            loops = m_loopCount;
        }
        if (m_backAndForth)
            pass += each;
    }
    m_frameCount = pass;
    SetCount(m_frameCountEdit, pass);
    SetCount(m_loopCountEdit, loops);
}

void DS_AdvancedColumnateDlg::OnSliderMoved(int value, QLineEdit* nameEdit, QLabel* mediaLabel,
                                            QLabel* preview)
{
    if (nameEdit)
        nameEdit->setText(NameAt(value).ToQString());
    if (mediaLabel)
        mediaLabel->setText(MediaNameAt(value).ToQString());
    DrawPreview(value, preview);
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnFromSliderValueChanged(int value)
{
    OnSliderMoved(value, m_fromNameEdit, m_fromMediaLabel, m_fromPreviewLabel);
}

void DS_AdvancedColumnateDlg::OnToSliderValueChanged(int value)
{
    OnSliderMoved(value, m_toNameEdit, m_toMediaLabel, m_toPreviewLabel);
}

void DS_AdvancedColumnateDlg::OnNameTyped(QSlider* slider, QLineEdit* nameEdit, QLabel*, QLabel* preview)
{
    if (m_nameLookup != 0 || !slider || !nameEdit)
        return;
    QString const typed = nameEdit->text();
    if (typed.isEmpty() || m_names.empty())
        return;
    ++m_nameLookup;
    unsigned const media = GetMedia(slider->value());
    int position = 0;
    bool found = false;
    for (UT_String const& name : m_names[media].m_parts)
    {
        if (name.ToQString().compare(typed, Qt::CaseInsensitive) == 0)
        {
            found = true;
            int const index = GetMediaOffset(media) + position;
            {
                // The slider's own handler would redraw and recount a second time.
                QSignalBlocker const quiet(slider);
                slider->setValue(index);
            }
            nameEdit->setText(name.ToQString());
            UpdateCounts();
            DrawPreview(index, preview);
            break;
        }
        ++position;
    }
    if (!found)
        UT_WarningMessage(UT_String(QCoreApplication::translate(kContext, "Drawing not found.\n[E1060]")));
    --m_nameLookup;
}

void DS_AdvancedColumnateDlg::OnFromNameChanged()
{
    OnNameTyped(m_fromSlider, m_fromNameEdit, m_fromMediaLabel, m_fromPreviewLabel);
}

void DS_AdvancedColumnateDlg::OnToNameChanged()
{
    OnNameTyped(m_toSlider, m_toNameEdit, m_toMediaLabel, m_toPreviewLabel);
}

void DS_AdvancedColumnateDlg::OnExposeEachChanged()
{
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnExposeLastChanged()
{
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnLoopModeChanged(int mode)
{
    LoopFieldEnable(mode != eNone);
    UpdateCounts();
}

void DS_AdvancedColumnateDlg::OnFrameCountChanged()
{
    int const value = m_frameCountEdit ? m_frameCountEdit->text().toInt() : 0;
    if (value > 0)
    {
        m_frameCountEntered = true;
        m_loopCountEntered = false;
        m_frameCount = value;
        UpdateCounts();
        return;
    }
    m_frameCountEntered = false;
    m_loopCountEntered = false;
    if (m_loopCountEdit)
        m_loopCountEdit->clear();
}

void DS_AdvancedColumnateDlg::OnLoopCountChanged()
{
    int const value = m_loopCountEdit ? m_loopCountEdit->text().toInt() : 0;
    if (value > 0)
    {
        m_loopCountEntered = true;
        m_frameCountEntered = false;
        m_loopCount = value;
        UpdateCounts();
        return;
    }
    m_frameCountEntered = false;
    m_loopCountEntered = false;
    if (m_frameCountEdit)
        m_frameCountEdit->clear();
}

void DS_AdvancedColumnateDlg::Accept()
{
    InsureFocusLoss();
    if (CountNames() > 0 && m_project)
    {
        std::list<AS_MediaName> const names(m_names.begin(), m_names.end());
        bool const insert = m_where && m_where->checkedId() == 1;
        CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
        GUT_CommandContext const context(scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
        UT_Command* const inverse = DC_AdvancedColumnate(
            m_project, m_iterator, names, static_cast<int>(m_fromMedia), static_cast<int>(m_fromOffset),
            static_cast<int>(m_toMedia), static_cast<int>(m_toOffset), static_cast<int>(m_exposeEach),
            static_cast<int>(m_exposeLast), m_frameCount, m_backAndForth, insert, context);
        if (inverse)
        {
            if (UT_UndoRedoManager* undo = m_project->GetUndoRedoManager())
                undo->AddUndo(inverse, UT_String(QCoreApplication::translate(kContext, "Advanced Cycle")));
            else
                delete inverse;
        }
    }
    UI_DialogController::Accept();
}
