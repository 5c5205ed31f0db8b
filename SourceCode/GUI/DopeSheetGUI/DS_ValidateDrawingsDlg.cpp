#include "DS_ValidateDrawingsDlg.h"

#include "AS_MediaObj.h"
#include "AS_TemplateNodeInterface.h"
#include "CAnimationSetObj.h"
#include "DD_DrawingUpdateInfo.h"
#include "DS_DialogSupport.h"
#include "DopeSheetTr.h"
#include "TB_FileNodes.h"
#include "UT_FormatMessage.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

using ds_dialog::Find;

DS_ValidateDrawingsListItem::DS_ValidateDrawingsListItem(QTreeWidget* list, QString const& text,
                                                         DD_DrawingUpdateInfo const& entry)
    : QTreeWidgetItem(list), m_entry(entry)
{
    setText(0, text);
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, Qt::Unchecked);
}

DS_ValidateDrawingsDlg::DS_ValidateDrawingsDlg(DD_DrawingUpdateInfoCol& entries, QWidget* parent)
    : UI_DialogController(parent, "Validate Drawings Dialog"), m_entries(entries)
{
    LoadDialog("forms/DS_ValidateDrawingDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    m_list = Find<QTreeWidget>(dialog, "m_listView");
    m_clearAllButton = Find<QPushButton>(dialog, "m_clearAllButton");
    m_selectAllButton = Find<QPushButton>(dialog, "m_selectAllButton");
    m_updateColorsCheckBox = Find<QCheckBox>(dialog, "m_updateColorsCheckBox");
    // The form's own buttons close the dialog; its decision comes back here through the base controller.
    if (auto* buttons = dialog ? dialog->findChild<QObject*>(QStringLiteral("m_OKCancelButtons")) : nullptr)
    {
        connect(buttons, SIGNAL(clickedOK()), dialog, SLOT(accept()));
        connect(buttons, SIGNAL(clickedCancel()), dialog, SLOT(reject()));
    }
    Populate();
    if (m_clearAllButton)
        connect(m_clearAllButton, &QPushButton::clicked, this, &DS_ValidateDrawingsDlg::OnClearAll);
    if (m_selectAllButton)
        connect(m_selectAllButton, &QPushButton::clicked, this, &DS_ValidateDrawingsDlg::OnSelectAll);
}

bool DS_ValidateDrawingsDlg::GetUpdateColor() const
{
    return m_updateColorsCheckBox && m_updateColorsCheckBox->isChecked();
}

void DS_ValidateDrawingsDlg::Populate()
{
    if (!m_list)
        return;
    AS_MediaManager const* const media =
        CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetMediaManager() : nullptr;
    for (auto entry = m_entries.Begin(); entry != m_entries.End(); ++entry)
    {
        UT_String templateName;
        UT_Id versionId(0);
        AS_TemplateNodeInterface* const node = media ? media->FindTemplateNode(entry->m_templateId) : nullptr;
        if (node && node->IsTemplateNode())
        {
            templateName = node->GetFullDisplayName();
            if (auto const* file = dynamic_cast<TB_TemplateNode const*>(node))
                versionId = file->GetVersionId();
        }
        QString const modified = DopeSheetTr::DS_ValidateDrawingsDlg::tr(" (Modified)");
        QString const first = UT_FormatMessage("%S%s", entry->m_drawingName,
                                               entry->m_modified ? modified.toUtf8().constData() : "")
                                  .ToQString();
        QString suffix;
        if (entry->m_option)
            suffix = DopeSheetTr::DS_ValidateDrawingsDlg::tr(" (New)");
        else if (entry->m_templateVersionId != versionId)
            suffix = modified;
        QString const second =
            UT_FormatMessage(UT_String(DopeSheetTr::DS_ValidateDrawingsDlg::tr("%S in %S%s")),
                             entry->m_displayName, templateName, suffix.toUtf8().constData())
                .ToQString();
        auto* const row = new DS_ValidateDrawingsListItem(m_list, first, *entry);
        row->setText(1, second);
        row->SetOn(!entry->m_modified && !entry->m_option);
    }
}

void DS_ValidateDrawingsDlg::SetAll(bool on)
{
    if (!m_list)
        return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<DS_ValidateDrawingsListItem*>(m_list->topLevelItem(i)))
            row->SetOn(on);
}

void DS_ValidateDrawingsDlg::OnClearAll()
{
    SetAll(false);
}

void DS_ValidateDrawingsDlg::OnSelectAll()
{
    SetAll(true);
}

void DS_ValidateDrawingsDlg::Accept()
{
    if (m_list)
    {
        // The rows' entries are the collection's own; each answer is written back through the collection,
        // which owns their order.
        std::vector<std::pair<DD_DrawingUpdateInfo, bool>> answers;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (auto* row = dynamic_cast<DS_ValidateDrawingsListItem*>(m_list->topLevelItem(i)))
                answers.emplace_back(row->GetEntry(), row->IsOn());
        for (auto const& [entry, on] : answers)
            m_entries.SetAuthorised(entry, on);
    }
    UI_DialogController::Accept();
}
