#include "FL_ImportLevelDrawing.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "FL_ImportPeg.h"
#include "GR_DrawingObj.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaTextGeometry.h"

#include <algorithm>

FL_FrameDepthObjects::~FL_FrameDepthObjects() = default;

void FL_FrameDepthDrawing::ListObjects(std::vector<ObjectDepthTag>& out, flaFrame const& frame) const
{
    out.reserve(out.size() + static_cast<std::size_t>(frame.GetCharacterCount()));
    FL_DrawingCharacterType const& filter = m_owner.GetCharacterFilter();
    for (flaCharacterInfoIterator it(frame.CharacterBeginIter()); !it.End(); it.Next())
        if (flaCharacter const* character = it.GetCharacter(); filter.CanImport(character))
            out.push_back(ObjectDepthTag{static_cast<std::uint32_t>(character->GetId()), it.GetStepCount()});
}

unsigned int FL_FrameDepthDrawing::ObjectCount(flaFrame const& frame) const
{
    unsigned int count = 0;
    FL_DrawingCharacterType const& filter = m_owner.GetCharacterFilter();
    for (flaCharacterInfoIterator it(frame.CharacterBeginIter()); !it.End(); it.Next())
        if (filter.CanImport(it.GetCharacter()))
            ++count;
    return count;
}

void BuildFrameDepth(std::vector<unsigned int>& out, flaFrame const&,
                     std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags)
{
    std::sort(tags.begin(), tags.end(),
              [](auto const& a, auto const& b) { return a.stepCount < b.stepCount; });
    out.clear();
    out.reserve(tags.size());
    for (auto const& tag : tags)
        out.push_back(tag.characterId);
}

void FL_FrameDepth::BuildMasterDepth(flaMovie const& movie, FL_FrameDepthObjects const* objects)
{
    m_master.clear();
    if (!objects)
        return;
    std::size_t const levels = m_levels->size();
    std::vector<std::vector<unsigned int>> candidates;
    for (int i = 0; i < movie.GetFrameCount(); ++i)
    {
        flaFrame const* frame = movie.GetFrame(i);
        if (!frame || objects->ObjectCount(*frame) != levels)
            continue;
        std::vector<FL_FrameDepthObjects::ObjectDepthTag> tags;
        objects->ListObjects(tags, *frame);
        std::vector<unsigned int> candidate;
        BuildFrameDepth(candidate, *frame, tags);
        candidates.push_back(std::move(candidate));
    }
    // Equal candidates score alike; counting each distinct one once keeps a movie of many equal frames fast.
    std::map<std::vector<unsigned int>, std::size_t> repeats;
    for (auto const& c : candidates)
        ++repeats[c];
    std::size_t best = 0;
    bool found = false;
    for (auto const& c : candidates)
    {
        std::size_t score = 0;
        for (auto const& [d, times] : repeats)
            for (std::size_t i = 0; i < c.size() && i < d.size(); ++i)
                if (c[i] == d[i])
                    score += times;
        if (!found || score > best)
        {
            best = score;
            m_master = c;
            found = true;
        }
    }
}

void FL_FrameDepth::PrepareFrameDepth(flaFrame const& frame, FL_FrameDepthObjects const* objects)
{
    m_assignment.clear();
    if (!objects)
        return;
    std::vector<FL_FrameDepthObjects::ObjectDepthTag> tags;
    objects->ListObjects(tags, frame);
    std::vector<unsigned int> ids;
    BuildFrameDepth(ids, frame, tags);
    std::size_t const levels = m_levels->size();
    std::size_t spare = levels > tags.size() ? levels - tags.size() : 0;
    std::size_t skip = 0;
    for (std::size_t i = 0; i < tags.size(); ++i)
    {
        if (spare > 0)
        {
            auto const at = std::find(m_master.begin(), m_master.end(), ids[i]);
            if (at != m_master.end())
            {
                std::size_t const p = static_cast<std::size_t>(at - m_master.begin());
                if (p > skip + i)
                {
                    std::size_t const jump = std::min(p - (skip + i), spare);
                    skip += jump;
                    spare -= jump;
                }
            }
        }
        if (skip + i < levels)
            m_assignment[static_cast<unsigned int>(tags[i].stepCount)] = static_cast<int>(skip + i);
    }
}

int FL_FrameDepth::FindLevelIndex(unsigned int stepCount) const
{
    auto const it = m_assignment.find(stepCount);
    return it == m_assignment.end() ? -1 : it->second;
}

DopeSheetLevelId const& FL_FrameDepth::FindDepthLevel(unsigned int stepCount) const
{
    int const index = FindLevelIndex(stepCount);
    return index < 0 ? m_none : (*m_levels)[static_cast<std::size_t>(index)];
}

