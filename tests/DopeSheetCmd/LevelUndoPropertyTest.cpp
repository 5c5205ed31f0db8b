// A seeded random walk over the level, drawing, sound and import commands on a project of two scenes (a
// vector level and its clone, a bitmap level, a peg, a media link level and a sound level with speech, and a
// vector level in the second scene): 25 commands with edge arguments, then undo of all of them must give back
// what the project held at the start, and redo of all of them what it held after the walk. The comparison
// leaves out the counters that only grow (next level, drawing and clone numbers) and the levels a scene keeps
// removed for undo; everything else a level stores is compared.

#include "CommandTestProject.h"

#include "ByteTestSupport.h"

#include "AS_BaseLevelElement.h"
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DC_DrawingCommands.h"
#include "DC_ImportCommands.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_SceneLookup.h"
#include "DC_SoundCommands.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_DrawingObj.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "SE_SoundData.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

namespace level_undo_property_test
{
using namespace command_test_project;

class QuietSink : public SE_SoundConverterProgressIntrf
{
public:
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override { return true; }
};

// The stored bytes of an object, as text.
std::string StoredText(std::function<void(CPersistentStore&)> const& write)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store.SetFileVersion(CPersistentStore::kCurrentVersion);
        write(store);
    }
    return test_support::ToHex(
        std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()));
}

// What the project holds, one line per item, without growing counters and without the levels kept removed
// for undo.
std::vector<std::string> Fingerprint(CAnimationSetObj& project)
{
    std::vector<std::string> lines;
    auto line = [&lines](std::ostringstream& text)
    {
        lines.push_back(text.str());
        text.str(std::string());
    };
    std::ostringstream text;
    for (CDopeSheetObj* scene : project.GetDopeSheetOrder())
    {
        text << "scene " << scene->GetDopeSheetId().GetId() << " " << scene->GetName().utf8() << " order "
             << StoredText([scene](CPersistentStore& store)
                           { scene->GetSPCompositionOrder()->Store(store); });
        line(text);
        for (CDopeSheetObj::LevelListElem const& element : scene->GetLevelList())
        {
            if (element.IsDeleted())
                continue;
            AS_DopeSheetLevelObj* level = element.GetLevel();
            text << "level " << level->GetLevelId().GetId() << " type " << level->GetLevelType().GetType()
                 << " '" << level->GetLevelName().utf8() << "' bank " << level->GetCommonLevelId().GetId()
                 << " note '" << level->GetAnnotation().utf8() << "' locked "
                 << level->IsScenePlanningLocked();
            line(text);
            if (auto* placed = dynamic_cast<AS_BaseLevelElement*>(level))
            {
                text << "  placement "
                     << StoredText([placed](CPersistentStore& store) { placed->PropertyStore(store); });
                line(text);
            }
            if (auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level))
            {
                text << "  cells";
                for (int frame = 0; frame < drawings->GetCellCount(); ++frame)
                    text << " " << drawings->GetCellDrawingId(frame).GetId()
                         << drawings->GetCellAnnotation(frame).utf8();
                line(text);
                AS_CommonDrawingLevel* bank = drawings->GetCommon();
                for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
                {
                    GR_DrawingObj* content = it->second.GetDrawingObj();
                    // A bitmap stores the path of its pixel cache, which a copy does not share: its pixels
                    // count.
                    if (auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(content))
                    {
                        BM_Bitmap const* pixels =
                            bitmap->GetBitmap() ? bitmap->GetBitmap()->GetBitmap() : nullptr;
                        text << "  drawing " << it->first.GetId() << " '" << it->second.GetNameSuffix().utf8()
                             << "' locked " << it->second.IsDrawingLocked() << " bitmap "
                             << (pixels ? pixels->GetWidth() : 0) << "x"
                             << (pixels ? pixels->GetHeight() : 0);
                        line(text);
                        continue;
                    }
                    text << "  drawing " << it->first.GetId() << " '" << it->second.GetNameSuffix().utf8()
                         << "' locked " << it->second.IsDrawingLocked() << " content "
                         << (content ? StoredText(
                                           [&](CPersistentStore& store)
                                           {
                                               store.SetColorContext(scene->GetPalList(),
                                                                     scene->GetDopeSheetId());
                                               store.StoreObject(content);
                                           })
                                     : std::string("none"));
                    line(text);
                }
            }
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(level))
                for (AS_DopeSheetSoundCell const& cell : sound->GetSoundCells())
                {
                    unsigned long size = 0;
                    UT_SharedPtr<SE_SoundData> data = cell.GetSoundData();
                    if (data)
                        data->GetSoundDataPtr(size);
                    text << "  sound "
                         << StoredText([&cell](CPersistentStore& store)
                                       { store << cell.GetSoundBuffer()->GetProperties(); })
                         << " bytes " << size << " valid " << cell.LipSyncIsValid() << " shown "
                         << cell.InLipSyncMode() << " mouths";
                    for (char mouth : cell.GetMouths())
                        text << " " << static_cast<int>(mouth);
                    text << " names";
                    for (UT_String const& name : cell.GetMouthNames())
                        text << " '" << name.utf8() << "'";
                    line(text);
                }
            if (auto* media = dynamic_cast<AS_MediaLinkLevelObj*>(level))
                for (AS_MediaSequence const& sequence : media->GetSequences())
                {
                    text << "  sequence " << sequence.GetStartFrame() << "-" << sequence.GetStopFrame()
                         << " +" << sequence.GetLinkOffset();
                    line(text);
                }
        }
    }
    return lines;
}

