// Every command of the running program reaches a handler or is shown disabled: each action of the resource
// folder, and each entry of its menu and tool-bar files, has a command registered by its id or its slot on
// some object of the program's chain of command, unless it is listed below with the reason the program
// shows it disabled wherever the focus is; and every registered command is an action of the resources. Read
// from the resource files alone, before any program runs: every action a menu or tool bar names is defined,
// and no two actions share a key.
#include "AppTestSupport.h"
#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CommandRegistry.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "TL_VelmarTimeline.h"
#include "UI_Accelerators.h"
#include "ZVS_Window.h"

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace actions_resolve_test
{

using namespace app_test;

namespace
{
// An action the program shows disabled, with the reason: its handler is missing, or says "disabled" for want
// of what the command needs.
struct Pending
{
    char const* action;
    char const* slot;
    char const* reason;
};

// clang-format off
Pending const kPending[] = {
    {"lassoSelectTool",        "OnLassoSelectTool()",    "the drawing tools have no lasso: the select tool's rubber band selects"},
    {"inkTool",                "OnInkTool()",            "the drawing tools have no ink tool: the paint tools colour lines and zones"},
    {"dopesheetCaptureDevice", "OnFileCaptureDevice()",  "the exposure sheet has no capture of its own: image capture opens from its menu command"},
    {"skeletonTool",           "OnSkeletonTool()",       "the camera view's tools have no skeleton tool: bones are drawn with the bone tools"},
};
// clang-format on

// A reason a user could read: words, not the label of some piece of work.
bool IsReason(QString const& reason)
{
    static QRegularExpression const label(QStringLiteral("^[A-Z][0-9]+[a-z]?$"));
    return reason.count(QLatin1Char(' ')) >= 3 && !label.match(reason.trimmed()).hasMatch();
}

// One entry of a menu or tool-bar file: the action it shows, or a slot of its own with its target.
struct Entry
{
    QString file;
    QString action;
    QString slot;
    QString target;
};

// Elements the program skips (another platform or product) are skipped here too, with their contents.
void CollectEntries(QDomElement const& element, QString const& file, std::vector<Entry>& entries)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
    {
        if (!RM_GuiResource::RM_IsOnValidPlatform(child) || !RM_GuiResource::RM_IsValidProduct(child))
            continue;
        if (child.tagName() == QLatin1String("element"))
        {
            if (!child.attribute(QStringLiteral("action")).isEmpty())
                entries.push_back({file, child.attribute(QStringLiteral("action")), {}, {}});
            else if (!child.attribute(QStringLiteral("slot")).isEmpty())
                entries.push_back({file,
                                   {},
                                   child.attribute(QStringLiteral("slot")),
                                   child.attribute(QStringLiteral("target"))});
        }
        CollectEntries(child, file, entries);
    }
}

std::vector<Entry> MenuAndToolBarEntries()
{
    std::vector<Entry> entries;
    for (char const* name :
         {"default_menu_bar.xml", "canvas_popup_menus.xml", "dope_sheet_grid_menus.xml",
          "default_tool_bar.xml", "drawing_tool_bar.xml", "scene_tool_bar.xml", "bone_tool_bar.xml"})
    {
        QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(name)).ToQString());
        QDomDocument document;
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file)) << name;
        CollectEntries(document.documentElement(), QString::fromLatin1(name), entries);
    }
    return entries;
}

// The actions of the action file, with the mode that defines each and its key as written ("" for none).
struct Defined
{
    QString mode;
    QString id;
    QString accel;
};

std::vector<Defined> DefinedActions()
{
    std::vector<Defined> actions;
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("actions.xml")).ToQString());
    QDomDocument document;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file)) << "actions.xml";
    for (QDomElement mode = document.documentElement().firstChildElement(QStringLiteral("mode"));
         !mode.isNull(); mode = mode.nextSiblingElement(QStringLiteral("mode")))
    {
        QDomNodeList const nodes = mode.elementsByTagName(QStringLiteral("action"));
        for (int i = 0; i < nodes.count(); ++i)
        {
            QDomElement const action = nodes.at(i).toElement();
            if (!RM_GuiResource::RM_IsOnValidPlatform(action) || !RM_GuiResource::RM_IsValidProduct(action))
                continue;
            actions.push_back({mode.attribute(QStringLiteral("id")), action.attribute(QStringLiteral("id")),
                               action.attribute(QStringLiteral("accel"))});
        }
    }
    return actions;
}

// The menu and tool-bar entries naming an action the action file does not define, one line each.
std::vector<std::string> UndefinedEntries()
{
    std::set<QString> defined;
    for (Defined const& action : DefinedActions())
        defined.insert(action.id);
    std::vector<std::string> missing;
    for (Entry const& entry : MenuAndToolBarEntries())
        if (!entry.action.isEmpty() && !defined.count(entry.action))
            missing.push_back((entry.file + QStringLiteral(" names ") + entry.action).toStdString());
    return missing;
}

