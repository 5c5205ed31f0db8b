#pragma once
// Asks for the kind, name and number of the elements to add to the scene. It only collects and checks: the
// caller creates the elements from GetType, GetName, GetNumber and GetIsNoteLevel.

#include "UI_DialogController.h"
#include "UT_String.h"

class CDopeSheetObj;
class QComboBox;
class QLineEdit;
class QSpinBox;

class CAddLevelDlg : public UI_DialogController
{
    Q_OBJECT
public:
    explicit CAddLevelDlg(QWidget* parent);

    // An index of the kind list, not a kind code.
    void SetType(int index);
    void SetNumber(int number);
    int GetNumber() const;
    void SetName(UT_String const& name);
    UT_String GetName() const;
    // The scene whose element names the new name must not take; not owned.
    CAddLevelDlg& Attach(CDopeSheetObj* scene);

    // The kind code of the current entry: the scene's level type, or 6, 7 and 8 for the colour-transform,
    // clipping and drop-shadow effects.
    int GetType() const;
    bool GetIsNoteLevel() const;

public slots:
    void Accept() override;

private:
    QComboBox* m_typeComboBox = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QSpinBox* m_numberEdit = nullptr;
    CDopeSheetObj* m_scene = nullptr;
};