// "same", or the first line that differs in each.
std::string FirstDifference(std::vector<std::string> const& a, std::vector<std::string> const& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    {
        std::string const left = i < a.size() ? a[i] : "(nothing)";
        std::string const right = i < b.size() ? b[i] : "(nothing)";
        if (left != right)
            return "line " + std::to_string(i) + ":\n  " + left + "\n  " + right;
    }
    return "same";
}

class Walk
{
public:
    explicit Walk(unsigned seed) : m_random(seed)
    {
        MMX_InstallSoundServices();
        LS_SoundConverterFactory::Install();
        CDopeSheetObj* scene = m_t.scene;
        AS_VectorGraphicLevelObj* vector = m_t.AddVector("Walk");
        for (int k = 0; k < 3; ++k)
            m_t.Draw(*vector, k * 2, 2);
        m_t.Clone(*vector);
        AS_BitmapLevelObj* bitmap = m_t.AddBitmap("Paper");
        for (int k = 0; k < 2; ++k)
        {
            DopeSheetDrawingId const id = bitmap->CreateDrawing();
            bitmap->CreateCells(k, true, 1);
            bitmap->SetCellDrawingId(id, k, 1);
            bitmap->GetDrawing(id)->SetDrawingObj(
                new GR_BitmapDrawingObj(new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(3, 3))));
        }
        m_t.AddOfType(AS_DopeSheetLevelType::ePeg, "Peg");
        auto* media =
            dynamic_cast<AS_MediaLinkLevelObj*>(m_t.AddOfType(AS_DopeSheetLevelType::eMedia, "Film"));
        media->SetSequences({AS_MediaSequence(new AS_MediaObj(), 0, 6, 0)});
        AS_SoundLevel* sound = m_t.AddSound("Voice");
        m_t.Select(*sound, 1);
        std::unique_ptr<UT_Command> imported(DC_ImportSoundFile(
            m_t.project.get(), false, m_t.Cell(),
            PL_FileSpec(UT_String(ZVS_SOURCE_DIR "/tests/LipSyncLib/data/heldout/u03.wav")),
            scene->GetDopeSheetId()));
        m_second = scene_test::AddScene(*m_t.project, "Second");
        m_t.AddVector("There", m_second);
        m_t.Draw(*dynamic_cast<AS_DrawingLevelObj*>(m_second->GetLevelList().front().GetLevel()), 0, 3);
    }

    TestProject m_t;
    CDopeSheetObj* m_second = nullptr;
    std::mt19937 m_random;
    QuietSink m_sink;

    int Pick(int count)
    {
        return count <= 0 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_random);
    }
    template <class T> T const& OneOf(std::vector<T> const& values)
    {
        return values[static_cast<std::size_t>(Pick(static_cast<int>(values.size())))];
    }
    bool Coin() { return Pick(2) == 1; }

    CDopeSheetObj* Scene() { return Pick(4) == 0 ? m_second : m_t.scene; }

    // A live level of the scene, of a type accepted by the filter; null when there is none.
    AS_DopeSheetLevelObj* Level(CDopeSheetObj* scene,
                                std::function<bool(AS_DopeSheetLevelObj*)> const& accept)
    {
        std::vector<AS_DopeSheetLevelObj*> levels;
        for (CDopeSheetObj::LevelListElem const& element : scene->GetLevelList())
            if (!element.IsDeleted() &&
                scene->GetSPCompositionOrder()->GetIdxFromLevelId(element.GetLevel()->GetLevelId()) >= 0 &&
                accept(element.GetLevel()))
                levels.push_back(element.GetLevel());
        return levels.empty() ? nullptr : OneOf(levels);
    }
    template <class T> T* LevelOf(CDopeSheetObj* scene)
    {
        return dynamic_cast<T*>(
            Level(scene, [](AS_DopeSheetLevelObj* level) { return dynamic_cast<T*>(level); }));
    }

    // Frame 0, the level's last frame or three past it.
    int EdgeFrame(int last) { return OneOf(std::vector<int>{0, std::max(0, last), std::max(0, last) + 3}); }
    int Node(CDopeSheetObj* scene) { return Pick(scene->GetSPCompositionOrder()->GetSize()); }

    // Makes the current cell the level at the frame of its scene (that scene made current).
    void Focus(CDopeSheetObj* scene, AS_DopeSheetLevelObj const& level, int frame, int lastFrame = -1)
    {
        m_t.project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        m_t.Select(level, frame, scene);
        if (lastFrame > frame)
        {
            AS_COVisIdx const column = AS_GlobalCellIteratorObservable.GetCurrentPos().m_idx;
            AS_GlobalCellIteratorObservable.SetSelection(AS_COVisIdx::eAllGroup, frame, column.m_index,
                                                         lastFrame, column.m_index);
        }
    }

    // One random step, described in its text: a command to run, or an edit already made with its inverse;
    // neither when the chosen kind has nothing to act on.
    struct Step
    {
        std::string text;
        std::unique_ptr<UT_Command> command;
        std::unique_ptr<UT_Command> inverse;
    };
    Step Next();
};

