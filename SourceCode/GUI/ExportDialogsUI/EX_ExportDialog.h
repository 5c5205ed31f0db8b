#pragma once
// The general export dialog: every listed format of every exporter plus the two video sites, the output
// file, the export type, the frame range and the settings choice, the exporter's own settings window
// ("customize") and the post-export operations. Every choice is remembered in the preferences.

#include "EX_ExportDialogInterface.h"
#include "UI_DialogController.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIntValidator;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class EX_ExportDialog : public UI_DialogController, public EX_ExportDialogInterface
{
    Q_OBJECT
public:
    EX_ExportDialog(ExporterList const& exporters, CAnimationSetObj* project, QWidget* parent,
                    SPO_SettingsMgr* playback = nullptr);
    ~EX_ExportDialog() override;

    bool Execute() override;
    void Show() override;
    void SetResult(int result) override;
    int GetResult() override;
    bool IsHidden() override;
    void initRange() override;
    void validateRange() override;

    bool IsWebTarget() const { return m_webTarget; }
    bool IsITunesCapable() const { return m_iTunesCapable; }
    bool IsLaunchable() const { return m_launchable; }
    bool IsHTMLCapable() const { return m_htmlCapable; }
    bool GetHTMLOption() const { return m_exportHTML; }
    bool GetITunesOption() const { return m_exportITunes; }
    // The remembered launch-player state that all export dialogs share.
    static bool RememberedLaunchPlayer();

private slots:
    void OnBrowse();
    void OnExportFormatChange(int index);
    void OnExportSettingsChange(int index);
    void UpdateInterface();
    void rangeFromChanged();
    void rangeToChanged();
    void filenameChanged();
    void Accept() override;
    void OnCustomize();
    void OnPostExportOpsClicked();

private:
    // The format entry of the current format text: for a video site the first 'MooV' format.
    bool FindFormat(UT_SharedPtr<EX_ExporterBase>& exporter, EX_ExporterBase::FormatInfo& format) const;
    void setExporter(bool& launchable);
    void updateLaunchPad();
    void SetUserPath();
    int SceneLastFrame() const;
    void ShowRange();
    void SelectSettings(int data);
    void TakeChoicesForCustomize();
    // The output file offered: the last one when it was chosen for this project; otherwise one in the
    // folder last used for this project, else in the project's own folder (the Movies folder for a project
    // never saved), named after the project and the scene.
    PL_FileSpec ProposedFile() const;
    // The project the remembered output file belongs to: its folder's path, empty for one never saved.
    QString ProjectIdentity() const;
    // Leaving a range field (focus gone, Return or Enter) corrects it even when its validator refuses the
    // text, which keeps the field's own editingFinished from coming.
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_noSelection = false;
    bool m_exportHTML = false;
    // The format the page was chosen for: the option belongs to that export alone.
    QString m_htmlFormat;
    bool m_exportITunes = false;
    bool m_launchable = false;
    bool m_htmlCapable = false;
    bool m_iTunesCapable = false;
    bool m_webTarget = false;
    QWidget* m_parent;

    QPushButton* m_browse = nullptr;
    QPushButton* m_customize = nullptr;
    QLineEdit* m_filename = nullptr;
    QComboBox* m_exportFormat = nullptr;
    QComboBox* m_exportSettings = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QGroupBox* m_exportTypeBox = nullptr;
    QGroupBox* m_exportRangeBox = nullptr;
    QRadioButton* m_fullMovie = nullptr;
    QRadioButton* m_spCurrentScene = nullptr;
    QRadioButton* m_dmCurrentScene = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_frameRange = nullptr;
    QRadioButton* m_selection = nullptr;
    QRadioButton* m_freeRange = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_rangeGroup = nullptr;
    QPushButton* m_postExportOps = nullptr;
    QCheckBox* m_launchPlayerBox = nullptr;
    QIntValidator* m_rangeValidator = nullptr;
};
