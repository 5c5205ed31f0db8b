#pragma once
// The pen list of the pen panel: one 16-pixel row per pen of the project, each painting the pen's tip, its
// minimum, maximum and smoothing, its name and a marker when it is the brush or the eraser style. A double
// click opens an in-place editor that renames the pen with an undoable command.
#include <QListWidget>
#include <QPixmap>
#include <QRect>

class CPenStyle;
class CPenStyleList;
class GUT_LineEdit;
class UT_String;
class UT_UndoRedoManager;

// The painting of one row. It holds no pen: it paints the pen at its row, so the rows always follow the list.
class PenListBoxItem
{
public:
    static constexpr int kHeight = 16;

    struct Rects
    {
        QRect name, minimum, maximum, smoothing, preview, brushIcon, eraserIcon;
    };

    PenListBoxItem();
    // The columns of a row rectangle (inclusive edges).
    static Rects GetRect(QRect const& row);
    void paint(QPainter* painter, QRect const& row, CPenStyle const& pen, bool selected, bool current,
               QPalette const& palette) const;

private:
    QPixmap m_brush;
    QPixmap m_eraser;
};

class CPenSizeListBox : public QListWidget
{
    Q_OBJECT
public:
    CPenSizeListBox(QWidget* parent, char const* name);
    ~CPenSizeListBox() override;

    // Clears the rows and makes one per pen of the list (none for null).
    void SetWorkingDoc(CPenStyleList* list, UT_UndoRedoManager* undo);
    CPenStyleList* GetPenList() const { return m_list; }
    // The list pen at index; a negative index means the first pen. Null without such a pen.
    CPenStyle* GetPenStyle(int index) const;

    // The pen is in the list already: closes an open rename and inserts its row.
    void OnAdd(CPenStyle const& pen, int index);
    // Closes an open rename, removes the row and makes the row before it current.
    void OnRemove(int index);
    // Whether a pen other than `pen` (by identity) has the name, ignoring case.
    bool CheckNameExist(UT_String const& name, CPenStyle const* pen) const;

    void StartEdit();
    int GetEditIndex() const { return m_editIndex; }
    GUT_LineEdit* GetRenameEditor() const { return m_editor; }
    PenListBoxItem const& RowPainter() const { return m_rowPainter; }

signals:
    void selectionChanged();

public slots:
    void OnDoubleClickItem(QListWidgetItem* item);
    void OnNewName();

private:
    void CloseEdit();
    QListWidgetItem* NewRow() const;

    CPenStyleList* m_list = nullptr;
    GUT_LineEdit* m_editor = nullptr;
    int m_editIndex = -1;
    UT_UndoRedoManager* m_undo = nullptr;
    PenListBoxItem m_rowPainter;
};
