#pragma once
// The modal dialog of File > New with parameters: it hosts the new-project form (the same the start page
// shows) in its frame and replaces the form's own Create button by its OK button, titled "Create".

#include "UI_DialogController.h"
#include "UT_String.h"

class QWidget;
class SU_NewProjectWidgetInterface;
class UI_OKCancelButtons;

class ZVS_NewProjectDlgInterface
{
public:
    virtual ~ZVS_NewProjectDlgInterface();
    // 1 when the user pressed the OK button.
    virtual int Execute() = 0;
    virtual void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const = 0;
};

class ZVS_NewProjectDlg : public UI_DialogController, public ZVS_NewProjectDlgInterface
{
    Q_OBJECT
public:
    explicit ZVS_NewProjectDlg(QWidget* parent);
    ~ZVS_NewProjectDlg() override;

    int Execute() override;
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;

    SU_NewProjectWidgetInterface* GetWidget() const { return m_widget; }
    UI_OKCancelButtons* GetButtons() const { return m_buttons; }

private:
    SU_NewProjectWidgetInterface* m_widget = nullptr;
    UI_OKCancelButtons* m_buttons = nullptr;
};