Walk::Step Walk::Next()
{
    Step step;
    CAnimationSetObj* project = m_t.project.get();
    CDopeSheetObj* scene = Scene();
    AS_DopeSheetId const id = scene->GetDopeSheetId();
    bool const notify = Coin();
    std::ostringstream text;
    text << "scene " << id.GetId() << (notify ? " notify " : " silent ");
    std::unique_ptr<UT_Command> command;
    auto anyLevel = [](AS_DopeSheetLevelObj*) { return true; };
    switch (Pick(16))
    {
    case 0:
        if (AS_DopeSheetLevelObj* level = Level(scene, anyLevel))
        {
            std::vector<DopeSheetLevelId> ids{level->GetLevelId()};
            if (AS_DopeSheetLevelObj* other = Level(scene, anyLevel); other && other != level && Coin())
                ids.push_back(other->GetLevelId());
            text << "remove " << ids.size() << " levels";
            command = std::make_unique<DC_RemoveLevelCommand>(project, notify, id, ids);
        }
        break;
    case 1:
        if (AS_DopeSheetLevelObj* level = LevelOf<AS_DrawingLevelObj>(scene))
        {
            Focus(scene, *level, 0);
            bool const clone = Coin();
            text << (clone ? "clone " : "duplicate ") << level->GetLevelId().GetId();
            if (clone)
                command = std::make_unique<DC_CloneLevelCommand>(project, notify, m_t.Cell(), id,
                                                                 level->GetLevelId());
            else
                command = std::make_unique<DC_DuplicateLevelCommand>(project, notify, m_t.Cell(), id,
                                                                     level->GetLevelId());
        }
        break;
    case 2:
    {
        unsigned const count = static_cast<unsigned>(OneOf(std::vector<int>{0, 1, 3}));
        int const type = OneOf(std::vector<int>{0, 1, 2, 3, 5});
        int const node = Pick(scene->GetSPCompositionOrder()->GetSize() + 1) - 1;
        bool const before = Coin();
        if (AS_DopeSheetLevelObj* level = Level(scene, anyLevel))
            Focus(scene, *level, 0);
        text << "create " << count << " of type " << type << " at " << node
             << (before ? " before" : " after");
        command = std::make_unique<DC_CreateLevelCommand>(
            project, notify, count, UT_String("New"),
            AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(type)), Coin(),
            AS_COVisIdx(AS_COVisIdx::eAllGroup, node), 0, id, before);
        break;
    }
    case 3:
    {
        int const node = Node(scene);
        bool const under = Coin();
        if (AS_DopeSheetLevelObj* level = Level(scene, anyLevel))
            Focus(scene, *level, 0);
        text << "create a peg " << (under ? "under " : "over ") << node;
        command = std::make_unique<DC_CreateLevelReparentCommand>(
            project, notify, UT_String("Peg"), AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
            AS_COVisIdx(AS_COVisIdx::eAllGroup, node), 0, m_t.Cell(), id, under);
        break;
    }
    case 4:
    {
        int const count = OneOf(std::vector<int>{0, 1, 3});
        if (Coin())
        {
            int const kind = OneOf(std::vector<int>{6, 7, 8});
            text << "create " << count << " effects of kind " << kind;
            command = std::make_unique<DC_CreateEffectCommand>(
                project, notify, UT_String("Effect"), count, kind,
                AS_COVisIdx(AS_COVisIdx::eAllGroup, Node(scene)), id);
        }
        else
        {
            text << "create " << count << " skeletons";
            command = std::make_unique<DC_CreateSkeletonCommand>(
                project, notify, UT_String("Skeleton"), count, 10,
                AS_COVisIdx(AS_COVisIdx::eAllGroup, Node(scene)), 10, id);
        }
        break;
    }
    case 5:
    {
        int const from = Node(scene);
        int const to = Node(scene);
        int const levels = OneOf(std::vector<int>{1, 2});
        m_t.project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        AS_CellIterator cell(scene, scene->GetSPCompositionOrder());
        text << "switch " << levels << " from " << from << " to " << to;
        command = std::make_unique<DC_SwitchLevelCommand>(
            project, notify, cell, std::vector<DopeSheetLevelId>(static_cast<std::size_t>(levels)), from, to,
            nullptr, id);
        break;
    }
    case 6:
        if (AS_DopeSheetLevelObj* level = Level(scene, anyLevel))
        {
            Focus(scene, *level, 0);
            bool const visible = Coin();
            text << (visible ? "show " : "hide ") << level->GetLevelId().GetId();
            command = std::make_unique<DC_ShowLevelCommand>(
                project, notify, std::vector<DopeSheetLevelId>{level->GetLevelId()}, visible, m_t.Cell(), id);
        }
        break;
    case 7:
        if (AS_DopeSheetLevelObj* level = Level(scene, anyLevel))
        {
            m_t.project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
            text << "rename " << level->GetLevelId().GetId();
            command = std::make_unique<DC_RenameLevelCommand>(project, notify, level->GetLevelId(),
                                                              UT_String(Coin() ? "Renamed" : "Other"), id);
        }
        break;
    case 8:
    {
        m_t.project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
        DC_LevelStateMap map{{Node(scene), Coin()},
                             {Node(scene), Coin()},
                             {scene->GetSPCompositionOrder()->GetSize() + 3, true}};
        bool const lock = Coin();
        text << (lock ? "lock " : "note ") << map.size() << " layers";
        if (lock)
            command = std::make_unique<DC_LockLayerCommand>(project, notify, &AS_GlobalCellIteratorObservable,
                                                            map, id);
        else
            command = std::make_unique<DC_SetLayerAsNoteCommand>(project, notify,
                                                                 &AS_GlobalCellIteratorObservable, map, id);
        break;
    }
    case 9:
    case 10:
        if (auto* level = LevelOf<AS_DrawingLevelObj>(scene))
        {
            int const first = EdgeFrame(level->GetCellCount() - 1);
            int const last = first + OneOf(std::vector<int>{0, 1, 3});
            Focus(scene, *level, first, last);
            int const what = Pick(5);
            char const* const names[] = {"clear", "remove", "lock", "unlock", "rename"};
            text << names[what] << " drawings of " << level->GetLevelId().GetId() << " at " << first << "-"
                 << last;
            if (what == 0)
                command = std::make_unique<DC_ClearDrawingCommand>(project, notify, m_t.Cell(), id);
            else if (what == 1)
                command = std::make_unique<DC_RemoveDrawingCommand>(project, notify, m_t.Cell(), id);
            else if (what == 2 || what == 3)
                command = std::make_unique<DC_LockDrawingCommand>(project, notify, what == 2, m_t.Cell(), id);
            else if (level->GetCellDrawingId(std::min(first, level->GetCellCount() - 1)).IsValid())
                command = std::make_unique<DC_RenameDrawingCommand>(
                    project, notify, id, level->GetLevelId(),
                    level->GetCellDrawingId(std::min(first, level->GetCellCount() - 1)), UT_String("renamed"),
                    m_t.Cell(), id);
        }
        break;
    case 11:
        if (auto* level = LevelOf<AS_BitmapLevelObj>(scene))
        {
            int const frame = EdgeFrame(level->GetCellCount() - 1);
            Focus(scene, *level, frame);
            DD_DropMode mode(static_cast<DD_DropMode::WriteMode>(1 + Pick(4)));
            mode.m_reverseMode = Pick(4);
            text << "import an image at " << frame << " write mode " << mode.m_writeMode << " cut mode "
                 << mode.m_reverseMode;
            command = std::make_unique<DC_ImportImageCommand>(
                project, notify, m_t.Cell(), new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(2, 2)), mode,
                id);
        }
        break;
    case 12:
    case 13:
        if (auto* sound = LevelOf<AS_SoundLevel>(scene))
        {
            int const frame = EdgeFrame(sound->LastFrame());
            Focus(scene, *sound, frame);
            switch (Pick(5))
            {
            case 0:
                text << "remove the sound at " << frame;
                command = std::make_unique<DC_RemoveSoundCommand>(project, notify, m_t.Cell(), frame, id);
                break;
            case 1:
            {
                int const offset = OneOf(std::vector<int>{-3, 0, 5});
                text << "shift sounds by " << offset;
                command =
                    std::make_unique<DC_ShiftSoundCommand>(project, notify, m_t.Cell(), offset, 0, frame, id);
                break;
            }
            case 2:
                text << "lip-sync value at " << frame;
                command = std::make_unique<DC_SetLipSyncUserInfoCommand>(project, notify, m_t.Cell(),
                                                                         1 + Pick(8), Coin(), id);
                break;
            case 3:
                text << "show or hide the lip-sync at " << frame;
                command = std::make_unique<DC_ShowHideLipSyncCommand>(project, notify, m_t.Cell(),
                                                                      Coin() ? &m_sink : nullptr, id);
                break;
            default:
                text << "recompute the lip-sync at " << frame;
                command =
                    std::make_unique<DC_RecomputeLipSyncCommand>(project, notify, m_t.Cell(), id, &m_sink);
                break;
            }
        }
        break;
    case 14:
        if (auto* media = LevelOf<AS_MediaLinkLevelObj>(scene))
        {
            // The snapshot is the undo of an edit made directly, as the media extension makes it.
            Focus(scene, *media, 0);
            auto snapshot = std::make_unique<DC_MediaCommand>(project, notify, m_t.Cell(), id);
            unsigned const stop = static_cast<unsigned>(OneOf(std::vector<int>{1, 6, 9}));
            media->SetSequences({AS_MediaSequence(new AS_MediaObj(), 0, static_cast<int>(stop), 0)});
            text << "media edited to " << stop;
            step.text = text.str();
            step.inverse = std::move(snapshot);
            return step;
        }
        break;
    default:
        if (AS_DopeSheetLevelObj* level = Level(scene, anyLevel))
        {
            std::vector<DopeSheetLevelId> ids{level->GetLevelId()};
            AS_CellIterator cell(scene, scene->GetSPCompositionOrder());
            text << "remove " << level->GetLevelId().GetId() << " with a selection";
            command = std::make_unique<DC_RemoveLevelCommand>(project, notify, id, ids, cell);
        }
        break;
    }
    step.text = text.str();
    step.command = std::move(command);
    return step;
}

