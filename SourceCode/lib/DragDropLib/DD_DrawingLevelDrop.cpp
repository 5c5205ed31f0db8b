#include "DD_DrawingLevelDrop.h"

#include "AS_BmpVectorizer.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CM_PaletteList.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DB_StoreTemplates.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingUpdateInfo.h"
#include "DD_DropMode.h"
#include "DD_SharedCellsBank.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_VectorDrawingObj.h"
#include "UT_ProgressLogger.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// Stores from this version on hold their drawing as a shared object.
constexpr int kSharedDrawingVersion = 32;

long ObjectKey(GR_DrawingObj const* object)
{
    return static_cast<long>(reinterpret_cast<std::intptr_t>(object));
}

// Restores a store's colour context and a palette list's colour update when a read or write ends.
class ColorContextScope
{
public:
    ColorContextScope(CPersistentStore& store, CM_PaletteList* palettes, AS_DopeSheetId const& scene)
        : m_store(store), m_scene(store.GetDopeSheetId()), m_previous(store.SetColorContext(palettes, scene))
    {
    }
    ~ColorContextScope() { m_store.SetColorContext(m_previous, m_scene); }
    ColorContextScope(ColorContextScope const&) = delete;
    ColorContextScope& operator=(ColorContextScope const&) = delete;

private:
    CPersistentStore& m_store;
    AS_DopeSheetId m_scene;
    DB_ColorContext* m_previous;
};

} // namespace

DD_DragDataStore* DD_StoreDrawingToDataStore(DB_RegisterObjList& registers, GR_DrawingObj* object,
                                             CM_PaletteList* palettes, AS_DopeSheetId const& scene,
                                             DD_DragBmpList* bitmaps)
{
    auto data = std::make_unique<DD_DragDataStore>();
    CPersistentStore& store = data->GetStore();
    {
        ColorContextScope const context(store, palettes, scene);
        registers.StoreRegisteredObj(object, store);
    }
    if (bitmaps)
        for (auto const& [key, value] : store.GetBitmapPathList())
            bitmaps->AddBmpPath(key, value);
    return data.release();
}

CPersistentObjBase* DD_LoadDrawingFromDataStore(DD_DragFrame const& frame, DB_RegisterObjList& registers,
                                                CM_PaletteList* palettes, bool automaticColorUpdate,
                                                AS_DopeSheetId const& scene, std::set<UT_String>& names)
{
    auto* data = dynamic_cast<DD_DragDataStore*>(frame.GetDataFrame());
    if (!data)
        return nullptr;
    CPersistentStore& store = data->GetStore();
    ColorContextScope const context(store, palettes, scene);
    bool const previousUpdate = palettes ? palettes->SetAutomaticColorUpdate(automaticColorUpdate) : false;
    CPersistentObjBase* object = nullptr;
    try
    {
        store.GetStream()->Reset();
        object = store.GetFileVersion() >= kSharedDrawingVersion ? registers.LoadRegisteredObj(store)
                                                                 : store.LoadDynamic();
    }
    catch (DB_Exception const&)
    {
        object = nullptr;
    }
    for (UT_String const& name : store.GetLoadMessages())
        names.insert(name);
    if (palettes)
        palettes->SetAutomaticColorUpdate(previousUpdate);
    return object;
}

DD_DragDataStore* DD_DrawingLevelDrop::CreateLevelProperties()
{
    auto* properties = new DD_DragDataStore;
    properties->GetStore() << m_level.GetLevelId().GetId() << m_level.GetLevelName()
                           << m_level.GetCommonLevelId().GetId();
    return properties;
}

void DD_DrawingLevelDrop::DropProperties(DD_DragDataStore*, bool)
{
    // A drawing level keeps its own settings: the dragged head only names the level.
}

void DD_DrawingLevelDrop::StoreDrawingIntoSequence(AS_DopeSheetDrawingObj* drawing,
                                                   UT_String const& annotation, bool embed,
                                                   DD_DragSequence& sequence, DB_RegisterObjList& registers,
                                                   AS_DopeSheetId const& scene, DD_DragBmpList* bitmaps)
{
    if (!drawing)
    {
        sequence.AddFrame(nullptr, false);
        return;
    }
    GR_DrawingObj* object = embed ? drawing->GetDrawingObj() : nullptr;
    DD_DragDataStore* data =
        object ? DD_StoreDrawingToDataStore(registers, object, m_level.GetPalettes(), scene, bitmaps)
               : nullptr;
    sequence.AddFrame(new DD_DragFrame(data, data != nullptr, drawing->GetNameSuffix(),
                                       drawing->GetTemplateDrawingId(), drawing->GetTemplateId(),
                                       drawing->GetTemplateVersionId(), annotation),
                      true);
}

