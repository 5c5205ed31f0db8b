#pragma once
// The small modal dialog of what may follow a movie export: an HTML page, handing the movie to iTunes,
// launching the player. The caller tells it which choices are available and which are on, and reads the
// checked choices back after it was accepted. The launch-player choice is never shown: its bit passes
// through as the caller gave it.

#include "UI_DialogController.h"

class QCheckBox;
class QWidget;

class EX_ExportPostOperations : public UI_DialogController
{
    Q_OBJECT
public:
    // Both sets share one numbering.
    enum Controll : int
    {
        HTMLPage = 1,
        ITunes = 2,
        LaunchPlayer = 8,
    };
    using EnabledControlls = int;
    using CheckedControlls = int;

    EX_ExportPostOperations(EnabledControlls enabled, CheckedControlls checked, QWidget* parent);

    EnabledControlls GetEnabledControlls() const { return m_enabled; }
    CheckedControlls GetCheckedControlls() const { return m_checked; }

    // The controls, for the tests that act on them as a user.
    QCheckBox* GetLaunchPlayerBox() const { return m_launchPlayer; }
    QCheckBox* GetHTMLBox() const { return m_exportHTML; }
    QCheckBox* GetITunesBox() const { return m_iTunes; }

private slots:
    void Accept() override;

private:
    EnabledControlls m_enabled;
    CheckedControlls m_checked;
    QCheckBox* m_launchPlayer = nullptr;
    QCheckBox* m_exportHTML = nullptr;
    QCheckBox* m_iTunes = nullptr;
};
