#include "DC_DrawingBankStep.h"

#include "AS_CommonDrawingLevel.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"

struct DC_DrawingBankStep::Taken
{
    AS_DrawingKey key;
    AS_DopeSheetDrawingObj record;
};

namespace
{

AS_DrawingLevelObj* BankLevel(CDopeSheetObj* scene, AS_DrawingKey const& key)
{
    return scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(key.m_level)) : nullptr;
}

} // namespace

DC_DrawingBankStep::DC_DrawingBankStep(CAnimationSetObj* project, DC_DrawingSelection const& drawings,
                                       bool notify, AS_DopeSheetId const& sceneId)
    : DC_Command(project, notify, sceneId)
{
    for (auto it = drawings.BeginDrawing(); it != drawings.EndDrawing(); ++it)
        m_keys.push_back(it->m_key);
}

DC_DrawingBankStep::DC_DrawingBankStep(CAnimationSetObj* project, bool notify, AS_DopeSheetId const& sceneId,
                                       std::vector<std::unique_ptr<Taken>> taken)
    : DC_Command(project, notify, sceneId), m_taken(std::move(taken))
{
}

DC_DrawingBankStep::~DC_DrawingBankStep() = default;

UT_Command* DC_DrawingBankStep::Execute()
{
    CDopeSheetObj* scene = GetDopeSheet();
    AS_DopeSheetNotifProxy* proxy = IsNotify() && scene ? GetProxy() : nullptr;
    if (!m_taken.empty())
    {
        // Give back in reverse order of taking, each record under its own id.
        auto inverse = std::make_unique<DC_DrawingBankStep>(GetProject(), DC_DrawingSelection(), IsNotify(),
                                                            GetSceneId());
        for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it)
        {
            Taken& taken = **it;
            AS_DrawingLevelObj* level = BankLevel(scene, taken.key);
            if (!level || !level->GetCommon())
                continue;
            AS_DopeSheetDrawingObj* drawing = level->GetCommon()->InsertDrawing(taken.key.m_drawing);
            *drawing = taken.record;
            drawing->SetCreator(level->GetCommon());
            inverse->m_keys.insert(inverse->m_keys.begin(), taken.key);
            if (proxy)
                proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingDuplicated, taken.key,
                                          *scene, level, drawing);
        }
        m_taken.clear();
        return inverse.release();
    }
    std::vector<std::unique_ptr<Taken>> taken;
    for (AS_DrawingKey const& key : m_keys)
    {
        AS_DrawingLevelObj* level = BankLevel(scene, key);
        AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(key.m_drawing) : nullptr;
        if (!drawing)
            continue;
        if (proxy)
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingRemoved, key, *scene, level,
                                      drawing);
        auto kept = std::make_unique<Taken>();
        kept->key = key;
        kept->record = *drawing;
        level->DeleteDrawing(key.m_drawing);
        if (proxy)
            proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingClearedDone, key, *scene,
                                      level, nullptr);
        taken.push_back(std::move(kept));
    }
    return new DC_DrawingBankStep(GetProject(), IsNotify(), GetSceneId(), std::move(taken));
}

int DC_DrawingBankStep::GetSize()
{
    return static_cast<int>(sizeof(*this) + m_keys.size() * sizeof(AS_DrawingKey) +
                            m_taken.size() * sizeof(Taken));
}