DD_DragSequence* DD_DrawingLevelDrop::CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                                     DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                                     DD_DragBmpList* bitmaps)
{
    auto sequence = std::make_unique<DD_DragSequence>();
    for (int frame = from; frame < from + count; ++frame)
        StoreDrawingIntoSequence(m_level.GetDrawing(frame), m_level.GetCellAnnotation(frame),
                                 !mode.m_forCommand, *sequence, registers, scene, bitmaps);
    if (mode.m_allDrawings && m_level.GetCommon())
    {
        AS_CommonDrawingLevel& bank = *m_level.GetCommon();
        for (auto it = bank.BeginDrawing(); it != bank.EndDrawing(); ++it)
            StoreDrawingIntoSequence(&it->second, UT_String(), true, *sequence, registers, scene, bitmaps);
    }
    // A drawing level has no keyframes of its own until it carries an element part: its first keyframe is
    // frame 0.
    int const firstKeyframe = 0;
    int const offset =
        mode.m_forCommand && !mode.m_keepOffset ? DD_DragOffset::kUndoCommandOffset : firstKeyframe - from;
    sequence->SetOffset(new DD_DragOffset(offset));
    return sequence.release();
}

int DD_DrawingLevelDrop::ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode)
{
    bool const insert = mode.m_writeMode == DD_DropMode::eInsert;
    bool const overwrite = mode.m_writeMode == DD_DropMode::eOverwrite;
    if (!(insert || overwrite) || !(mode.m_autoExtendExposure && mode.m_keyFrameMode))
        return count;
    if (insert)
        return count + m_level.LastFrame() - from + 1;
    DopeSheetDrawingId const last = m_level.GetCellDrawingId(from + count - 1);
    int range = count;
    while (last.IsValid() && from + range < m_level.GetCellCount() &&
           m_level.GetCellDrawingId(from + range) == last)
        ++range;
    return range;
}

void DD_DrawingLevelDrop::GiveObject(AS_DopeSheetDrawingObj& drawing, GR_DrawingObj* object,
                                     DD_DropContext& context)
{
    if (!object)
        return;
    context.Release(object);
    drawing.SetDrawingObj(object);
    m_level.CopyPivotToDrawing(object);
}