TEST(LevelUndoPropertyTest, UndoingEveryStepGivesBackTheStartAndRedoingThemTheEnd)
{
    for (unsigned const seed : {1u, 7u, 2026u, 31337u, 424242u})
    {
        Walk walk(seed);
        std::ostringstream log;
        log << "seed " << seed << "\n";
        std::vector<std::string> const start = Fingerprint(*walk.m_t.project);
        std::vector<std::unique_ptr<UT_Command>> undo;
        for (int k = 0; k < 25; ++k)
        {
            Walk::Step step = walk.Next();
            log << k << ": " << step.text;
            std::unique_ptr<UT_Command> inverse = std::move(step.inverse);
            if (step.command)
                inverse.reset(step.command->Execute());
            log << (inverse ? "\n" : " (nothing done)\n");
            if (inverse)
                undo.push_back(std::move(inverse));
        }
        SCOPED_TRACE(log.str());
        std::vector<std::string> const end = Fingerprint(*walk.m_t.project);
        std::vector<std::unique_ptr<UT_Command>> redo;
        for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        {
            (*it)->RestoreContext();
            std::unique_ptr<UT_Command> again((*it)->Execute());
            ASSERT_NE(again, nullptr) << "an undo step did nothing";
            redo.push_back(std::move(again));
        }
        EXPECT_EQ(FirstDifference(Fingerprint(*walk.m_t.project), start), "same")
            << "after undoing everything";
        for (auto it = redo.rbegin(); it != redo.rend(); ++it)
        {
            (*it)->RestoreContext();
            std::unique_ptr<UT_Command> back((*it)->Execute());
            ASSERT_NE(back, nullptr) << "a redo step did nothing";
        }
        EXPECT_EQ(FirstDifference(Fingerprint(*walk.m_t.project), end), "same") << "after redoing everything";
    }
}

