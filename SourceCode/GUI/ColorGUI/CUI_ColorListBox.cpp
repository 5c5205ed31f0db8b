#include "CUI_ColorListBox.h"

#include "AS_CellIteratorObservable.h"
#include "CDopeSheetObj.h"
#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CUI_DragColorCommand.h"
#include "CUI_DrawHelperQt.h"
#include "CUI_EditColorCommand.h"
#include "GTL_BrushShapeWidgets.h"
#include "GUT_LineEdit.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

AS_DopeSheetId CUI_CurrentSceneId()
{
    CDopeSheetObj const* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

namespace
{
// Paints one row: the swatch (and the name), the selection and the separators below and right of the row.
class ColorListBoxItem : public QStyledItemDelegate
{
public:
    explicit ColorListBoxItem(CUI_ColorListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        CM_StylizedColor const colour = m_list->Resolve(index.row());
        if (!colour.GetColor())
            return;
        QRect const row = option.rect;
        int const w = m_list->IsShowText() ? m_list->viewport()->width() : CUI_ColorListBox::kSwatchSize;
        QRect r(row.left(), row.top(), w, CUI_ColorListBox::kRowHeight - 1);
        bool const selected = option.state & QStyle::State_Selected;
        QPalette const& colours = m_list->palette();
        painter->save();
        if (m_list->IsShowText())
        {
            QColor text = colours.color(QPalette::Text);
            if (selected)
            {
                painter->fillRect(r, colours.color(QPalette::Base));
                painter->setPen(colours.color(QPalette::Highlight));
                painter->setBrush(colours.color(QPalette::Highlight));
                painter->drawRect(r.adjusted(0, 0, -1, -1));
                text = colours.color(QPalette::HighlightedText);
            }
            QRect const swatch(r.left(), r.top(), 15, r.height());
            CUI_DrawHelperQt::DrawColorRect(swatch, *painter, colour, false);
            painter->setPen(text);
            painter->drawText(QRect(r.left() + 18, r.top(), r.width() - 18, r.height()),
                              Qt::AlignLeft | Qt::TextSingleLine | Qt::AlignVCenter,
                              colour.GetColor()->GetName().ToQString());
        }
        else
        {
            QRect swatch = r;
            if (selected)
            {
                painter->fillRect(r, colours.color(QPalette::Base));
                swatch = r.adjusted(3, 3, -3, -3);
            }
            CUI_DrawHelperQt::DrawColorRect(swatch, *painter, colour, false);
        }
        QPainterPath path;
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.right(), r.bottom() + 1);
        path.lineTo(r.right(), r.top());
        if (m_list->IsShowText())
        {
            path.moveTo(r.left() + 15, r.top());
            path.lineTo(r.left() + 15, r.bottom() + 1);
        }
        painter->setPen(QColor(0, 0, 0, 255));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }

    QSize sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const override
    {
        int const width = m_list->IsShowText() ? m_list->viewport()->width() : CUI_ColorListBox::kSwatchSize;
        return QSize(width, CUI_ColorListBox::kRowHeight);
    }

private:
    CUI_ColorListBox* m_list;
};
} // namespace

