#pragma once
// The pen panel: the project's named pens and the current pen, with its minimum and maximum thickness,
// smoothing and brush tip. Every edit of a pen of the list is an undoable command; the panel follows every
// change of the current pen through the pen-style subject, of which it is itself an observer.
#include "CPenStyleEditorIntr.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_PropertyPanel.h"

#include <memory>

class CPenSizeListBox;
class CPenStyle;
class CPenStyleList;
class GTL_ShapeComboBox;
class GTL_ShapeTableWidget;
class QIntValidator;
class QLabel;
class QLineEdit;
class QSlider;
class QTableWidgetItem;
class QAbstractButton;
class UT_UndoRedoManager;

// The current pen in a fixed 75 x 75 square.
class CPenStyleEditorView : public QWidget
{
    Q_OBJECT
public:
    CPenStyleEditorView(QWidget* parent, char const* name);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CPenStyleEditorDlg : public GUT_PropertyPanel,
                           public CPenStyleEditorIntr,
                           public GR_PenStyleObserverInterface
{
    Q_OBJECT
public:
    CPenStyleEditorDlg(QWidget* parent, char const* name);
    ~CPenStyleEditorDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override;
    void OnDeleteCommandExecute(int index) override;
    void OnAddCommandExecute(CPenStyle const& pen, int index) override;

    // Attaches a pen list without a document (the property tabs and tests use it); null detaches.
    void SetPenList(CPenStyleList* list, UT_UndoRedoManager* undo);

    CPenStyle const& GetEditedPen() const { return *m_pen; }
    int GetCurrentIndex() const { return m_currentIndex; }
    bool IsLineStyleMode() const { return m_lineStyleMode; }
    unsigned int GetDragPhase() const { return m_dragPhase; }
    CPenSizeListBox* GetPenListBox() const { return m_listBox; }

public slots:
    void OnNewPen();
    void OnDeletePen();
    void OnSelChange();
    void OnMinEdit();
    void OnMaxEdit();
    void OnSmoothEdit();
    void OnMinSliderEdit(int);
    void OnMaxSliderEdit(int);
    void OnSmoothSliderEdit(int);
    void EndMinSliderEdit();
    void EndMaxSliderEdit();
    void EndSmoothSliderEdit();
    void OnBrushShapeChanged(int shape);
    void OnItemClicked(QTableWidgetItem* item);
    void OnDrawingToolChanged();

private:
    enum Field
    {
        eMinimum,
        eMaximum,
        eSmoothing
    };

    void ChangeMin(unsigned int value);
    void ChangeMax(unsigned int value);
    void Apply(Field field, unsigned int value);
    void OnTextEdit(Field field);
    void OnSliderEdit(Field field, bool final);
    void DoEditWithCommand(bool drag, bool final);
    void ChangeAll();
    void Notify();
    void ComputeCurrentIndex();
    void RefreshUI();
    void RedrawPreview();
    bool PenListEditable() const;

    CPenStyleList* m_penList = nullptr;
    std::unique_ptr<CPenStyle> m_pen;
    CPenSizeListBox* m_listBox = nullptr;
    int m_currentIndex = 0;
    bool m_lineStyleMode = false;
    unsigned int m_dragPhase = 0;
    QSlider* m_sliders[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_edits[3] = {nullptr, nullptr, nullptr};
    QIntValidator* m_validators[3] = {nullptr, nullptr, nullptr};
    QAbstractButton* m_removeButton = nullptr;
    QLabel* m_previewLabel = nullptr;
    CPenStyleEditorView* m_penView = nullptr;
    GTL_ShapeComboBox* m_shapeCombo = nullptr;
    GTL_ShapeTableWidget* m_shapeTable = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    bool m_observing = false;
};