// The keys that more than one action has, one line each: the key and the actions that have it. The program
// finds the action of a pressed key among all its actions, whichever view has the focus and whatever mode
// defines the action, so that of two actions sharing a key one is never reached by it.
std::vector<std::string> SharedKeys(std::vector<Defined> const& actions)
{
    std::map<QString, std::vector<QString>> byKey;
    for (Defined const& action : actions)
        if (!action.accel.isEmpty())
            byKey[QKeySequence(action.accel, QKeySequence::PortableText).toString(QKeySequence::PortableText)]
                .push_back(action.id + QStringLiteral(" (") + action.mode + QLatin1Char(')'));
    std::vector<std::string> shared;
    for (auto const& [key, ids] : byKey)
    {
        if (ids.size() < 2)
            continue;
        std::string line = key.toStdString() + ":";
        for (QString const& id : ids)
            line += " " + id.toStdString();
        shared.push_back(line);
    }
    return shared;
}

// Where the chain of command may start: nowhere (no focus), or at any widget of the program.
std::vector<QWidget*> ChainStarts()
{
    std::vector<QWidget*> starts{nullptr};
    for (QWidget* const widget : QApplication::allWidgets())
        starts.push_back(widget);
    return starts;
}

// Every object some chain of command of the running program visits.
std::set<QObject*> ChainObjects(std::vector<QWidget*> const& starts)
{
    std::set<QObject*> objects;
    for (QWidget* const start : starts)
    {
        FocusSniffer::s_focusWidget = start;
        for (ChainOfCommandIterator it(nullptr); *it; ++it)
            objects.insert(*it);
    }
    FocusSniffer::s_focusWidget = nullptr;
    return objects;
}

// The objects a command with this target can reach: the target alone when it names one (none when that
// name is not registered), else every object of the program's chains.
std::vector<QObject*> Receivers(GUT_ActionTarget target, std::set<QObject*> const& chain)
{
    if (!GUT_ActionTargetList::ResolveTarget(target))
        return {};
    if (target.m_target)
        return {target.m_target};
    return {chain.begin(), chain.end()};
}

bool SomeoneHas(std::vector<QObject*> const& receivers, std::string const& slot)
{
    for (QObject* const receiver : receivers)
        if (GUT_NullTarget::RespondsToSlot(receiver, slot.c_str()))
            return true;
    return false;
}

struct Findings
{
    std::vector<std::string> unresolved;     // a slot no object of the program has, and not pending
    std::vector<std::string> enabledPending; // a pending action shown enabled
    std::vector<std::string> staleRows;      // a row naming no action of the program, or another slot
    std::vector<std::string> badEntries;     // a menu or tool-bar entry naming no action
    std::vector<std::string> strayCommands;  // a registered command naming no action, or another slot
    std::vector<std::string> missingActions; // an action the program asked for and the action file lacks
    std::size_t actions = 0;
    std::size_t entries = 0;
};