CUI_ColorListBox::CUI_ColorListBox(QWidget* parent, char const* name) : UI_DragListBox(parent, name)
{
    setItemDelegate(new ColorListBoxItem(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click on a colour picks it for what the user draws or has selected, and leaves the keyboard where
    // it was: the Edit commands and the keys stay with the view's selection, which the colour has just
    // recoloured. Tab still reaches the list, for its arrow keys.
    setFocusPolicy(Qt::TabFocus);
    ShowText(true);
    connect(this, &UI_DragListBox::ItemMoved, this, &CUI_ColorListBox::Dropped);
    // A rename in progress is committed when the selection moves.
    connect(this, &QListWidget::itemSelectionChanged, this, &CUI_ColorListBox::OnColorNewName);
}

CUI_ColorListBox::~CUI_ColorListBox() = default;

CM_StylizedColor CUI_ColorListBox::Resolve(int row) const
{
    if (!m_list || row < 0 || row >= GetNumItems())
        return CM_StylizedColor();
    CM_ColorId_t const id = m_ids[static_cast<std::size_t>(row)];
    return m_list->GetColor(CUI_CurrentSceneId(), id);
}

void CUI_ColorListBox::AppendRow(CM_ColorId_t const& id)
{
    m_ids.push_back(id);
    addItem(new QListWidgetItem());
}

void CUI_ColorListBox::SetPalette(CM_PaletteList* list, CM_ColorId_t const& paletteId)
{
    m_list = list;
    m_palette = list ? list->GetPalette(paletteId) : nullptr;
    UnloadColor();
    if (!m_palette)
        return;
    for (auto it = m_palette->Begin(); it != m_palette->End(); ++it)
        if (!(*it)->IsCorrection())
            AppendRow((*it)->GetColorId());
}

void CUI_ColorListBox::UnloadColor()
{
    EndEdit();
    QSignalBlocker const blocker(this);
    clear();
    m_ids.clear();
}

int CUI_ColorListBox::Add(CM_BaseColorObj const* colour)
{
    EndEdit();
    if (!colour)
        return -1;
    AppendRow(colour->GetColorId());
    return GetNumItems() - 1;
}

void CUI_ColorListBox::RemoveItem(int row)
{
    EndEdit();
    if (row < 0 || row >= GetNumItems())
        return;
    delete takeItem(row);
    m_ids.erase(m_ids.begin() + row);
}

int CUI_ColorListBox::GetIndex(CM_ColorId_t const& id) const
{
    auto const it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

CM_ColorId_t CUI_ColorListBox::GetColorID(int row)
{
    if (row < 0 || row >= GetNumItems())
        return CM_ColorId_t(-1);
    return m_ids[static_cast<std::size_t>(row)];
}

CM_ColorId_t CUI_ColorListBox::GetCurrentColorID()
{
    return GetColorID(currentRow());
}

void CUI_ColorListBox::UpdateItemSizes()
{
    // Rows are as wide as the list with names, bare swatches without.
    doItemsLayout();
    viewport()->update();
}

void CUI_ColorListBox::ShowText(bool show)
{
    m_showNames = show;
    if (show)
    {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setSpacing(0);
    }
    else
    {
        // As many swatches down as fit the height, then the next column.
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setSpacing(0);
    }
    setMovement(QListView::Static);
    triggerUpdate(true);
}

void CUI_ColorListBox::triggerUpdate(bool)
{
    UpdateItemSizes();
}

void CUI_ColorListBox::resizeEvent(QResizeEvent* event)
{
    UI_DragListBox::resizeEvent(event);
    if (m_showNames)
        UpdateItemSizes();
}

void CUI_ColorListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_showNames && event->position().x() > 15)
    {
        StartEdit();
        return;
    }
    UI_DragListBox::mouseDoubleClickEvent(event);
}

void CUI_ColorListBox::StartEdit()
{
    m_editRow = currentRow();
    if (m_editRow < 0 || m_editRow >= GetNumItems())
    {
        m_editRow = -1;
        return;
    }
    if (!m_editor)
    {
        m_editor = new GUT_LineEdit(QString(), this, "colorNameEditor");
        m_editor->setParent(viewport());
        connect(m_editor, &QLineEdit::editingFinished, this, &CUI_ColorListBox::OnColorNewName);
    }
    QRect const r = visualItemRect(item(m_editRow));
    m_editor->setGeometry(QRect(QPoint(r.left() + 18, r.top() + 2),
                                QPoint(r.left() + viewport()->width() + 1, r.bottom() + 1)));
    CM_StylizedColor const colour = Resolve(m_editRow);
    m_editor->setText(colour.GetColor() ? colour.GetColor()->GetName().ToQString() : QString());
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void CUI_ColorListBox::EndEdit()
{
    m_editRow = -1;
    if (m_editor)
        m_editor->hide();
}

void CUI_ColorListBox::OnColorNewName()
{
    if (m_editRow < 0)
        return;
    int const row = m_editRow;
    CM_StylizedColor const colour = Resolve(row);
    CM_BaseColorObj* object = colour.GetColor();
    if (object && m_editor && object->GetName().ToQString() != m_editor->text())
    {
        // Ended first, so that the selection signal below finds no rename in progress.
        QString const name = m_editor->text();
        EndEdit();
        if (m_undo && m_palette)
            m_undo->AddUndo(
                new CUI_EditColorCommand(m_list, m_palette->GetId(), colour, CUI_CurrentSceneId()),
                UT_String(QCoreApplication::translate("CUI_ColorListBox", "Edit Colour")));
        object->SetName(UT_String(name));
        emit itemSelectionChanged();
        viewport()->update();
        return;
    }
    EndEdit();
}

void CUI_ColorListBox::Dropped(int from, int to)
{
    if (to == from || to == from + 1 || !m_palette || from < 0 || from >= GetNumItems())
        return;
    m_palette->Dropped(GetColorID(from), GetColorID(to));
    if (m_undo)
        m_undo->AddUndo(
            new CUI_DragColorCommand(m_list, m_palette->GetId(), from, to, CUI_CurrentSceneId(), this),
            UT_String(QCoreApplication::translate("CUI_ColorListBox", "Move Colour")));
    int const row = from < to ? to - 1 : to;
    int const x = horizontalScrollBar()->value();
    int const y = verticalScrollBar()->value();
    SetPalette(m_list, m_palette->GetId());
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    signalBlockerHelper<QListWidget> const blocker(this);
    setCurrentRow(row);
    if (QListWidgetItem* moved = item(row))
        moved->setSelected(true);
}