TEST(LevelUndoPropertyTest, EachStepIsUndoneAndRedoneOnItsOwn)
{
    for (unsigned const seed : {3u, 11u, 2027u})
    {
        Walk walk(seed);
        std::ostringstream log;
        log << "seed " << seed << "\n";
        for (int k = 0; k < 25; ++k)
        {
            std::vector<std::string> const before = Fingerprint(*walk.m_t.project);
            Walk::Step step = walk.Next();
            log << k << ": " << step.text << "\n";
            std::unique_ptr<UT_Command> inverse = std::move(step.inverse);
            if (step.command)
                inverse.reset(step.command->Execute());
            if (!inverse)
                continue;
            std::vector<std::string> const after = Fingerprint(*walk.m_t.project);
            inverse->RestoreContext();
            std::unique_ptr<UT_Command> redo(inverse->Execute());
            ASSERT_NE(redo, nullptr) << log.str();
            EXPECT_EQ(FirstDifference(Fingerprint(*walk.m_t.project), before), "same") << "undo of\n"
                                                                                       << log.str();
            redo->RestoreContext();
            std::unique_ptr<UT_Command> again(redo->Execute());
            ASSERT_NE(again, nullptr) << log.str();
            EXPECT_EQ(FirstDifference(Fingerprint(*walk.m_t.project), after), "same") << "redo of\n"
                                                                                      << log.str();
        }
    }
}

} // namespace level_undo_property_test
