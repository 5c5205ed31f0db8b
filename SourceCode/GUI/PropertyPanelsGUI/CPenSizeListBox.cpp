#include "CPenSizeListBox.h"

#include "AS_CellIteratorObservable.h"
#include "CDopeSheetObj.h"
#include "CPenStyle.h"
#include "CPenStyleList.h"
#include "GR_PenStyleManager.h"
#include "GUT_LineEdit.h"
#include "GUT_PenStyleRender.h"
#include "PL_DeviceContext.h"
#include "PenStyleCommand.h"
#include "RM_RenderResource.h"
#include "UT_ColorConversion.h"
#include "UT_MessageHandler.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <memory>

namespace
{
// Rows paint themselves through the item painter of their list box.
class PenRowDelegate : public QStyledItemDelegate
{
public:
    explicit PenRowDelegate(CPenSizeListBox* box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        CPenStyle const* pen = m_box->GetPenStyle(index.row());
        if (!pen)
            return;
        bool const selected = option.state & QStyle::State_Selected;
        bool const current = m_box->currentRow() == index.row();
        painter->save();
        painter->translate(option.rect.topLeft());
        m_box->RowPainter().paint(painter, QRect(0, 0, option.rect.width(), PenListBoxItem::kHeight - 1),
                                  *pen, selected, current, option.palette);
        painter->restore();
    }

    QSize sizeHint(QStyleOptionViewItem const&, QModelIndex const&) const override
    {
        return QSize(m_box->viewport()->width(), PenListBoxItem::kHeight);
    }

private:
    CPenSizeListBox* m_box;
};

AS_DopeSheetId CurrentSceneId()
{
    CDopeSheetObj const* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}
} // namespace

PenListBoxItem::PenListBoxItem()
    : m_brush(RM_RenderResource::RM_LoadPixmap(UT_String("icons/brush_penstyle.png"))),
      m_eraser(RM_RenderResource::RM_LoadPixmap(UT_String("icons/eraser_penstyle.png")))
{
}

PenListBoxItem::Rects PenListBoxItem::GetRect(QRect const& row)
{
    int const left = row.left();
    int const right = row.right();
    int const top = row.top();
    int const bottom = row.bottom();
    int const h = bottom - top + 1;
    int const x = left + 2 * h + 8;
    Rects r;
    // The preview is twice as tall as the row and centred on it.
    r.preview = QRect(QPoint(left + 4, top - h / 2), QPoint(left + 2 * h + 3, bottom + h / 2));
    r.minimum = QRect(QPoint(x, top), QPoint(x + 24, bottom));
    r.maximum = QRect(QPoint(x + 25, top), QPoint(x + 49, bottom));
    r.smoothing = QRect(QPoint(x + 50, top), QPoint(x + 74, bottom));
    r.name = QRect(QPoint(x + 75, top), QPoint(right - 2 * h - 4, bottom));
    r.brushIcon = QRect(right - 2 * h - 3, top, h, h);
    r.eraserIcon = QRect(right - h - 3, top, h, h);
    return r;
}

void PenListBoxItem::paint(QPainter* painter, QRect const& row, CPenStyle const& pen, bool selected,
                           bool current, QPalette const& palette) const
{
    QColor const text = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    if (selected)
        painter->fillRect(QRect(row.left(), row.top(), row.width(), row.height() + 1),
                          palette.color(QPalette::Highlight));
    if (current)
        painter->drawRect(row);
    Rects const r = GetRect(row);

    unsigned long first = 0;
    unsigned long second = 0;
    ExtractTwoGrayIntensity(0xAAAAAA, first, second);
    PL_DeviceContext dc(painter);
    UT_Rect preview(r.preview.left(), r.preview.top(), r.preview.right(), r.preview.bottom());
    GUT_PenStyleRender(pen).DrawInEditor(dc, preview, second, first);

    QPen const oldPen = painter->pen();
    painter->setPen(text);
    int const flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(r.minimum, flags | Qt::AlignHCenter, QString::number(pen.GetEffectiveMinThickness()));
    painter->drawText(r.maximum, flags | Qt::AlignHCenter, QString::number(pen.GetMaxThickness()));
    painter->drawText(r.smoothing, flags | Qt::AlignHCenter, QString::number(pen.GetSmoothing()));
    painter->drawText(r.name.adjusted(10, 0, 0, 0), flags | Qt::AlignLeft, pen.GetName().ToQString());

    GR_PenStyleManager& styles = GR_GlobalPenStyleManager::Instance();
    if (styles.isBrushPenStyle(pen))
        painter->drawPixmap(r.brushIcon, m_brush);
    if (styles.isEraserPenStyle(pen))
        painter->drawPixmap(r.eraserIcon, m_eraser);

    painter->setPen(QColor(128, 128, 128));
    int const top = row.top();
    int const below = row.bottom() + 1;
    painter->drawLine(row.left(), top, row.left(), below);
    painter->drawLine(row.left(), below, row.right(), below);
    painter->drawLine(row.right(), top, row.right(), below);
    for (QRect const* column : {&r.maximum, &r.minimum, &r.smoothing, &r.name})
        painter->drawLine(column->left(), top, column->left(), below);
    painter->setPen(oldPen);
}

