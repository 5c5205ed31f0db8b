#pragma once
// The template library browser window: the library tree (or the categories strip), the template list and
// the preview, filled into the placeholders of its form, sharing one collection of item records.

// The meta-object compiler cannot read the model's C++20 headers; it needs none of them.
#ifndef Q_MOC_RUN
#include "TB_ItemRecords.h"
#include "UT_String.h"
#endif

#include <QWidget>

class GUT_CmdUI;
class QSplitter;
class TB_LeftTreeCtrl;
class TB_LeftTreeCtrlIntr;
class TB_PreviewCtrl;
class TB_RightListCtrl;
class UI_MultipleListViewItem;

class TB_Frame : public QWidget
{
    Q_OBJECT
public:
    // The most templates a catalog holds before the browser asks for a new one.
    static constexpr int kMaxTemplates = 95;

    TB_Frame(QWidget* parent, bool, UT_String const& catalogName, QString const& formFile, bool listOption1,
             bool listOption2);
    ~TB_Frame() override;

    void ReloadZVSTemplates();
    void ConnectToAnimationSet(CAnimationSetObj* set);
    void InsertItem_priv(TB_ItemElem const& record);
    bool ItsVectorDrawingObjTemplate(TB_ItemId const& id) const;

    TB_LeftTreeCtrlIntr* GetLeftPane() const { return m_leftPane; }
    TB_LeftTreeCtrl* GetTree() const;
    TB_RightListCtrl* GetRightList() const { return m_rightList; }
    TB_PreviewCtrl* GetPreview() const { return m_preview; }
    TB_ItemCol& Items() { return m_items; }

public slots:
    void setCaption(QString const& caption);
    void ImportTemplate();
    void UpdateImportTemplate(GUT_CmdUI* cmdUI);
    void ExportTemplate();
    void UpdateExportTemplate(GUT_CmdUI* cmdUI);
    void OnRightDoubleClicked(UI_MultipleListViewItem* item);

private:
    QSplitter* m_verticalSplitter = nullptr;
    QSplitter* m_horizontalSplitter = nullptr;
    TB_LeftTreeCtrlIntr* m_leftPane = nullptr;
    TB_RightListCtrl* m_rightList = nullptr;
    TB_PreviewCtrl* m_preview = nullptr;
    CAnimationSetObj* m_set = nullptr;
    TB_ItemCol m_items;
    UT_String m_catalogName;
};