FL_ImportLevelDrawing::FL_ImportLevelDrawing(CDopeSheetObj& scene, UT_String const& name,
                                             flaMovie const& movie, FL_FlashImportPalette& palette,
                                             VS_Matrix const& matrix)
    : m_scene(&scene), m_filter(movie, palette, matrix), m_depth(m_levels), m_movie(movie)
{
    unsigned int const n = GetMaxDrawings(movie);
    if (n == 0)
        return;
    CreateMainLevel(name, static_cast<unsigned int>(movie.GetFrameCount()));
    if (m_levels.empty())
        return;
    CreateClonedLevels(n - 1);
    FL_FrameDepthDrawing const objects(*this);
    m_depth.BuildMasterDepth(movie, &objects);
    m_pegs = std::make_unique<FL_ImportPeg>(scene, name, movie, m_levels, m_depth);
    m_colours = std::make_unique<FL_ImportColourTrans>(scene, name, movie, n, m_levels, m_depth);
}

FL_ImportLevelDrawing::~FL_ImportLevelDrawing()
{
    m_colours.reset();
    m_pegs.reset();
}

void FL_ImportLevelDrawing::CreateMainLevel(UT_String const& name, unsigned int frames)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    DC_CreateLevel(m_scene, 1, m_scene->UniqLevelName(name),
                   AS_DopeSheetLevelType(AS_DopeSheetLevelType::eVectorDrawing), static_cast<int>(frames),
                   ids, shared);
    if (ids.size() == 1)
        m_levels.push_back(ids.front());
}

void FL_ImportLevelDrawing::CreateClonedLevels(unsigned int count)
{
    if (m_levels.empty())
        return;
    DopeSheetLevelId const first = m_levels.front();
    for (unsigned int i = 0; i < count; ++i)
    {
        DopeSheetLevelId clone;
        if (DC_CloneLevel(m_scene, first, clone, true))
            m_levels.push_back(clone);
    }
}

unsigned int FL_ImportLevelDrawing::GetFrameDrawingCount(flaFrame const& frame) const
{
    return FL_FrameDepthDrawing(*this).ObjectCount(frame);
}

unsigned int FL_ImportLevelDrawing::GetMaxDrawings(flaMovie const& movie) const
{
    unsigned int most = 0;
    for (int i = 0; i < movie.GetFrameCount(); ++i)
        if (flaFrame const* frame = movie.GetFrame(i))
            most = std::max(most, GetFrameDrawingCount(*frame));
    return most;
}

void FL_ImportLevelDrawing::ImportFrame(flaFrame const& frame, unsigned int index, unsigned int count,
                                        FL_ValueCompactor& compactor, VS_Matrix const& matrix,
                                        FL_GeometryToDrawing& drawings)
{
    FL_FrameDepthDrawing const objects(*this);
    m_depth.PrepareFrameDepth(frame, &objects);
    ImportDrawing(frame, index, drawings);
    ImportPeg(frame, index, compactor, matrix);
    ImportColourTransform(frame, index, count, compactor);
}

void FL_ImportLevelDrawing::ImportDrawing(flaFrame const& frame, unsigned int index,
                                          FL_GeometryToDrawing& drawings)
{
    for (flaCharacterInfoIterator it(frame.CharacterBeginIter()); !it.End(); it.Next())
    {
        flaCharacter* const character = it.GetCharacter();
        if (!m_filter.CanImport(character))
            continue;
        unsigned int const step = static_cast<unsigned int>(it.GetStepCount());
        flaGeometry* shape = nullptr;
        auto* text = dynamic_cast<flaTextGeometry*>(character);
        if (!text)
            shape = dynamic_cast<flaGeometry*>(character);
        if (!shape && !text)
            continue;
        auto const* base = static_cast<flaCharacterBase const*>(shape ? static_cast<flaCharacterBase*>(shape)
                                                                      : static_cast<flaCharacterBase*>(text));
        DopeSheetDrawingId const known = drawings.Find(base);
        if (known != DopeSheetDrawingId(-1))
        {
            RepeatDrawing(step, known, index);
            continue;
        }
        GR_DrawingObj* drawing = nullptr;
        try
        {
            if (shape)
            {
                // Only the parse made here is released: a shape made in memory has nothing to parse again.
                bool const unbuilt = !shape->IsBuilt();
                shape->BuildBloated();
                bool const parsedHere = unbuilt && shape->IsBuilt();
                drawing = m_filter.CreateDrawing(*shape);
                if (parsedHere)
                    shape->DestroyBloated();
            }
            else
            {
                text->BuildBloated(m_movie);
                if (flaGeometry const* glyphs = text->getDrawing())
                    drawing = m_filter.CreateDrawing(*glyphs);
                text->DestroyBloated();
            }
        }
        catch (std::exception const&)
        {
            // A damaged shape record leaves the object without a drawing in this frame; the colour objects
            // of its styles, known by address, go with it.
            delete drawing;
            drawing = nullptr;
            m_filter.GetPalette().ClearTemporaryMap();
        }
        if (drawing)
        {
            DopeSheetDrawingId const id = AddDrawing(step, drawing, index);
            if (id != DopeSheetDrawingId(-1))
                drawings.Add(base, id);
        }
    }
}