AS_DopeSheetDrawingObj* DD_DrawingLevelDrop::AddToDrawingBank(
    DD_DragFrame const& frame, DD_DropContext& context, DD_DropMode const& mode, DD_SharedCellsBank& global,
    DD_SharedCellsBank& levelBank, GR_DrawingObj* object, UT_String const& label, AS_DopeSheetId const& scene)
{
    AS_CommonLevelId const common = m_level.GetCommonLevelId();
    UT_String const named = levelBank.FindCell(label);
    bool placed = true;
    if (object)
    {
        switch (global.FindDrawingInOtherCommonLevel(ObjectKey(object), common))
        {
        case 0:
            global.AddDrawing(ObjectKey(object), common);
            placed = false;
            break;
        case 1:
        {
            // Another bank took this object already: this one gets a copy of its own, made once.
            auto const key = std::make_pair(static_cast<GR_DrawingObj const*>(object), common.GetId());
            auto const made = context.m_copies.find(key);
            if (made != context.m_copies.end())
            {
                object = made->second;
                break;
            }
            GR_DrawingObj* copy = nullptr;
            DB_CopyObject<GR_DrawingObj>(object, copy, m_level.GetPalettes(), scene);
            context.m_copies[key] = copy;
            object = copy;
            if (object)
            {
                context.Hold(object);
                global.AddDrawing(ObjectKey(object), common);
            }
            placed = false;
            break;
        }
        default:
            break;
        }
    }
    if (placed && !named.empty())
        if (AS_DopeSheetDrawingObj* again = m_level.GetDrawing(named))
            return again;
    // An object already placed in this bank belongs to a drawing; another drawing gets a copy of it.
    if (placed && object)
    {
        GR_DrawingObj* copy = nullptr;
        DB_CopyObject<GR_DrawingObj>(object, copy, m_level.GetPalettes(), scene);
        object = copy;
        if (object)
            context.Hold(object);
    }

    AS_DopeSheetDrawingObj* existing = label.empty() ? nullptr : m_level.GetDrawing(label);
    if (existing && mode.m_drawingMode == 1)
    {
        GR_DrawingObj* present = existing->GetDrawingObj();
        // The drawing took its object earlier in this drop: later frames of the payload may still name that
        // object, so it stays.
        if (present && context.WasGiven(present))
            return existing;
        if (object != present && present)
            levelBank.AddCell(label, existing->GetNameSuffix(), existing->GetDrawingId(),
                              DD_StoreDrawingToDataStore(*std::make_unique<DB_RegisterObjList>(), present,
                                                         m_level.GetPalettes(), scene, nullptr));
        if (object && object != present)
            GiveObject(*existing, object, context);
        return existing;
    }
    UT_String const name = existing || label.empty() ? m_level.GetCommon()->GetNextDrawingName() : label;
    AS_DopeSheetDrawingObj* drawing = m_level.CreateDopeSheetDrawingObj(name);
    if (!drawing)
        return nullptr;
    levelBank.AddCell(label, drawing->GetNameSuffix(), drawing->GetDrawingId());
    GiveObject(*drawing, object, context);
    if (mode.m_hasTemplateSource == 1)
        drawing->SetTemplateId(frame.GetDrawingId(), mode.m_templateId, mode.m_templateVersionId);
    else if (mode.m_hasTemplateSource == 2)
        drawing->SetTemplateId(frame.GetDrawingId(), frame.GetTemplateId(), frame.GetTemplateVersionId());
    return drawing;
}

GR_DrawingObj* DD_DrawingLevelDrop::Vectorize(GR_DrawingObj* object, DD_DropContext& context)
{
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(object);
    if (!bitmap || m_level.GetLevelType() != AS_DopeSheetLevelType::eVectorDrawing || !context.m_vectorizer)
        return object;
    ++context.m_vectorized;
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep,
                               UT_String("Vectorizing Bitmap") + UT_String(" ") +
                                   UT_String(QString::number(context.m_vectorized)));
    GR_VectorDrawingObj* vector = context.m_vectorizer->VectorizeBitmapDrawingObj(bitmap);
    if (!vector)
        return object;
    context.Hold(vector);
    // The bitmap stays held by the drop (a later frame may name it again) and goes with it.
    return vector;
}

