#include "UT_StreamCommand.h"
#include "CPersistentObjBase.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ut_stream_command_test
{

namespace
{
// A model of stored objects: memory streams holding a few bytes each.
using Clips = std::vector<std::unique_ptr<DB_MemFile>>;

std::unique_ptr<DB_MemFile> MakeClip(std::string const& bytes)
{
    auto clip = std::make_unique<DB_MemFile>();
    clip->Write(bytes.data(), bytes.size());
    return clip;
}

std::string BytesOf(DB_MemFile const& clip)
{
    return std::string(reinterpret_cast<char const*>(clip.GetBuffer()), clip.GetLength());
}

// Puts back a removed clip from its snapshot; its inverse removes it again.
class InsertClipCommand : public UT_StreamCommand
{
public:
    InsertClipCommand(Clips& clips, std::size_t index, DB_MemFile* removed)
        : UT_StreamCommand(AS_DopeSheetId(3), nullptr), m_clips(clips), m_index(index)
    {
        if (removed)
            StreamIn(removed);
    }
    UT_Command* Execute() override;

    using UT_StreamCommand::GetSnapshot;

private:
    Clips& m_clips;
    std::size_t m_index;
};

class RemoveClipCommand : public UT_Command
{
public:
    RemoveClipCommand(Clips& clips, std::size_t index) : m_clips(clips), m_index(index) {}
    UT_Command* Execute() override
    {
        if (m_index >= m_clips.size())
            return nullptr;
        auto* inverse = new InsertClipCommand(m_clips, m_index, m_clips[m_index].get());
        m_clips.erase(m_clips.begin() + static_cast<std::ptrdiff_t>(m_index));
        return inverse;
    }

private:
    Clips& m_clips;
    std::size_t m_index;
};

UT_Command* InsertClipCommand::Execute()
{
    auto clip = std::make_unique<DB_MemFile>();
    if (!StreamOut(clip.get()))
        return nullptr;
    m_clips.insert(m_clips.begin() + static_cast<std::ptrdiff_t>(m_index), std::move(clip));
    return new RemoveClipCommand(m_clips, m_index);
}
} // namespace

TEST(UT_StreamCommand, SnapshotRestoresTheRemovedObjectThroughUndoAndRedo)
{
    Clips clips;
    clips.push_back(MakeClip("abc"));
    clips.push_back(MakeClip("z"));
    UT_UndoRedoManager manager;
    RemoveClipCommand remove(clips, 0);
    ASSERT_TRUE(manager.ExecuteCommand(&remove, UT_String("Remove clip")));
    ASSERT_EQ(clips.size(), 1u);
    // The snapshot: type id 600, the length, the bytes; the command counts 24 more.
    EXPECT_EQ(manager.GetTotalSize(), 9u + 24u);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager.Undo());
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(BytesOf(*clips[0]), "abc");
        EXPECT_EQ(BytesOf(*clips[1]), "z");
        ASSERT_TRUE(manager.Redo());
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(BytesOf(*clips[0]), "z");
    }
}

TEST(UT_StreamCommand, SnapshotBytesAndRewinding)
{
    Clips clips;
    auto clip = MakeClip("abc");
    InsertClipCommand command(clips, 0, clip.get());
    DB_MemFile& snapshot = command.GetSnapshot();
    unsigned char const expected[] = {
        0x58, 0x02,             // type id 600
        0x03, 0x00, 0x00, 0x00, // length
        0x61, 0x62, 0x63,       // "abc"
    };
    ASSERT_EQ(snapshot.GetLength(), sizeof expected);
    EXPECT_EQ(std::vector<unsigned char>(snapshot.GetBuffer(), snapshot.GetBuffer() + snapshot.GetLength()),
              std::vector<unsigned char>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(snapshot.GetPos(), 0u);
    EXPECT_EQ(command.GetSize(), static_cast<int>(sizeof expected) + 24);

    // Each read starts from the beginning again.
    for (int i = 0; i < 2; ++i)
    {
        std::unique_ptr<CPersistentObjBase> copy(command.StreamOut());
        auto* memFile = dynamic_cast<DB_MemFile*>(copy.get());
        ASSERT_NE(memFile, nullptr);
        EXPECT_EQ(BytesOf(*memFile), "abc");
        EXPECT_EQ(snapshot.GetPos(), 0u);
    }
    DB_MemFile into;
    EXPECT_TRUE(command.StreamOut(&into));
    EXPECT_EQ(BytesOf(into), "abc");
}

TEST(UT_StreamCommand, UnreadableSnapshots)
{
    Clips clips;
    // Never filled, and cut short after the length.
    InsertClipCommand empty(clips, 0, nullptr);
    InsertClipCommand truncated(clips, 0, nullptr);
    unsigned char const cut[] = {0x58, 0x02, 0x09, 0x00, 0x00, 0x00, 0x61};
    truncated.GetSnapshot().Write(cut, sizeof cut);

    for (InsertClipCommand* command : {&empty, &truncated})
    {
        DB_MemFile into;
        EXPECT_FALSE(command->StreamOut(&into));
        EXPECT_EQ(command->GetSnapshot().GetPos(), 0u);
        EXPECT_THROW(delete command->StreamOut(), DB_Exception);
        EXPECT_EQ(command->GetSnapshot().GetPos(), 0u);
        // A failing restore fails the command, and the manager drops history.
        EXPECT_EQ(command->Execute(), nullptr);
        EXPECT_TRUE(clips.empty());
    }

    UT_UndoRedoManager manager;
    clips.push_back(MakeClip("q"));
    RemoveClipCommand remove(clips, 0);
    manager.ExecuteCommand(&remove, UT_String("Remove"));
    EXPECT_FALSE(manager.ExecuteCommand(&truncated, UT_String("Insert")));
    EXPECT_TRUE(manager.IsUndoListEmpty());
}

} // namespace ut_stream_command_test
