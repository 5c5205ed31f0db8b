// Removing the cells of 100 columns x 2,000 frames and undoing it, beside writing the same cell records (the
// drawing id, name and note of every cell) into a QByteArray with QDataStream and reading them back, in the
// same binary. The removal keeps a copy of the cells for its undo and the undo pastes them back, so together
// they should cost about one such write and read: "ratio" = remove-and-undo time / write-and-read time, at
// most 4.

#include "DC_CellCommands.h"

#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kColumns = 100;
constexpr int kFrames = 2000;
// Each drawing is held this many frames.
constexpr int kHold = 4;

class Scene
{
public:
    Scene()
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project.GetMainPaletteList());
        project.AddDopeSheet(scene, -1);
        project.GetMainPaletteList()->AddNewScene(id);
        project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        for (int c = 0; c < kColumns; ++c)
        {
            auto* level = static_cast<AS_DrawingLevelObj*>(
                AS_VectorGraphicLevelObj::BuildLevel(UT_String("Level"), scene->GetNextLevelId()));
            scene->AddLevel(level, false);
            for (int f = 0; f < kFrames; f += kHold)
                level->SetCellDrawingId(level->CreateDrawing(), f, kHold);
            levels.push_back(level);
        }
        AS_COVisIdxCol columns;
        for (int c = 0; c < kColumns; ++c)
            columns.push_back(AS_COVisIdx(AS_COVisIdx::eAllGroup, c));
        selection = AS_CellIterator(scene, scene->GetSPCompositionOrder());
        selection.SetSelection(columns, 0, kFrames - 1);
        selection.SetCurrentPos(0, columns.front());
    }

    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    std::vector<AS_DrawingLevelObj*> levels;
    AS_CellIterator selection;
};

Scene& Shared()
{
    static Scene scene;
    return scene;
}

// The cell records as a plain stream would hold them: drawing id, name and note of every cell.
double WriteAndRead(Scene const& s)
{
    auto const start = std::chrono::steady_clock::now();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (AS_DrawingLevelObj const* level : s.levels)
            for (int f = 0; f < kFrames; ++f)
                out << qint32(level->GetCellDrawingId(f).GetId()) << level->GetCellName(f).ToQString()
                    << level->GetCellAnnotation(f).ToQString();
    }
    QDataStream in(bytes);
    qint64 sum = 0;
    for (int i = 0; i < kColumns * kFrames; ++i)
    {
        qint32 id = 0;
        QString name;
        QString note;
        in >> id >> name >> note;
        sum += id + name.size() + note.size();
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainStream(benchmark::State& state)
{
    Scene& s = Shared();
    for (auto _ : state)
        WriteAndRead(s);
}

void RemoveCellsAndUndo(benchmark::State& state)
{
    Scene& s = Shared();
    DD_DropMode mode;
    mode.m_reverseMode = 0;
    double commands = 0.0;
    double plain = 0.0;
    for (auto _ : state)
    {
        auto const start = std::chrono::steady_clock::now();
        DC_RemoveCellsCommand remove(&s.project, false, s.selection, mode, s.scene->GetDopeSheetId(), -1);
        std::unique_ptr<UT_Command> undo(remove.Execute());
        std::unique_ptr<UT_Command> redo(undo->Execute());
        commands += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (s.levels.front()->GetCellCount() < kFrames)
        {
            state.SkipWithError("undo did not put the cells back");
            return;
        }
        redo.reset();
        plain += WriteAndRead(s);
        state.ResumeTiming();
    }
    state.counters["ratio"] = commands / plain;
}
} // namespace

BENCHMARK(PlainStream)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveCellsAndUndo)->Unit(benchmark::kMillisecond);
