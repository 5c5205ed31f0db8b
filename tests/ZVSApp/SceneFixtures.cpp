#include "SceneFixtures.h"

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_VectorDrawingObj.h"
#include "MMX_SoundWriter.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundData.h"

#include <vector>

namespace app_test
{

namespace
{

void PutOnTop(CAnimationSetObj& project, CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

} // namespace

AS_DrawingLevelObj* AddStrokeLevel(CAnimationSetObj& project, CDopeSheetObj& scene, int frames)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    if (auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(drawing)->CreateDrawing()))
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(vector);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        GR_BezierPath2d path;
        for (int k = 0; k <= 6; ++k)
            path.Append(GR_Point2d(-300.0 + 100.0 * k, 40.0 * (k % 2)), k % 2 == 0);
        GR_StrokeData stroke;
        stroke.SetPath(path);
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 8.0f, true));
        access.Insert(stroke, layer);
        access.EndOperations(true);
    }
    for (int frame = 0; frame < frames; ++frame)
        level->SetCellDrawingId(drawing, frame);
    PutOnTop(project, scene, level);
    return level;
}

AS_SoundLevel* AddToneLevel(CAnimationSetObj& project, CDopeSheetObj& scene, int seconds, short amplitude,
                            bool streamed)
{
    std::vector<short> samples(2 * seconds * 22050, amplitude);
    MMX_SoundWriter writer(false, 22050, 16, 2);
    writer.AddSamples(samples.data(), seconds * 22050);
    unsigned long size = 0;
    char const* const bytes = writer.GetData(size);
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    if (!data->ImportFile_priv(bytes, size, UT_String("tone.wav")))
        return nullptr;
    AS_SoundLevel* const sound = AS_SoundLevel::BuildLevel(UT_String("Tone"), scene.GetNextLevelId());
    SE_SoundBufferDesc desc;
    desc.m_startFrame = 0;
    desc.m_stopFrame = static_cast<unsigned>(seconds * project.GetFrameRate());
    desc.m_stopTime = static_cast<float>(seconds);
    sound->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc)));
    if (streamed)
        sound->SetStreamed(true);
    if (!scene.AddLevel(sound, false))
        return nullptr;
    PutOnTop(project, scene, sound);
    return sound;
}

} // namespace app_test
