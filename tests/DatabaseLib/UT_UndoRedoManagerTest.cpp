#include "UT_UndoRedoManager.h"
#include "UT_ComplexCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ut_undo_redo_manager_test
{

namespace
{
// A one-number model with a journal of what the commands did.
struct Model
{
    int value = 0;
    std::set<int> refused;        // values that cannot be set: Execute fails
    std::vector<std::string> log; // "ctx<v>" for RestoreContext, "set<v>" for Execute
    int live = 0;                 // commands alive
};

// Sets the model's value; its inverse sets the old value back.
class SetValueCommand : public UT_Command
{
public:
    SetValueCommand(Model& model, int value, int size = kDefaultSize)
        : m_model(model), m_value(value), m_size(size)
    {
        ++m_model.live;
    }
    ~SetValueCommand() override { --m_model.live; }

    UT_Command* Execute() override
    {
        m_model.log.push_back("set" + std::to_string(m_value));
        if (m_model.refused.count(m_value))
            return nullptr;
        int const old = m_model.value;
        m_model.value = m_value;
        return new SetValueCommand(m_model, old, m_size);
    }
    int GetSize() override { return m_size; }
    void RestoreContext() override { m_model.log.push_back("ctx" + std::to_string(m_value)); }

private:
    Model& m_model;
    int m_value;
    int m_size;
};

using Log = std::vector<std::string>;

// Runs n commands, setting 1, 2, ... n after the model's current value.
void RunCommands(UT_UndoRedoManager& manager, Model& model, int n, int size = UT_Command::kDefaultSize)
{
    for (int i = 0; i < n; ++i)
    {
        SetValueCommand command(model, model.value + 1, size);
        ASSERT_TRUE(manager.ExecuteCommand(&command, UT_String("Step")));
    }
}
} // namespace

TEST(UT_UndoRedoManager, UndoAndRedoMoveEntriesBetweenTheLists)
{
    Model model;
    {
        UT_UndoRedoManager manager;
        EXPECT_FALSE(manager.Undo());
        EXPECT_FALSE(manager.Redo());
        EXPECT_EQ(manager.GetUndoLabel(), UT_String());
        EXPECT_EQ(manager.GetRedoLabel(), UT_String());
        EXPECT_FALSE(manager.IsModified(false));

        SetValueCommand first(model, 7);
        EXPECT_TRUE(manager.ExecuteCommand(&first, UT_String("Seven")));
        SetValueCommand second(model, 9);
        EXPECT_TRUE(manager.ExecuteCommand(&second, UT_String("Nine")));
        EXPECT_EQ(manager.GetUndoLabel(), UT_String("Nine"));
        EXPECT_TRUE(manager.IsRedoListEmpty());

        model.log.clear();
        EXPECT_TRUE(manager.Undo());
        EXPECT_EQ(model.value, 7);
        EXPECT_EQ(manager.GetUndoLabel(), UT_String("Seven"));
        EXPECT_EQ(manager.GetRedoLabel(), UT_String("Nine"));
        EXPECT_TRUE(manager.Undo());
        EXPECT_EQ(model.value, 0);
        EXPECT_TRUE(manager.IsUndoListEmpty());
        EXPECT_FALSE(manager.Undo());
        EXPECT_TRUE(manager.Redo());
        EXPECT_EQ(model.value, 7);
        // The context comes back before each command runs again.
        EXPECT_EQ(model.log, (Log{"ctx7", "set7", "ctx0", "set0", "ctx7", "set7"}));

        // A new command discards what could be redone.
        SetValueCommand third(model, 3);
        manager.ExecuteCommand(&third, UT_String("Three"));
        EXPECT_TRUE(manager.IsRedoListEmpty());
        EXPECT_EQ(manager.GetUndoCount(), 2u);
    }
    // The commands passed in stayed the caller's; the manager released its own.
    EXPECT_EQ(model.live, 0);
}

TEST(UT_UndoRedoManager, FailingCommandsDiscardHistory)
{
    Model model;
    UT_UndoRedoManager manager;
    RunCommands(manager, model, 3);
    manager.SetAnimationSetUnmodifiedMarker();
    manager.SetGlobalTemplatesUnmodifiedMarker();
    manager.Undo();

    // Executing a refused change: both lists go, no saved state is reachable.
    model.refused = {42};
    SetValueCommand refused(model, 42);
    EXPECT_FALSE(manager.ExecuteCommand(&refused, UT_String("Refused")));
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_TRUE(manager.IsRedoListEmpty());
    EXPECT_TRUE(manager.IsModified(true));
    EXPECT_TRUE(manager.IsModified(false));

    // A failed undo drops its entry and clears the redo list.
    model.refused.clear();
    RunCommands(manager, model, 3); // values 3, 4, 5 over 2
    manager.Undo();                 // back to 4
    model.refused = {2};
    EXPECT_TRUE(manager.Undo()); // back to 3: fine
    EXPECT_EQ(manager.GetRedoCount(), 2u);
    EXPECT_TRUE(manager.Undo()); // back to 2: refused
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_TRUE(manager.IsRedoListEmpty());

    // A failed redo clears the undo list.
    model.refused.clear();
    RunCommands(manager, model, 2);
    manager.Undo();
    model.refused = {model.value + 1};
    EXPECT_TRUE(manager.Redo());
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_TRUE(manager.IsRedoListEmpty());
}

TEST(UT_UndoRedoManager, SavedMarkers)
{
    struct Case
    {
        char const* what;
        void (*run)(UT_UndoRedoManager&, Model&);
        bool modified;
    };
    Case const cases[] = {
        {"fresh manager", [](UT_UndoRedoManager&, Model&) {}, false},
        {"one command after the save", [](UT_UndoRedoManager& m, Model& model) { RunCommands(m, model, 1); },
         true},
        {"save at 5, add 2, undo 2",
         [](UT_UndoRedoManager& m, Model& model)
         {
             RunCommands(m, model, 5);
             m.SetAnimationSetUnmodifiedMarker();
             m.SetGlobalTemplatesUnmodifiedMarker();
             RunCommands(m, model, 2);
             m.Undo();
             m.Undo();
         },
         false},
        {"save at 3, undo 2, add 1: the saved state is gone",
         [](UT_UndoRedoManager& m, Model& model)
         {
             RunCommands(m, model, 3);
             m.SetAnimationSetUnmodifiedMarker();
             m.SetGlobalTemplatesUnmodifiedMarker();
             m.Undo();
             m.Undo();
             RunCommands(m, model, 1);
             m.Undo();
             m.Redo();
             m.Redo(); // nothing to redo: length stays 2
             RunCommands(m, model, 1);
         },
         true},
        {"save at 3, undo 1, redo 1",
         [](UT_UndoRedoManager& m, Model& model)
         {
             RunCommands(m, model, 3);
             m.SetAnimationSetUnmodifiedMarker();
             m.SetGlobalTemplatesUnmodifiedMarker();
             m.Undo();
             m.Redo();
         },
         false},
        {"cleared list", [](UT_UndoRedoManager& m, Model&) { m.ClearAll(); }, true},
        {"250 saved, 200 clipped: the marker follows to 50",
         [](UT_UndoRedoManager& m, Model& model)
         {
             RunCommands(m, model, 250);
             m.SetAnimationSetUnmodifiedMarker();
             m.SetGlobalTemplatesUnmodifiedMarker();
             m.ClipUndo(200);
         },
         false},
        {"10 saved, 200 clipped: -190 is never reached again",
         [](UT_UndoRedoManager& m, Model& model)
         {
             RunCommands(m, model, 10);
             m.SetAnimationSetUnmodifiedMarker();
             m.SetGlobalTemplatesUnmodifiedMarker();
             RunCommands(m, model, 240);
             m.ClipUndo(200);
             while (m.Undo())
             {
             }
         },
         true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Model model;
        UT_UndoRedoManager manager;
        c.run(manager, model);
        EXPECT_EQ(manager.IsModified(false), c.modified);
        EXPECT_EQ(manager.IsModified(true), c.modified);
    }
}

TEST(UT_UndoRedoManager, TemplatesAndProjectMarkersAreSeparate)
{
    Model model;
    UT_UndoRedoManager manager;
    RunCommands(manager, model, 2);
    manager.SetGlobalTemplatesUnmodifiedMarker();
    EXPECT_FALSE(manager.IsModified(true));
    EXPECT_TRUE(manager.IsModified(false)); // the project was saved at 0
    manager.SetAnimationSetUnmodifiedMarker();
    EXPECT_FALSE(manager.IsModified(false));
    manager.Undo();
    EXPECT_TRUE(manager.IsModified(true));
}

TEST(UT_UndoRedoManager, EntryLimitClipsTheOldestFifth)
{
    Model model;
    UT_UndoRedoManager manager;
    RunCommands(manager, model, 1000);
    EXPECT_EQ(manager.GetUndoCount(), 1000u);
    RunCommands(manager, model, 1);
    EXPECT_EQ(manager.GetUndoCount(), 1001u);
    RunCommands(manager, model, 1);
    EXPECT_EQ(manager.GetUndoCount(), 802u);
    EXPECT_EQ(manager.GetTotalSize(), 802u * 500u);
    EXPECT_EQ(model.live, 802);
    // The oldest went: undoing everything lands on the value set by the 201st.
    while (manager.Undo())
    {
    }
    EXPECT_EQ(model.value, 200);
}

TEST(UT_UndoRedoManager, SizeLimitClipsTheOldestEntriesWorthAFifth)
{
    struct Case
    {
        char const* what;
        std::vector<int> sizes; // of the entries already kept, oldest first
        int added;
        std::size_t kept; // entries afterwards, the new one included
    };
    Case const cases[] = {
        // 1.5 + 1.5 + 1.5 passes 4,000,000 at the third entry.
        {"entries up to the one passing a fifth", {1500000, 1500000, 1500000, 1500000, 1500000}, 20000001, 3},
        {"all entries when they sum to less", {1000000, 1000000, 1000000}, 20000001, 1},
        {"exactly a fifth is not more than a fifth", {4000000, 1, 16000000}, 1000, 2},
        {"within the limit nothing goes", {10000000, 9999000}, 1000, 3},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Model model;
        UT_UndoRedoManager manager;
        for (int size : c.sizes)
            manager.AddUndo(std::make_unique<SetValueCommand>(model, 0, size), UT_String("Old"));
        manager.AddUndo(new SetValueCommand(model, 0, c.added), UT_String("New"));
        EXPECT_EQ(manager.GetUndoCount(), c.kept);
        EXPECT_EQ(manager.GetUndoLabel(), UT_String("New"));
        std::uint32_t expected = 0;
        for (std::size_t i = c.sizes.size() + 1 - c.kept; i < c.sizes.size(); ++i)
            expected += static_cast<std::uint32_t>(c.sizes[i]);
        EXPECT_EQ(manager.GetTotalSize(), expected + static_cast<std::uint32_t>(c.added));
    }
}

TEST(UT_UndoRedoManager, MarkGroupsCommandsIntoOneStep)
{
    Model model;
    UT_UndoRedoManager manager;
    manager.OpenUndoMark();
    RunCommands(manager, model, 3);
    EXPECT_TRUE(manager.IsUndoListEmpty());
    manager.CloseUndoMark(UT_String("Three steps"), new SetValueCommand(model, 100));
    EXPECT_FALSE(manager.IsUndoMarkOpen());
    ASSERT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Three steps"));
    EXPECT_EQ(manager.GetTotalSize(), 4u * 500u);

    model.log.clear();
    EXPECT_TRUE(manager.Undo());
    // The inverses run newest first, then the update command.
    EXPECT_EQ(model.log, (Log{"ctx2", "set2", "ctx1", "set1", "ctx0", "set0", "set100"}));
    EXPECT_EQ(manager.GetRedoLabel(), UT_String("Three steps"));
    EXPECT_EQ(manager.GetRedoCount(), 1u);

    model.log.clear();
    EXPECT_TRUE(manager.Redo());
    // Redoing repeats the original order; the update's own inverse comes last.
    EXPECT_EQ(model.log, (Log{"ctx1", "set1", "ctx2", "set2", "ctx3", "set3", "set0"}));
    EXPECT_EQ(model.value, 0);
}

TEST(UT_UndoRedoManager, MarksThatGatherNothingOrAreDropped)
{
    Model model;
    UT_UndoRedoManager manager;
    RunCommands(manager, model, 2);
    manager.Undo();

    // Closing an empty mark adds nothing, keeps the redo list and deletes the
    // update command without running it.
    manager.OpenUndoMark();
    model.log.clear();
    int const liveBefore = model.live;
    manager.CloseUndoMark(UT_String("Nothing"), new SetValueCommand(model, 5));
    EXPECT_EQ(model.live, liveBefore);
    EXPECT_TRUE(model.log.empty());
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(manager.GetRedoCount(), 1u);

    // A second mark drops what the first gathered.
    manager.OpenUndoMark();
    RunCommands(manager, model, 2);
    manager.OpenUndoMark();
    EXPECT_EQ(model.live, liveBefore);
    RunCommands(manager, model, 1);
    manager.CloseUndoMark(UT_String("One"));
    EXPECT_EQ(manager.GetUndoCount(), 2u);
    EXPECT_EQ(model.live, liveBefore); // the redo entry went, the new step came

    // Cancelling keeps the changes but nothing to undo them.
    manager.OpenUndoMark();
    RunCommands(manager, model, 2);
    int const value = model.value;
    manager.CancelUndoMark();
    EXPECT_EQ(model.value, value);
    EXPECT_EQ(manager.GetUndoCount(), 2u);
    EXPECT_EQ(model.live, liveBefore);

    // Closing without an open mark only disposes of the update command.
    manager.CloseUndoMark(UT_String("None"), new SetValueCommand(model, 8));
    EXPECT_EQ(model.live, liveBefore);
    EXPECT_EQ(manager.GetUndoCount(), 2u);
}

TEST(UT_UndoRedoManager, GroupWhoseStepsAllFailStillLeavesARedoEntry)
{
    Model model;
    UT_UndoRedoManager manager;
    manager.OpenUndoMark();
    RunCommands(manager, model, 2);
    manager.CloseUndoMark(UT_String("Pair"));
    model.refused = {0, 1};
    EXPECT_TRUE(manager.Undo());
    EXPECT_EQ(manager.GetRedoCount(), 1u);
    EXPECT_EQ(manager.GetRedoLabel(), UT_String("Pair"));
    model.log.clear();
    EXPECT_TRUE(manager.Redo()); // an empty group: runs nothing
    EXPECT_TRUE(model.log.empty());
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

TEST(UT_ComplexCommand, OwnsItsCommandsAndSumsTheirSizes)
{
    Model model;
    {
        UT_ComplexCommand group;
        EXPECT_TRUE(group.IsEmpty());
        EXPECT_EQ(group.GetSize(), 0);
        group.AddCommand(nullptr);
        group.SetUpdateCommand(new SetValueCommand(model, 9, 7));
        EXPECT_TRUE(group.IsEmpty());
        group.AddCommand(new SetValueCommand(model, 1, 10));
        group.AddCommand(new SetValueCommand(model, 2, 20));
        EXPECT_EQ(group.GetSize(), 37);
        group.SetUpdateCommand(new SetValueCommand(model, 8, 3)); // replaces and deletes the old
        EXPECT_EQ(model.live, 3);
        group.SetUpdateCommand(group.GetUpdateCommand()); // the same one again: kept
        EXPECT_EQ(group.GetSize(), 33);

        std::unique_ptr<UT_Command> inverse(group.Execute());
        ASSERT_NE(inverse, nullptr);
        EXPECT_EQ(model.log, (Log{"ctx2", "set2", "ctx1", "set1", "set8"}));
        EXPECT_EQ(inverse->GetSize(), 33);
    }
    EXPECT_EQ(model.live, 0);
}

TEST(UT_UndoRedoManager, RevertingAMarkTakesBackWhatItGatheredNewestFirst)
{
    Model model;
    int liveBefore = 0;
    {
        UT_UndoRedoManager manager;
        RunCommands(manager, model, 1);
        liveBefore = model.live;
        manager.OpenUndoMark();
        RunCommands(manager, model, 3);
        EXPECT_EQ(model.value, 4);
        model.log.clear();
        manager.RevertUndoMark();
        EXPECT_EQ(model.value, 1) << "the batch left nothing of itself";
        EXPECT_EQ(model.log, (Log{"ctx3", "set3", "ctx2", "set2", "ctx1", "set1"}));
        EXPECT_FALSE(manager.IsUndoMarkOpen());
        EXPECT_EQ(manager.GetUndoCount(), 1u) << "the step before the batch stays";
        EXPECT_EQ(model.live, liveBefore) << "the inverses of the reverted steps are not kept";
        // Without an open mark nothing happens.
        manager.RevertUndoMark();
        EXPECT_EQ(model.value, 1);
    }
    EXPECT_EQ(model.live, 0);
}

} // namespace ut_undo_redo_manager_test
