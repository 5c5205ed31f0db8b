#pragma once
// Asks where a snapshot of the current frame goes: the output file (browse), the image-format settings of the
// snapshot exporter ("customize"), and remembers the last file under "ExportSnapshot"/"UserPath".

#include "EX_ExporterBase.h"
#include "PL_FileSpec.h"
#include "UI_DialogController.h"

class AS_SceneExportIterator;
class CAnimationSetObj;
class EX_SnapshotExporter;
class QLineEdit;
class QPushButton;

class EX_ExportSnapshotDlg : public UI_DialogController
{
    Q_OBJECT
public:
    EX_ExportSnapshotDlg(EX_SnapshotExporter* exporter, CAnimationSetObj* project, QWidget* parent);
    ~EX_ExportSnapshotDlg() override;

    void GetFileSpec(PL_FileSpec& file) const { file = m_fileSpec; }
    // The stored settings: what the exporter's own settings window last saved.
    EX_ExporterBase::Settings GetExporterSettings() const { return EX_ExporterBase::StoredSettings; }
    // The current frame of the current scene, in its timeline (scene-planning) order.
    void GetIterator(AS_SceneExportIterator& iterator) const;

private slots:
    void OnBrowse();
    void filenameChanged();
    void Accept() override;
    void OnCustomize();

private:
    void SetUserPath();

    CAnimationSetObj* m_project;
    EX_SnapshotExporter* m_exporter;
    PL_FileSpec m_fileSpec;
    QPushButton* m_customize = nullptr;
    QLineEdit* m_filename = nullptr;
};