Findings Inspect(MainApplication& application)
{
    Findings findings;
    UI_Accelerators const& registry = application.GetAccelerators();
    // What the program asked for while it started, before this walk's own look-ups; and the items of the
    // timeline's row menus, which look their actions up when a menu opens.
    for (QString const& id : registry.GetMissingActions())
        findings.missingActions.push_back(id.toStdString());
    if (auto* const timeline =
            qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow)))
        for (UT_String const& id : timeline->GetLayerList().GetMenuActionIds())
            if (!registry.GetAction(id.ToQString()))
                findings.missingActions.push_back("the timeline's row menus name " + id.utf8());
    std::vector<QWidget*> const starts = ChainStarts();
    std::set<QObject*> const chain = ChainObjects(starts);

    std::map<QString, Pending const*> pending;
    for (Pending const& row : kPending)
    {
        QString const id = QString::fromLatin1(row.action);
        pending[id] = &row;
        GUT_Action const* const action = registry.GetAction(id);
        std::string const slot = std::string("1") + row.slot;
        if (!action || action->GetSlot() != slot || !IsReason(QString::fromLatin1(row.reason)))
            findings.staleRows.push_back(row.action);
    }

    for (auto const& [id, qaction] : registry.GetSimpleActionMap())
    {
        (void)qaction;
        GUT_Action* const action = registry.GetAction(id);
        if (!action)
            continue;
        ++findings.actions;
        std::string const label = id.toStdString() + " " + action->GetSlot().substr(1);
        bool const handled = GUT_CommandRegistry::Find(id.toStdString()) != nullptr ||
                             SomeoneHas(Receivers(action->GetTarget(), chain), action->GetSlot());
        auto const row = pending.find(id);
        if (row == pending.end())
        {
            if (!handled)
                findings.unresolved.push_back(label);
            continue;
        }
        // Disabled wherever the focus is: what menus, tool bars and shortcuts show.
        for (QWidget* const start : starts)
        {
            FocusSniffer::s_focusWidget = start;
            action->validateAction();
            if (action->isEnabled())
            {
                findings.enabledPending.push_back(label);
                break;
            }
        }
        FocusSniffer::s_focusWidget = nullptr;
    }

    for (GUT_Command const& command : GUT_CommandRegistry::All())
    {
        GUT_Action const* const action = registry.GetAction(QString::fromStdString(command.action));
        if (!action || action->GetSlot() != "1" + command.slot ||
            pending.count(QString::fromStdString(command.action)))
            findings.strayCommands.push_back(command.action + " " + command.slot);
    }

    for (Entry const& entry : MenuAndToolBarEntries())
    {
        ++findings.entries;
        if (!entry.action.isEmpty())
        {
            if (!registry.GetAction(entry.action))
                findings.badEntries.push_back((entry.file + QLatin1Char(' ') + entry.action).toStdString());
            continue;
        }
        std::string const slot = "1" + entry.slot.toStdString();
        if (!SomeoneHas(Receivers(GUT_ActionTarget(entry.target.toStdString()), chain), slot))
            findings.unresolved.push_back((entry.file + QLatin1Char(' ') + entry.slot).toStdString());
    }
    return findings;
}

std::string Lines(std::vector<std::string> const& items)
{
    std::string text;
    for (std::string const& item : items)
        text += "\n  " + item;
    return text;
}
} // namespace

TEST(Actions, EveryActionAMenuOrToolBarNamesIsDefined)
{
    AppSandbox const sandbox; // the program's resource folder
    std::vector<std::string> const missing = UndefinedEntries();
    EXPECT_TRUE(missing.empty()) << "actions named but not in actions.xml:" << Lines(missing);
}

TEST(Actions, NoTwoActionsShareAKey)
{
    AppSandbox const sandbox;
    std::vector<Defined> const actions = DefinedActions();
    EXPECT_GT(actions.size(), 150u);
    std::vector<std::string> const shared = SharedKeys(actions);
    EXPECT_TRUE(shared.empty()) << "keys of more than one action:" << Lines(shared);

    // A new tool given the Ellipse Tool's key is told with both names, however the key is written and
    // whichever mode defines it.
    for (auto const& [mode, key] :
         {std::pair{"drawing-mode", "C"}, {"sceneplanning-mode", "c"}, {"global", "C"}})
    {
        std::vector<Defined> more = actions;
        more.push_back({QString::fromLatin1(mode), QStringLiteral("stampTool"), QString::fromLatin1(key)});
        std::vector<std::string> const told = SharedKeys(more);
        ASSERT_EQ(told.size(), 1u) << mode;
        EXPECT_NE(told[0].find("ellipseTool"), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("stampTool"), std::string::npos) << told[0];
    }
}

TEST(Actions, EveryCommandReachesAHandlerOrIsPendingAndDisabled)
{
    AppSandbox sandbox;
    // A menu naming an action that is not defined stops the program's start-up: told here at once.
    std::vector<std::string> const missing = UndefinedEntries();
    ASSERT_TRUE(missing.empty()) << "actions named but not in actions.xml:" << Lines(missing);
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    Findings findings;
    bool inspected = false;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       GiveUpAfter(application, kRunGiveUpMs,
                                   [] { LiveMark("Actions: no document came up to inspect"); });
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                findings = Inspect(application);
                                inspected = true;
                                PressQuit(application);
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(inspected);
    EXPECT_GT(findings.actions, 150u);
    EXPECT_GT(findings.entries, 100u);
    EXPECT_TRUE(findings.unresolved.empty()) << "no handler and not pending:" << Lines(findings.unresolved);
    EXPECT_TRUE(findings.enabledPending.empty()) << "pending but enabled:" << Lines(findings.enabledPending);
    EXPECT_TRUE(findings.staleRows.empty()) << "pending rows to mend:" << Lines(findings.staleRows);
    EXPECT_TRUE(findings.badEntries.empty()) << "entries naming no action:" << Lines(findings.badEntries);
    EXPECT_TRUE(findings.strayCommands.empty())
        << "registered commands without their action:" << Lines(findings.strayCommands);
    EXPECT_TRUE(findings.missingActions.empty())
        << "actions the program asked for but not in actions.xml:" << Lines(findings.missingActions);
}

} // namespace actions_resolve_test