DopeSheetDrawingId FL_ImportLevelDrawing::AddDrawing(unsigned int stepCount, GR_DrawingObj* drawing,
                                                     unsigned int index)
{
    std::unique_ptr<GR_DrawingObj> owned(drawing);
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_scene->GetLevelPtr(m_depth.FindDepthLevel(stepCount)));
    if (!level)
        return DopeSheetDrawingId(-1);
    AS_DopeSheetDrawingObj* const entry = level->CreateDopeSheetDrawingObj();
    if (!entry)
        return DopeSheetDrawingId(-1);
    int const frame = static_cast<int>(index);
    level->CreateCells(frame, true, 1);
    level->SetCellDrawingId(entry->GetDrawingId(), frame, 1);
    entry->SetDrawingObj(owned.release());
    return entry->GetDrawingId();
}

void FL_ImportLevelDrawing::RepeatDrawing(unsigned int stepCount, DopeSheetDrawingId const& id,
                                          unsigned int index)
{
    if (auto* level =
            dynamic_cast<AS_DrawingLevelObj*>(m_scene->GetLevelPtr(m_depth.FindDepthLevel(stepCount))))
        level->SetCellDrawingId(id, static_cast<int>(index));
}

void FL_ImportLevelDrawing::ImportPeg(flaFrame const& frame, unsigned int index, FL_ValueCompactor& compactor,
                                      VS_Matrix const& matrix)
{
    if (!m_pegs)
        return;
    std::vector<FL_ImportPeg::ObjectTag> tags;
    for (flaCharacterInfoIterator it(frame.CharacterBeginIter()); !it.End(); it.Next())
    {
        if (!m_filter.CanImport(it.GetCharacter()))
            continue;
        unsigned int const step = static_cast<unsigned int>(it.GetStepCount());
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_scene->GetLevelPtr(m_depth.FindDepthLevel(step)));
        if (!level || !level->GetDrawing(static_cast<int>(index)))
            continue;
        flaCharacterInfoIterator::Holder<flaMatrix> placement;
        it.GetMatrix(placement);
        tags.push_back(FL_ImportPeg::ObjectTag{placement.Get(), static_cast<int>(step)});
    }
    m_pegs->ImportFrame(tags, index, compactor, matrix);
}

void FL_ImportLevelDrawing::ImportColourTransform(flaFrame const& frame, unsigned int index, unsigned int,
                                                  FL_ValueCompactor&)
{
    if (!m_colours)
        return;
    std::vector<FL_ImportColourTrans::ObjectTag> tags;
    for (flaCharacterInfoIterator it(frame.CharacterBeginIter()); !it.End(); it.Next())
    {
        if (!m_filter.CanImport(it.GetCharacter()))
            continue;
        unsigned int const step = static_cast<unsigned int>(it.GetStepCount());
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_scene->GetLevelPtr(m_depth.FindDepthLevel(step)));
        if (!level || !level->GetDrawing(static_cast<int>(index)))
            continue;
        flaCharacterInfoIterator::Holder<flaColorXForm> holder;
        it.GetColorTransform(holder);
        flaColorXForm const& transform = holder.Get();
        if (!transform.hasMultiply && !transform.hasAdd)
            continue;
        FL_ImportColourTrans::ObjectTag tag(static_cast<int>(step));
        if (transform.hasMultiply)
            for (int c = 0; c < 4; ++c)
                tag.multipliers[c] = transform.mul[c] / 256.0;
        if (transform.hasAdd)
            for (int c = 0; c < 4; ++c)
                tag.offsets[c] = transform.add[c];
        if (!tag.IsIdentity())
            tags.push_back(tag);
    }
    m_colours->ImportFrame(tags, index);
}

bool FL_ImportLevelDrawing::UpdatePegs()
{
    return m_pegs ? m_pegs->UpdatePegs() : true;
}

bool FL_ImportLevelDrawing::UpdateColourTransforms()
{
    return m_colours ? m_colours->UpdateTransform() : true;
}

void FL_ImportLevelDrawing::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_levels.begin(), m_levels.end());
    if (m_pegs)
        m_pegs->GetCreatedLevels(out);
    if (m_colours)
        m_colours->GetCreatedLevels(out);
}
