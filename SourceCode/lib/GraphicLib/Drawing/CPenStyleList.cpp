#include "CPenStyleList.h"

#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <algorithm>
#include <memory>

template <> unsigned short const CPersistentType<CPenStyleList>::s_id = 201;
static CPersistentType<CPenStyleList> s_type("CPenStyleList");

namespace
{
// The least a stored pen takes: its type id, three thicknesses and the shape, an empty name's count and the
// colour id.
constexpr unsigned long long kMinStoredPenBytes = 2 + 4 * 4 + 4 + 8;

void DeleteAll(std::vector<CPenStyle*>& pens)
{
    for (CPenStyle* pen : pens)
        delete pen;
    pens.clear();
}
} // namespace

CPenStyleList::CPenStyleList() = default;

CPenStyleList::~CPenStyleList()
{
    DeleteAll(m_pens);
}

CPenStyle* CPenStyleList::GetPen(unsigned int index) const
{
    return index < m_pens.size() ? m_pens[index] : nullptr;
}

CPenStyleList::const_iterator CPenStyleList::Find(CPenStyle const& pen) const
{
    return std::find_if(m_pens.begin(), m_pens.end(), [&pen](CPenStyle const* p) { return *p == pen; });
}

int CPenStyleList::FindIndex(CPenStyle const& pen) const
{
    const_iterator const found = Find(pen);
    return found == End() ? -1 : static_cast<int>(found - Begin());
}

bool CPenStyleList::CheckNameExist(UT_String const& name) const
{
    return std::any_of(m_pens.begin(), m_pens.end(),
                       [&name](CPenStyle const* p) { return UT_CompareNoCase(p->GetName(), name) == 0; });
}

void CPenStyleList::AddPen(CPenStyle const& pen, unsigned int index)
{
    auto added = std::make_unique<CPenStyle>(pen.GetEffectiveMinThickness(), pen.GetMaxThickness(),
                                             pen.GetSmoothing(), pen.GetShape(), pen.GetName());
    unsigned int const at = std::min<unsigned int>(index, Size());
    m_pens.insert(m_pens.begin() + at, added.get());
    added.release();
    m_modified = true;
}

bool CPenStyleList::RemovePen(unsigned int index)
{
    if (index >= m_pens.size())
        return false;
    delete m_pens[index];
    m_pens.erase(m_pens.begin() + index);
    m_modified = true;
    return true;
}

void CPenStyleList::Clear()
{
    if (!m_pens.empty())
        m_modified = true;
    DeleteAll(m_pens);
}

void CPenStyleList::CreateDefaultPenStyles()
{
    Clear();
    UT_ConfigCore* config = UT_Config<UT_ConfigCore>::GetInstance();
    if (!config)
        return;
    for (UT_DefaultPenStyle const& style : config->GetDefaultPenStyleLst())
    {
        // A configured shape outside the tips the renderer knows falls back to the round tip.
        int const shape = style.shape >= CPenStyle::eRound && style.shape <= CPenStyle::eLastShape
                              ? style.shape
                              : static_cast<int>(CPenStyle::eRound);
        CPenStyle const pen(style.minimum, style.maximum, style.smoothing,
                            static_cast<CPenStyle::PenStyleEnum>(shape), style.name);
        AddPen(pen, Size());
    }
    m_modified = true;
}

void CPenStyleList::ClearModifiedFlag(bool /*recursive*/)
{
    m_modified = false;
}

void CPenStyleList::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_pens.size());
    for (CPenStyle const* pen : m_pens)
        pen->StoreObject(store);
}

void CPenStyleList::Load(CPersistentStore& store)
{
    unsigned int const count = store.ReadCount(kMinStoredPenBytes);
    std::vector<CPenStyle*> pens;
    try
    {
        pens.reserve(count);
        for (unsigned int i = 0; i < count; ++i)
        {
            std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
            auto* pen = dynamic_cast<CPenStyle*>(object.get());
            if (!pen)
                store.ThrowUnexpectedData();
            pens.push_back(pen);
            object.release();
        }
    }
    catch (...)
    {
        DeleteAll(pens);
        throw;
    }
    DeleteAll(m_pens);
    m_pens = std::move(pens);
    m_modified = false;
}
