#pragma once
// A tool-bar button standing for a group of tool actions: it shows the tool
// that is on and runs the current tool when clicked; its menu lists them all.
#include <QToolButton>
#include <list>

class GUT_Action;

class UI_DrawingToolButton : public QToolButton
{
    Q_OBJECT
public:
    UI_DrawingToolButton(QWidget* parent, bool exclusive);

    void addTool(GUT_Action* action);
    GUT_Action* CurrentTool() const { return m_current; }
    std::list<GUT_Action*> const& Tools() const { return m_tools; }

private slots:
    void buttonActivated();
    void actionDeleted(QObject* object);
    void validateToolAction();

private:
    void ShowTool(GUT_Action* action);

    GUT_Action* m_current = nullptr;
    bool m_exclusive = false;
    bool m_lastEnabled = false;
    std::list<GUT_Action*> m_tools;
};
