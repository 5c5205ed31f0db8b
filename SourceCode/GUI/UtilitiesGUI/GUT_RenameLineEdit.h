#pragma once
// The in-place editor that renames the current element of the scene. What a rename does and which names
// already exist belong to the scene model, which hands them in through GUT_RenameTarget.
#include "GUT_LineEdit.h"
#include "UT_String.h"

#include <QPointer>

// The scene side of a rename: the application runs the undoable rename command in Rename.
class GUT_RenameTarget
{
public:
    virtual ~GUT_RenameTarget() = default;
    // Whether the current scene already has an element of that name.
    virtual bool NameExists(UT_String const& name) const = 0;
    // Renames the current element (an undoable command labelled "Rename element").
    virtual void Rename(UT_String const& newName) = 0;
};

class GUT_RenameLineEdit : public GUT_LineEdit
{
    Q_OBJECT
public:
    GUT_RenameLineEdit(QWidget* parent, QString const& name);

    // The target is not owned; without one no name exists and nothing is renamed.
    void SetTarget(GUT_RenameTarget* target) { m_target = target; }

    void Activate(UT_String const& name);
    void Desactivate();
    bool IsActive() const { return m_active; }

public slots:
    void OnFinishedEdition();
    void OnLineEditLostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ConnectEditingFinished(bool connect);
    void KeepEditing();

    bool m_active = false;
    UT_String m_nameBefore;
    bool m_finishing = false;
    QPointer<QWidget> m_previousFocus;
    GUT_RenameTarget* m_target = nullptr;
};