CPenSizeListBox::CPenSizeListBox(QWidget* parent, char const* name) : QListWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new PenRowDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &CPenSizeListBox::selectionChanged);
    connect(this, &CPenSizeListBox::selectionChanged, this, &CPenSizeListBox::OnNewName);
    connect(this, &QListWidget::itemDoubleClicked, this, &CPenSizeListBox::OnDoubleClickItem);
}

CPenSizeListBox::~CPenSizeListBox() = default;

QListWidgetItem* CPenSizeListBox::NewRow() const
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(0, PenListBoxItem::kHeight));
    return item;
}

void CPenSizeListBox::SetWorkingDoc(CPenStyleList* list, UT_UndoRedoManager* undo)
{
    CloseEdit();
    clear();
    m_list = list;
    m_undo = undo;
    if (!list)
        return;
    for (unsigned int i = 0; i < list->Size(); ++i)
        addItem(NewRow());
}

CPenStyle* CPenSizeListBox::GetPenStyle(int index) const
{
    if (!m_list)
        return nullptr;
    return m_list->GetPen(index < 0 ? 0u : static_cast<unsigned int>(index));
}

void CPenSizeListBox::CloseEdit()
{
    m_editIndex = -1;
    if (m_editor)
        m_editor->hide();
}

void CPenSizeListBox::OnAdd(CPenStyle const&, int index)
{
    CloseEdit();
    insertItem(index, NewRow());
}

void CPenSizeListBox::OnRemove(int index)
{
    CloseEdit();
    delete takeItem(index);
    if (count() > 0)
        setCurrentRow(index > 0 ? index - 1 : 0);
}

bool CPenSizeListBox::CheckNameExist(UT_String const& name, CPenStyle const* pen) const
{
    if (!m_list)
        return false;
    for (auto it = m_list->Begin(); it != m_list->End(); ++it)
        if (*it != pen && UT_CompareNoCase((*it)->GetName(), name) == 0)
            return true;
    return false;
}

void CPenSizeListBox::OnDoubleClickItem(QListWidgetItem*)
{
    StartEdit();
}

void CPenSizeListBox::StartEdit()
{
    CPenStyle const* pen = currentRow() >= 0 ? GetPenStyle(currentRow()) : nullptr;
    if (!pen)
        return;
    m_editIndex = currentRow();
    if (!m_editor)
    {
        m_editor = new GUT_LineEdit(this, QStringLiteral("renameEditor"));
        // Return and the loss of focus both finish editing.
        connect(m_editor, &QLineEdit::editingFinished, this, &CPenSizeListBox::OnNewName);
    }
    QRect row = visualItemRect(currentItem());
    row.setLeft(0);
    row.setWidth(viewport()->width());
    row.setHeight(PenListBoxItem::kHeight - 1);
    QRect const name = PenListBoxItem::GetRect(row).name.adjusted(2, 2, 1, 1);
    m_editor->setText(pen->GetName().ToQString());
    m_editor->setGeometry(name.translated(viewport()->pos()));
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void CPenSizeListBox::OnNewName()
{
    if (m_editIndex == -1 || !m_editor)
        return;
    CPenStyle const* pen = GetPenStyle(m_editIndex);
    if (!pen)
    {
        CloseEdit();
        return;
    }
    UT_String const name(m_editor->text());
    if (CheckNameExist(name, pen))
    {
        // Closed first: the message box takes the focus, which would commit the same text again.
        m_editIndex = -1;
        UT_WarningMessage(
            UT_String(QCoreApplication::translate("CPenSizeListBox", "This name already exists.\n[E1110]")));
        m_editor->setText(name.ToQString());
        StartEdit();
        m_editor->setText(name.ToQString());
        m_editor->selectAll();
        return;
    }
    int const index = m_editIndex;
    CloseEdit();
    CPenStyle renamed(*pen);
    renamed.SetName(name);
    PenStyleCommand command(renamed, m_list, PenStyleCommand::eRename, index, CurrentSceneId(),
                            OB_PenStyleUpdateData::eSingleChange);
    UT_String const label(QCoreApplication::translate("CPenSizeListBox", "Rename Pen"));
    if (m_undo)
        m_undo->ExecuteCommand(&command, label);
    else
        delete command.Execute();
    viewport()->update();
}