bool DD_DrawingLevelDrop::DropSequence(int from, int count, CPersistentObjBase const& dragged,
                                       DD_DropMode const& mode, DD_SharedCellsBankList& banks,
                                       DD_DropContext& context, bool, AS_DopeSheetId const& scene,
                                       AS_SPCompositionOrder* order, CAnimationSetObj* project,
                                       UT_ComplexCommand* command)
{
    auto const* frames = dynamic_cast<DD_DragSequence const*>(&dragged);
    if (mode.IsPegToVec() || !frames)
        return false;
    DD_DragSequence const& sequence = *frames;
    bool result = false;
    int const n = sequence.CountFrames();
    DD_SharedCellsBank* levelBank = &LevelBank(banks);
    DD_SharedCellsBank* global = banks.FindBank(DD_SharedCellsBank::GlobalBankName());
    if (!global)
    {
        global = new DD_SharedCellsBank(DD_SharedCellsBank::GlobalBankName());
        banks.AddBank(global, true);
    }
    bool const insert = mode.m_writeMode == DD_DropMode::eInsert;
    bool const drawingsOnly = mode.m_writeMode == DD_DropMode::eDrawingsOnly;
    bool const merge = mode.m_writeMode == DD_DropMode::eMerge;
    bool const holdRuns = mode.m_autoExtendExposure && mode.m_keyFrameMode;
    if (!mode.m_drawingTiming)
    {
        if (insert)
            m_level.CreateCells(from, true, count);
        DopeSheetDrawingId const previous =
            from > 0 ? m_level.GetCellDrawingId(from - 1) : DopeSheetDrawingId();
        if (mode.m_autoExtendExposure && previous.IsValid())
            for (int c = from; c < from + count && !m_level.GetCellDrawingId(c).IsValid(); ++c)
                m_level.SetCellDrawingId(previous, c);
        return false;
    }

    if (merge && m_level.GetDroppedVectorDrObj())
    {
        // The drawing handed to the level stands for the dropped frames: it merges once, at the first frame.
        if (count <= 0 || !context.m_merger)
            return false;
        context.m_merger->MergeIn(m_level, from, *m_level.GetDroppedVectorDrObj(), mode, project, order,
                                  scene, command);
        return true;
    }

    // The exposure that followed the span continues with the new last drawing.
    int const g = from + count;
    int runAfter = 0;
    if (holdRuns)
    {
        int const runStart = insert ? from : g;
        DopeSheetDrawingId const held = m_level.GetCellDrawingId(insert ? from : g - 1);
        if (held.IsValid())
            while (runStart + runAfter < m_level.GetCellCount() &&
                   m_level.GetCellDrawingId(runStart + runAfter) == held)
                ++runAfter;
    }
    for (int k = 0; k < n; ++k)
    {
        int const c = from + k;
        auto const* frame =
            dynamic_cast<DD_DragFrame const*>(sequence.GetFrame(static_cast<unsigned int>(k)));
        if (!frame)
        {
            if (!drawingsOnly && !merge && k < count)
            {
                if (insert)
                    m_level.CreateCells(c, true, 1);
                m_level.EmptyCells(c, 1);
            }
            continue;
        }
        UT_String const& label = frame->GetLabel();
        AS_DopeSheetDrawingObj const* sameName = label.empty() ? nullptr : m_level.GetDrawing(label);
        bool const keepBitmap = sameName && mode.m_drawingMode == 1 &&
                                m_level.GetLevelType() == AS_DopeSheetLevelType::eBitmapDrawing;
        GR_DrawingObj* object = nullptr;
        if (!keepBitmap)
        {
            CPersistentObjBase* loaded =
                DD_LoadDrawingFromDataStore(*frame, context.GetRegisterList(), m_level.GetPalettes(),
                                            mode.m_updateColors, scene, context.m_names);
            object = dynamic_cast<GR_DrawingObj*>(loaded);
            if (object)
                context.Hold(object);
            else if (loaded)
                context.HoldOther(loaded);
        }
        object = Vectorize(object, context);
        if (merge && k < count)
        {
            // The dropped drawing goes into the one exposed at the frame; it becomes no drawing of its own.
            if (object && context.m_merger)
            {
                context.m_merger->MergeIn(m_level, c, *object, mode, project, order, scene, command);
                result = true;
            }
            continue;
        }
        AS_DopeSheetDrawingObj* drawing =
            AddToDrawingBank(*frame, context, mode, *global, *levelBank, object, label, scene);
        if (drawing && k < count && !drawingsOnly && !merge)
        {
            if (insert)
                m_level.CreateCells(c, true, 1);
            else if (!m_level.GetCellDrawingId(c).IsValid())
                m_level.CreateCells(c, false, 1);
            m_level.SetCellDrawingId(drawing->GetDrawingId(), c);
            m_level.SetCellAnnotation(c, frame->GetAnnotation());
        }
        result = true;
    }
    DopeSheetDrawingId const last = g > 0 ? m_level.GetCellDrawingId(g - 1) : DopeSheetDrawingId();
    if (runAfter > 0 && last.IsValid())
        m_level.SetCellDrawingId(last, g, runAfter);
    return result;
}

AS_DopeSheetDrawingObj* DD_DrawingLevelDrop::DropDrawing(GR_DrawingObj* object, int frame,
                                                         DD_DropMode const& mode,
                                                         DD_SharedCellsBankList& banks)
{
    std::unique_ptr<GR_DrawingObj> owned(object);
    if (frame < 0 || !m_level.GetCommon())
        return nullptr;
    AS_DopeSheetDrawingObj* drawing =
        m_level.CreateDopeSheetDrawingObj(m_level.GetCommon()->GetNextDrawingName());
    if (!drawing)
        return nullptr;
    if (owned)
    {
        drawing->SetDrawingObj(owned.release());
        m_level.CopyPivotToDrawing(drawing->GetDrawingObj());
    }
    if (mode.m_writeMode != DD_DropMode::eDrawingsOnly)
    {
        m_level.CreateCells(frame, mode.m_writeMode == DD_DropMode::eInsert, 1);
        m_level.SetCellDrawingId(drawing->GetDrawingId(), frame);
    }
    UT_String const name = drawing->GetNameSuffix();
    LevelBank(banks).AddCell(name, name, drawing->GetDrawingId());
    return drawing;
}

