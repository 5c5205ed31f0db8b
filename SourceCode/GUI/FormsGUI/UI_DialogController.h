#pragma once
// The base of every form-based dialog: loads one form, owns the resulting QDialog, wires its OK/Cancel pair
// to Accept and Reject, gives it the close-window shortcut, and runs it modally or shows it modelessly while
// keeping its own result (0 after construction, -1 while Exec waits, 1 after Accept, 0 after Reject).
//
// A subclass's Accept may refuse the input (show its message and not call the base): the dialog then stays
// open and the user goes on editing.
#include "UT_String.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class UI_Accelerators;
class UI_OKCancelButtons;
class UI_DialogController;

// The top widget the factory makes for a form whose top is a QDialog: every way of closing it (its own
// buttons, Escape, the close shortcut) goes through its controller's Accept or Reject while its loop runs.
class UI_FormDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UI_FormDialog(QWidget* parent = nullptr);
    void SetController(UI_DialogController* controller) { m_controller = controller; }
    void done(int result) override;

private:
    QPointer<UI_DialogController> m_controller;
};

class UI_DialogController : public QObject
{
    Q_OBJECT
public:
    UI_DialogController(QObject* parent, char const* name);
    ~UI_DialogController() override;

    // `path` is relative to the resource folder ("forms/DS_AddLevelDlg.ui"). A form that is missing or is not
    // a dialog shows an error naming it and leaves no dialog: Exec then returns the cancel result 0.
    void LoadDialog(char const* path, QWidget* parent, bool modal = true);
    void SetDialog(QDialog* dialog);
    QDialog* GetDialog() const { return m_dialog; }

    UI_OKCancelButtons* InstallOKCancelButtons(UT_String const& name);

    int Exec();
    void Show();
    void Hide();
    bool IsVisible() const;

    void SetResult(int result) { m_result = result; }
    int Result() const { return m_result; }

    // Takes the focus from a line edit of this dialog, so that its editing is committed before it is read.
    void InsureFocusLoss();
    // Other platforms adjust fonts here.
    void CorrectCustomFont(QWidget*) {}
    // Replaces the tool tips and what's-this texts of every descendant (string ids) by the help texts.
    static void LoadToolTips(QWidget* widget);

    // The application's action registry, which holds "CloseActiveWindow" and the actions form elements bind
    // to. The application sets it at start-up; without one dialogs get no close shortcut.
    static void SetActionRegistry(UI_Accelerators const* registry);
    static UI_Accelerators const* ActionRegistry();

protected slots:
    virtual void Accept();
    virtual void Reject();

private:
    friend class UI_FormDialog;
    // Runs Accept or Reject for a dialog that closed itself; true when the controller decided.
    bool DecideFrom(int dialogResult);

    QPointer<QDialog> m_dialog;
    int m_result = 0;
};
