#include "UI_Accelerators.h"

#include "GUT_Action.h"
#include "PR_Preferences.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <cstdlib>

namespace
{
char const kBinarySection[] = "ShortcutBin";
char const kTextSection[] = "Shortcut";
// The stored form: a count of 32-bit big-endian key codes, then the codes.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_4_5;
} // namespace

UI_Accelerators::~UI_Accelerators()
{
    for (auto& entry : m_actions)
        delete entry.second;
}

void UI_Accelerators::Add(QString const& id, Mode mode, QString const& category, QString const& description,
                          GUT_Action* action)
{
    auto* const info =
        new ActionInfo{mode, category, description, action ? action->accel() : QKeySequence(), action};
    auto const found = m_actions.find(id);
    if (found != m_actions.end())
    {
        delete found->second;
        found->second = info;
    }
    else
        m_actions.emplace(id, info);
}

UI_Accelerators::ActionInfo* UI_Accelerators::GetActionInfo(QString const& id) const
{
    auto const found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

UI_Accelerators::ActionInfo* UI_Accelerators::GetActionInfo(QKeySequence const& sequence) const
{
    for (auto const& entry : m_actions)
        if (entry.second->action && entry.second->action->accel() == sequence)
            return entry.second;
    return nullptr;
}

GUT_Action* UI_Accelerators::GetAction(QString const& id) const
{
    ActionInfo const* const info = GetActionInfo(id);
    if (!info && !id.isEmpty())
        m_missing.insert(id);
    return info ? info->action : nullptr;
}

bool UI_Accelerators::GetActionMode(QString const& id, Mode& mode) const
{
    ActionInfo const* const info = GetActionInfo(id);
    if (!info)
        return false;
    mode = info->mode;
    return true;
}

bool UI_Accelerators::GetActionDescription(QString const& id, QString& description) const
{
    ActionInfo const* const info = GetActionInfo(id);
    if (!info)
        return false;
    description = info->description;
    return true;
}

void UI_Accelerators::GetCategories(Mode mode, std::set<QString>& categories) const
{
    categories.clear();
    for (auto const& entry : m_actions)
        if (entry.second->mode == mode)
            categories.insert(entry.second->category);
}

void UI_Accelerators::GetActionIds(Mode mode, QString const& category, std::set<QString>& ids) const
{
    ids.clear();
    for (auto const& entry : m_actions)
        if (entry.second->mode == mode && entry.second->category == category)
            ids.insert(entry.first);
}

void UI_Accelerators::GetKeySequenceMap(KeySequenceMap& map) const
{
    map.clear();
    for (auto const& entry : m_actions)
        map[entry.first] = {entry.second->action ? entry.second->action->accel() : QKeySequence(),
                            entry.second->mode};
}

void UI_Accelerators::LoadFromDefaults(KeySequenceMap& map) const
{
    for (auto const& entry : m_actions)
        map[entry.first] = {entry.second->defaultKeySequence, entry.second->mode};
}

void UI_Accelerators::LoadFromKeySequenceMap(KeySequenceMap const& map)
{
    for (auto const& entry : map)
    {
        GUT_Action* const action = GetAction(entry.first);
        if (action)
            action->setAccel(entry.second.first);
    }
}

void UI_Accelerators::LoadSettings()
{
    for (auto const& entry : m_actions)
    {
        GUT_Action* const action = entry.second->action;
        if (!action)
            continue;
        UT_String const key(entry.first);
        QString const current = action->accel().toString(QKeySequence::NativeText);
        std::string const bytes = PR_Preferences::LoadUserBinaryPref(UT_String(kBinarySection), key);
        if (!bytes.empty())
        {
            QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
            QDataStream stream(&data, QIODevice::ReadOnly);
            stream.setVersion(kStreamVersion);
            QKeySequence stored;
            stream >> stored;
            // A damaged value leaves the shortcut as it is.
            if (stream.status() == QDataStream::Ok)
                action->setAccel(QKeySequence(stored.toString(QKeySequence::PortableText)));
            continue;
        }
        UT_String const text = PR_Preferences::LoadUserPref(UT_String(kTextSection), key, UT_String(current));
        action->setAccel(QKeySequence(text.ToQString(), QKeySequence::NativeText));
    }
}

void UI_Accelerators::SaveSettings() const
{
    for (auto const& entry : m_actions)
    {
        GUT_Action const* const action = entry.second->action;
        if (!action)
            continue;
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadWrite);
        QDataStream stream(&buffer);
        stream.setVersion(kStreamVersion);
        stream << action->accel();
        PR_Preferences::StoreUserBinaryPref(UT_String(kBinarySection), UT_String(entry.first),
                                            std::string(data.constData(), static_cast<size_t>(data.size())));
    }
}

std::map<QString, QAction const*> UI_Accelerators::GetSimpleActionMap() const
{
    std::map<QString, QAction const*> map;
    for (auto const& entry : m_actions)
        if (entry.second->action)
            map[entry.first] = entry.second->action->GetQAction();
    return map;
}

bool UI_Accelerators::IsProhibited(QKeySequence const& sequence)
{
    // The arrows move through frames and cells, Ctrl+Q quits and Ctrl+comma
    // opens the preferences: they cannot be given to a command.
    static QKeySequence const reserved[] = {
        QKeySequence(Qt::Key_Up),           QKeySequence(Qt::Key_Down),
        QKeySequence(Qt::Key_Left),         QKeySequence(Qt::Key_Right),
        QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_Comma),
    };
    for (QKeySequence const& key : reserved)
        if (sequence == key)
            return true;
    return false;
}