DD_SharedCellsBank& DD_DrawingLevelDrop::LevelBank(DD_SharedCellsBankList& banks)
{
    DD_SharedCellsBank* levelBank = banks.FindBank(m_level.GetLevelName());
    if (!levelBank)
    {
        levelBank =
            new DD_SharedCellsBank(m_level.GetLevelId(), m_level.GetLevelName(), m_level.GetCommonLevelId());
        banks.AddBank(levelBank, true);
    }
    return *levelBank;
}

bool DD_DrawingLevelDrop::IsFromTemplate(AS_DopeSheetDrawingObj const& drawing, DD_DragFrame const& frame,
                                         DD_DropMode const& mode, DD_DrawingUpdateInfoCol const& infos) const
{
    if (infos.IsDrawingId() && (drawing.GetTemplateDrawingId() != frame.GetDrawingId() ||
                                drawing.GetTemplateId() != mode.m_templateId))
        return false;
    if (infos.IsDrawingName() && drawing.GetNameSuffix().compare_nocase(frame.GetLabel()) != 0)
        return false;
    return true;
}

void DD_DrawingLevelDrop::QueryUpdateDrawings(DD_DragSequence const& sequence, DD_DropMode const& mode,
                                              DD_DrawingUpdateInfoCol& infos)
{
    AS_CommonDrawingLevel* bank = m_level.GetCommon();
    if ((!infos.IsDrawingId() && !infos.IsDrawingName()) || !bank)
        return;
    AS_CommonLevelId const common = m_level.GetCommonLevelId();
    UT_String const levelName = m_level.GetLevelName();
    bool const own = levelName == infos.GetTemplateLevelName();
    if (own)
        infos.DeleteAllReference(common, mode.m_templateId);
    else if (infos.IsElementReference(common, mode.m_templateId))
        return;
    std::vector<DD_DragFrame const*> unmatched;
    bool found = false;
    for (int k = 0; k < sequence.CountFrames(); ++k)
    {
        auto const* frame =
            dynamic_cast<DD_DragFrame const*>(sequence.GetFrame(static_cast<unsigned int>(k)));
        if (!frame)
            continue;
        UT_String const templateName =
            AS_DopeSheetDrawingObj::BuildDisplayName(infos.GetTemplateLevelName(), frame->GetLabel());
        bool matched = false;
        for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
        {
            AS_DopeSheetDrawingObj& drawing = it->second;
            if (!IsFromTemplate(drawing, *frame, mode, infos))
                continue;
            infos.AddInfo(DD_DrawingUpdateInfo(
                common, drawing.GetDrawingId(), mode.m_templateId, drawing.GetTemplateVersionId(),
                AS_DopeSheetDrawingObj::BuildDisplayName(levelName, drawing.GetNameSuffix()), templateName,
                frame->GetDrawingId(), drawing.IsDrawingModifiedSinceCreated(), false, own));
            matched = true;
        }
        found = found || matched;
        if (!matched)
            unmatched.push_back(frame);
    }
    if (!found)
        return;
    for (DD_DragFrame const* frame : unmatched)
    {
        UT_String const& label = frame->GetLabel();
        bool const taken = label.empty() || m_level.GetDrawing(label) != nullptr;
        infos.AddInfo(DD_DrawingUpdateInfo(
            common, DopeSheetDrawingId(), mode.m_templateId, mode.m_templateVersionId,
            AS_DopeSheetDrawingObj::BuildDisplayName(levelName, taken ? UT_String("?") : label),
            AS_DopeSheetDrawingObj::BuildDisplayName(infos.GetTemplateLevelName(), label),
            frame->GetDrawingId(), false, true, own));
    }
}

