#include "flaFrame.h"

#include "flaDump.h"
#include "flaSprite.h"

#include <cstdio>
#include <set>

flaCharacter::~flaCharacter() = default;

void flaCharacter::DumpInFile(flaDump& dump) const
{
    if (m_written)
        return;
    dump.m_currentCostCode = m_costCode;
    DumpCharacterInFile(dump);
    dump.m_currentCostCode = 0;
    m_written = true;
}

flaCharacterInfo* flaDisplayList::Get(int depth)
{
    for (flaCharacterInfo& info : *this)
        if (info.depth == depth)
            return &info;
    return nullptr;
}

void flaDisplayList::Remove(int depth)
{
    for (auto it = begin(); it != end(); ++it)
        if (it->depth == depth)
        {
            erase(it);
            return;
        }
}

std::string intToString(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

flaFrame::flaFrame(int, double) {}

flaFrame::~flaFrame() = default;

void flaFrame::SetBackGroundColor(unsigned char red, unsigned char green, unsigned char blue,
                                  unsigned char alpha)
{
    m_background[0] = red;
    m_background[1] = green;
    m_background[2] = blue;
    m_background[3] = alpha;
}

void flaFrame::PlaceNewCharacterInFrame(flaCharacterInfo const& info)
{
    m_placements.emplace(info.depth, info);
}

void flaFrame::PlaceStreamedSoundInFrame(flaBuffer const* block)
{
    m_streamed.reset(block);
}

int flaFrame::GetMinDepth() const
{
    return m_placements.empty() ? 0 : m_placements.begin()->first;
}

flaCharacterInfo* flaFrame::GetCharacterByDepth(int depth)
{
    auto it = m_placements.find(depth);
    return it == m_placements.end() ? nullptr : &it->second;
}

flaCharacterInfo const* flaFrame::GetCharacterByDepth(int depth) const
{
    auto it = m_placements.find(depth);
    return it == m_placements.end() ? nullptr : &it->second;
}

void flaFrame::TransformAllPlaceObjects(flaMatrix const& after)
{
    for (auto& [depth, info] : m_placements)
    {
        flaMatrix product;
        product.Multiply(info.matrix, after);
        info.matrix = product;
    }
}

void flaFrame::AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level)
{
    for (auto& [depth, info] : m_placements)
        if (info.character)
            matrices.Add(info.character, &info.matrix, level);
}

void flaFrame::GetAllSoundEvent(std::vector<flaSoundInfo const*>& out) const
{
    for (flaSoundInfo const& info : m_sounds)
        out.push_back(&info);
    for (auto const& [depth, info] : m_placements)
    {
        if (!info.character || !info.character->IsSprite())
            continue;
        auto const* sprite = static_cast<flaSprite const*>(info.character);
        int const count = sprite->GetFrameCount();
        if (count > 0)
            sprite->GetFrame(info.age % count)->GetAllSoundEvent(out);
    }
}

void flaFrame::DumpAllCharactersInFile(flaDump& dump) const
{
    for (auto const& [depth, info] : m_placements)
        if (info.character)
            info.character->DumpInFile(dump);
}

void flaFrame::DumpActionsToBuffer(flaDump& dump)
{
    for (auto& action : m_actions)
        action->DumpActionRecordInFile(dump);
}

void flaFrame::DumpFrameInFile(flaDump& dump, flaFrame const* previous, bool writeBackground) const
{
    std::set<int> kept;
    flaAction actions;
    for (auto const& [depth, info] : m_placements)
    {
        if (!info.character)
            continue;
        info.character->DumpInFile(dump);
        dump.m_currentCostCode = m_costCode;
        flaCharacterInfo const* before = previous ? previous->GetCharacterByDepth(depth) : nullptr;
        if (!before || !before->character)
        {
            DumpMatrixCharacterInFrame(dump, &info, false, false);
            SetSpriteFrame(&info, nullptr, &actions);
        }
        else
        {
            bool const same = before->character->GetId() == info.character->GetId() &&
                              before->clipDepth == info.clipDepth &&
                              before->colorTransform.Equal(info.colorTransform);
            if (same)
            {
                if (before->matrix != info.matrix)
                    DumpMatrixCharacterInFrame(dump, &info, true, false);
                SetSpriteFrame(&info, before, &actions);
            }
            else
            {
                RemoveOneCharacter(dump, depth);
                DumpMatrixCharacterInFrame(dump, &info, false, false);
                SetSpriteFrame(&info, nullptr, &actions);
            }
            kept.insert(depth);
        }
        dump.m_currentCostCode = 0;
    }
    dump.m_currentCostCode = m_costCode;
    if (previous)
    {
        for (auto const& [depth, info] : previous->m_placements)
            if (!kept.count(depth))
                RemoveOneCharacter(dump, depth);
        bool differs = false;
        for (int i = 0; i < 4; ++i)
            differs = differs || m_background[i] != previous->m_background[i];
        if (writeBackground && differs)
            DumpBGColourInFile(dump);
    }
    else if (writeBackground)
        DumpBGColourInFile(dump);
    actions.DumpDoActionTag(dump);
    dump.DataU16(0x0040);
    dump.m_currentCostCode = 0;
}

