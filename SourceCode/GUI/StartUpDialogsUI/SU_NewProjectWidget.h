#pragma once
// The new-project form: the new project's name, frame rate and camera size, with a list of presets that fill
// the three numbers. The presets are the one the user last created a project with, the default settings of
// the preferences, those of the resource "projects_presets.xml", and "Custom", which keeps typed values.
// Hosts (the start page, the new-project dialog) talk to it through SU_NewProjectWidgetInterface.

#include "UT_String.h"

#include <QWidget>

#include <vector>

class GUT_LineEdit;
class QByteArray;
class QComboBox;
class QPushButton;

struct SAniPreset
{
    UT_String id;
    UT_String text;
    UT_String frameRate;
    UT_String width;
    UT_String height;
    UT_String description;
};

class SU_NewProjectWidgetInterface : public QWidget
{
    Q_OBJECT
public:
    explicit SU_NewProjectWidgetInterface(QWidget* parent);
    ~SU_NewProjectWidgetInterface() override;

    // Finishes building after the form was loaded; the first argument tells whether the form's own Create
    // button is in use.
    virtual void FinishCreate(bool useCreateButton, bool unused);
    virtual void InitializeContents();
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const = 0;
    virtual void SavePresetSettings() const;

signals:
    void ValidityOfParameters(bool valid);
    void KeyEnterPress();
    void CreateClicked();
    void CancelClicked();
};

class SU_NewProjectWidget : public SU_NewProjectWidgetInterface
{
    Q_OBJECT
public:
    explicit SU_NewProjectWidget(QWidget* parent);
    ~SU_NewProjectWidget() override;

    void FinishCreate(bool useCreateButton, bool unused) override;
    // Throws std::runtime_error when the preset file is missing or damaged; the entries read so far stay.
    void InitializeContents() override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;
    void SavePresetSettings() const override;

    std::vector<SAniPreset> const& GetPresets() const { return m_presets; }
    SAniPreset const& GetCurrent() const { return m_current; }
    bool IsParametersValid() const;

    // Appends the presets of a preset file's bytes; `scratch` carries the values a "preset" element leaves
    // out. Throws std::runtime_error with the reason, keeping the presets appended so far.
    static void ReadPresets(QByteArray const& bytes, SAniPreset& scratch, std::vector<SAniPreset>& presets);
    // Lets the form loader make this class where a form names it.
    static void RegisterWithFormLoader();

public slots:
    void OnSavePresetSettings();
    void OnPresetSelChanged(int index);
    void OnEditFrameRate(QString const& text);
    void OnEditWidth(QString const& text);
    void OnEditHeight(QString const& text);
    void OnEditProjectName(QString const& text);
    void OnCreateClicked(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPresetList();
    void ReportValidity();
    void SwitchToCustom();

    std::vector<SAniPreset> m_presets;
    SAniPreset m_current;
    GUT_LineEdit* m_projectName = nullptr;
    QComboBox* m_cmbPreset = nullptr;
    GUT_LineEdit* m_frameRate = nullptr;
    GUT_LineEdit* m_width = nullptr;
    GUT_LineEdit* m_height = nullptr;
    QPushButton* m_btnCreate = nullptr;
    bool m_useCreateButton = false;
};
