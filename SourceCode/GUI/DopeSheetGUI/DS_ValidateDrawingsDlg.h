#pragma once
// Lists the drawings an update from their template would replace and lets the user choose which are; the
// choices go into the caller's collection on acceptance, and nothing else changes.

#include "UI_DialogController.h"

#include <QTreeWidgetItem>

class DD_DrawingUpdateInfo;
class DD_DrawingUpdateInfoCol;
class QCheckBox;
class QPushButton;
class QTreeWidget;

// One check-box row of the list, standing for one entry of the collection.
class DS_ValidateDrawingsListItem : public QTreeWidgetItem
{
public:
    DS_ValidateDrawingsListItem(QTreeWidget* list, QString const& text, DD_DrawingUpdateInfo const& entry);
    DD_DrawingUpdateInfo const& GetEntry() const { return m_entry; }
    bool IsOn() const { return checkState(0) == Qt::Checked; }
    void SetOn(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }

private:
    DD_DrawingUpdateInfo const& m_entry;
};

class DS_ValidateDrawingsDlg : public UI_DialogController
{
    Q_OBJECT
public:
    DS_ValidateDrawingsDlg(DD_DrawingUpdateInfoCol& entries, QWidget* parent);

    bool GetUpdateColor() const;
    QTreeWidget* GetList() const { return m_list; }

public slots:
    void OnClearAll();
    void OnSelectAll();
    void Accept() override;

private:
    void Populate();
    void SetAll(bool on);

    DD_DrawingUpdateInfoCol& m_entries;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_clearAllButton = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QCheckBox* m_updateColorsCheckBox = nullptr;
};
