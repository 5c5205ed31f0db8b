#pragma once
// The registry of every action of the application by id, with the mode,
// category, description and default shortcut of each, and the user's shortcuts
// kept in the preferences between runs.
#include <QKeySequence>
#include <QString>
#include <map>
#include <set>
#include <utility>

class GUT_Action;
class QAction;

class UI_Accelerators
{
public:
    enum Mode
    {
        GlobalMode = 0,
        DrawingMode = 1,
        ScenePlanningMode = 2,
        OtherMode = 3
    };

    struct ActionInfo
    {
        Mode mode = GlobalMode;
        QString category;
        QString description;
        QKeySequence defaultKeySequence;
        GUT_Action* action = nullptr;
    };

    using KeySequenceMap = std::map<QString, std::pair<QKeySequence, Mode>>;

    UI_Accelerators() = default;
    UI_Accelerators(UI_Accelerators const&) = delete;
    UI_Accelerators& operator=(UI_Accelerators const&) = delete;
    ~UI_Accelerators();

    void Add(QString const& id, Mode mode, QString const& category, QString const& description,
             GUT_Action* action);
    ActionInfo* GetActionInfo(QString const& id) const;
    ActionInfo* GetActionInfo(QKeySequence const& sequence) const;
    GUT_Action* GetAction(QString const& id) const;
    // The ids asked for through GetAction that no action has: a command the program names and the action
    // file lacks, which then silently goes missing from its menu or button.
    std::set<QString> const& GetMissingActions() const { return m_missing; }
    bool GetActionMode(QString const& id, Mode& mode) const;
    bool GetActionDescription(QString const& id, QString& description) const;
    void GetCategories(Mode mode, std::set<QString>& categories) const;
    void GetActionIds(Mode mode, QString const& category, std::set<QString>& ids) const;
    void GetKeySequenceMap(KeySequenceMap& map) const;
    void LoadFromDefaults(KeySequenceMap& map) const;
    void LoadFromKeySequenceMap(KeySequenceMap const& map);
    void LoadSettings();
    void SaveSettings() const;
    std::map<QString, QAction const*> GetSimpleActionMap() const;
    static bool IsProhibited(QKeySequence const& sequence);

private:
    std::map<QString, ActionInfo*> m_actions;
    mutable std::set<QString> m_missing;
};