bool DD_DrawingLevelDrop::UpdateDrawings(DD_DragSequence const& sequence, DD_SharedCellsBankList& banks,
                                         DB_RegisterObjList& registers, DD_DropMode const& mode,
                                         DD_DrawingUpdateInfoCol& infos, std::set<GR_DrawingObj*>& loaded,
                                         std::set<GR_DrawingObj*>& used, AS_DopeSheetId const& scene)
{
    AS_CommonDrawingLevel* bank = m_level.GetCommon();
    if ((!infos.IsDrawingId() && !infos.IsDrawingName()) || !bank)
        return false;
    AS_CommonLevelId const common = m_level.GetCommonLevelId();
    UT_String const levelName = m_level.GetLevelName();
    DD_SharedCellsBank& levelBank = LevelBank(banks);
    bool const own = levelName.compare_nocase(infos.GetTemplateLevelName()) == 0;
    bool levelNamed = false;
    bool const named = infos.IsElementName(common, mode.m_templateId, levelNamed) && (!levelNamed || own);
    std::set<UT_String> names;
    // An object one drawing took already goes to every further drawing as a copy of its own.
    auto take = [&](GR_DrawingObj* object) -> GR_DrawingObj*
    {
        if (!object || !used.contains(object))
            return object;
        GR_DrawingObj* copy = nullptr;
        DB_CopyObject<GR_DrawingObj>(object, copy, m_level.GetPalettes(), scene);
        return copy;
    };
    // Objects of other classes the frames' shared objects brought in; a later frame may name them again.
    std::vector<std::unique_ptr<CPersistentObjBase>> others;
    bool result = false;
    for (int k = 0; k < sequence.CountFrames(); ++k)
    {
        auto const* frame =
            dynamic_cast<DD_DragFrame const*>(sequence.GetFrame(static_cast<unsigned int>(k)));
        if (!frame)
            continue;
        CPersistentObjBase* read = DD_LoadDrawingFromDataStore(*frame, registers, m_level.GetPalettes(),
                                                               mode.m_updateColors, scene, names);
        auto* object = dynamic_cast<GR_DrawingObj*>(read);
        if (object)
            loaded.insert(object);
        else if (read)
            others.emplace_back(read);
        UT_String const& label = frame->GetLabel();
        bool matched = false;
        std::vector<AS_DopeSheetDrawingObj*> matches;
        for (auto it = bank->BeginDrawing(); it != bank->EndDrawing(); ++it)
            if (IsFromTemplate(it->second, *frame, mode, infos))
                matches.push_back(&it->second);
        for (AS_DopeSheetDrawingObj* drawing : matches)
        {
            matched = true;
            if (infos.IsDrawingName() && !named)
                continue;
            if (!infos.GetAuthorisation(
                    common, drawing->GetDrawingId(),
                    AS_DopeSheetDrawingObj::BuildDisplayName(levelName, drawing->GetNameSuffix())))
                continue;
            if (levelBank.FindCell(label).empty())
            {
                GR_DrawingObj* present = drawing->GetDrawingObj();
                if (present && present != object)
                    levelBank.AddCell(label, drawing->GetNameSuffix(), drawing->GetDrawingId(),
                                      DD_StoreDrawingToDataStore(*std::make_unique<DB_RegisterObjList>(),
                                                                 present, m_level.GetPalettes(), scene,
                                                                 nullptr));
                if (GR_DrawingObj* given = take(object))
                {
                    drawing->SetDrawingObj(given);
                    m_level.CopyPivotToDrawing(given);
                    used.insert(given);
                }
            }
            drawing->SetTemplateId(frame->GetDrawingId(), mode.m_templateId, mode.m_templateVersionId);
            result = true;
        }
        if (matched)
            continue;
        result = true;
        if (!object || !named || !levelBank.FindCell(label).empty() ||
            !infos.GetAuthorisation(common, mode.m_templateId, frame->GetDrawingId()))
            continue;
        UT_String const name =
            label.empty() || m_level.GetDrawing(label) ? bank->GetNextDrawingName() : label;
        AS_DopeSheetDrawingObj* drawing = m_level.CreateDopeSheetDrawingObj(name);
        GR_DrawingObj* given = drawing ? take(object) : nullptr;
        if (!given)
            continue;
        drawing->SetDrawingObj(given);
        m_level.CopyPivotToDrawing(given);
        used.insert(given);
        levelBank.AddCell(label, drawing->GetNameSuffix(), drawing->GetDrawingId());
        drawing->SetTemplateId(frame->GetDrawingId(), mode.m_templateId, mode.m_templateVersionId);
    }
    return result;
}
