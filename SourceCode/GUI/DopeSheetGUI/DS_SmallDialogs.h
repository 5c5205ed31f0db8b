#pragma once
// The small questions the exposure sheet asks before an operation: an exposure length, the cells to insert, a
// number of cycles, the frame an exposure extends to, a note, a drawing name and an element name. Each lives
// for one question on its caller's stack; none changes the scene.

#include "DC_CycleCommands.h"
#include "UI_DialogController.h"
#include "UT_String.h"

class CDopeSheetObj;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QValidator;

// The validator of typed cell and element names: 2 to 20 characters, none of . * / \ < > : ? " |, no white
// space at either end. Text that can still become such a name stays in the edit while it is typed.
QValidator* DS_MakeNameValidator(QObject* parent);

class CExposureDialog : public UI_DialogController
{
    Q_OBJECT
public:
    explicit CExposureDialog(QWidget* parent);
    void SetFrames(int frames);
    int GetFrames() const;

public slots:
    void Accept() override;

private:
    QSpinBox* m_framesEdit = nullptr;
};

class CCreateCellDialog : public UI_DialogController
{
    Q_OBJECT
public:
    CCreateCellDialog(bool namedAllowed, QWidget* parent);

    void SetBefore(bool before);
    bool GetBefore() const;
    void SetNumber(int number);
    int GetNumber() const;
    void SetNamed(bool named);
    bool GetNamed() const;
    bool GetInAllElements() const;

public slots:
    void Accept() override;
    void OnInAllElementsToggled();

private:
    QSpinBox* m_numberEdit = nullptr;
    QCheckBox* m_namedCheckBox = nullptr;
    QCheckBox* m_inAllElementsCheckBox = nullptr;
    QRadioButton* m_beforeButton = nullptr;
    QRadioButton* m_afterButton = nullptr;
    QGroupBox* m_buttonGroup1 = nullptr;
    QButtonGroup* m_beforeAfter = nullptr;
    bool m_namedAllowed;
    bool m_rememberedNamed;
    bool m_allElementsMode = false;
};

class DS_CreateCycleDlg : public UI_DialogController
{
    Q_OBJECT
public:
    explicit DS_CreateCycleDlg(QWidget* parent);
    int GetCycle() const;

public slots:
    void Accept() override;

private:
    QSpinBox* m_cycleEdit = nullptr;
};

class DS_ExtendExposureDlg : public UI_DialogController, public DS_ExtendExposureDlgInterface
{
    Q_OBJECT
public:
    // firstFrame counts from 0; the dialog accepts frames (counted from 1) after it.
    DS_ExtendExposureDlg(int firstFrame, QWidget* parent);

    int Exec() override { return UI_DialogController::Exec(); }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }

    int GetFrame() const override;
    void SetFrame(int frame) override;
    void setFirstFrame(int frame) override;
    // 0 becomes 1 and anything above the sheet's 16000 frames becomes 16000.
    void setMaxValue(unsigned int max);
    int GetLowestFrame() const { return m_lowestFrame; }

public slots:
    void Accept() override;

private:
    QSpinBox* m_frameEdit = nullptr;
    int m_lowestFrame;
};

class DS_AnnotationDlg : public UI_DialogController
{
    Q_OBJECT
public:
    explicit DS_AnnotationDlg(QWidget* parent);
    void SetAnnotation(UT_String const& text);
    // One line: the ends trimmed and every inner run of white space, line breaks too, made one space.
    UT_String GetAnnotation() const;

private:
    QTextEdit* m_annotationEdit = nullptr;
};

class CRenameCellDlg : public UI_DialogController
{
    Q_OBJECT
public:
    // Without drawing names (bitmap and page columns) the dialog speaks of images.
    CRenameCellDlg(bool drawingNames, QWidget* parent);
    void SetName(UT_String const& name);
    UT_String GetName() const;

public slots:
    void Accept() override;

private:
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};

class CRenameDlg : public UI_DialogController
{
    Q_OBJECT
public:
    CRenameDlg(UT_String const& title, QWidget* parent);
    void SetName(UT_String const& name);
    UT_String GetName() const;
    // The scene whose element names a new name must not take; not owned.
    CRenameDlg& Attach(CDopeSheetObj* scene);

public slots:
    void Accept() override;

private:
    QLineEdit* m_nameEdit = nullptr;
    CDopeSheetObj* m_scene = nullptr;
    UT_String m_currentName;
};