void flaFrame::DumpMatrixCharacterInFrame(flaDump& dump, flaCharacterInfo const* info, bool move,
                                          bool forceColorTransform) const
{
    bool const sprite = info->character && info->character->IsSprite();
    bool const colour =
        forceColorTransform || info->colorTransform.hasMultiply || info->colorTransform.hasAdd;
    unsigned int flags = 0x04 | (move ? 0x01 : 0x02);
    if (colour)
        flags |= 0x08;
    if (sprite)
        flags |= 0x20;
    if (info->clipDepth != 0)
        flags |= 0x40;
    // The body never exceeds 62 bytes, so the short header always holds its length.
    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0x0680);
    dump.DataU8(static_cast<unsigned char>(flags));
    dump.DataU16(static_cast<unsigned short>(info->depth));
    if (!move)
        dump.DataU16(static_cast<unsigned short>(info->character ? info->character->GetId() : 0));
    info->matrix.DumpInFile(dump);
    if (colour)
        info->colorTransform.DumpInFile(dump);
    if (sprite)
        dump.StringPrint(intToString(info->depth));
    if (info->clipDepth != 0)
        dump.DataU16(static_cast<unsigned short>(info->clipDepth));
    dump.PadLastByte();
    dump.FixU16(start, static_cast<std::uint16_t>(0x0680 | (dump.GetCurrentPosition() - start - 2)));
}

void flaFrame::RemoveOneCharacter(flaDump& dump, int depth) const
{
    dump.DataU16(0x0702);
    dump.DataU16(static_cast<unsigned short>(depth));
}

void flaFrame::DumpBGColourInFile(flaDump& dump) const
{
    dump.DataU16(0x0243);
    dump.DataU8(m_background[0]);
    dump.DataU8(m_background[1]);
    dump.DataU8(m_background[2]);
}

void flaFrame::SetSpriteFrame(flaCharacterInfo const* placement, flaCharacterInfo const* previous,
                              flaAction* actions) const
{
    if (!placement->character || !placement->character->IsSprite())
        return;
    if (previous && placement->spriteFrame == previous->spriteFrame + 1)
        return;
    BuiltAndDumpDoAction(actions, placement->spriteFrame, intToString(placement->depth));
}

void flaFrame::BuiltAndDumpDoAction(flaAction* actions, int frame, std::string target) const
{
    auto* setTarget = new flaActionSetTarget;
    setTarget->SetTargetName(std::move(target));
    actions->AddActionRecord(setTarget);
    auto* gotoFrame = new flaActionGotoFrame;
    gotoFrame->SetFrameIndex(frame);
    actions->AddActionRecord(gotoFrame);
    actions->AddActionRecord(new flaActionPlay);
}

flaCharacterInfoIterator::flaCharacterInfoIterator(flaFrame::IterPair const& pair) : m_pos(pair)
{
    Settle();
}

bool flaCharacterInfoIterator::End() const
{
    return m_pos.current == m_pos.end && m_stack.empty();
}

flaCharacter* flaCharacterInfoIterator::GetCharacter() const
{
    return m_pos.current->second.character;
}

void flaCharacterInfoIterator::Next()
{
    if (End())
        return;
    ++m_steps;
    ++m_pos.current;
    Settle();
}

void flaCharacterInfoIterator::Settle()
{
    for (;;)
    {
        if (m_pos.current == m_pos.end)
        {
            if (m_stack.empty())
                return;
            m_pos = m_stack.back().pair;
            m_stack.pop_back();
            ++m_steps;
            ++m_pos.current;
            continue;
        }
        flaCharacterInfo const& info = m_pos.current->second;
        if (!info.character || !info.character->IsSprite())
            return;
        auto const* sprite = static_cast<flaSprite const*>(info.character);
        int const count = sprite->GetFrameCount();
        if (count > 0)
        {
            m_stack.push_back(Saved{m_pos, &info});
            m_pos = sprite->GetFrame(info.age % count)->CharacterBeginIter();
            continue;
        }
        ++m_steps;
        ++m_pos.current;
    }
}

void flaCharacterInfoIterator::GetMatrix(Holder<flaMatrix>& out) const
{
    flaMatrix const& leaf = m_pos.current->second.matrix;
    if (m_stack.empty())
    {
        out.pointer = &leaf;
        return;
    }
    out.pointer = nullptr;
    out.value = leaf;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
    {
        flaMatrix product;
        product.Multiply(out.value, it->placement->matrix);
        out.value = product;
    }
}

void flaCharacterInfoIterator::GetColorTransform(Holder<flaColorXForm>& out) const
{
    flaColorXForm const& leaf = m_pos.current->second.colorTransform;
    if (m_stack.empty())
    {
        out.pointer = &leaf;
        return;
    }
    out.pointer = nullptr;
    out.value = flaColorXForm();
    for (Saved const& saved : m_stack)
        out.value.Compose(saved.placement->colorTransform);
    out.value.Compose(leaf);
}
