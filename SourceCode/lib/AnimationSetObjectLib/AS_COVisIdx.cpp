#include "AS_COVisIdx.h"

#include "CPersistentStore.h"

CPersistentStore& operator<<(CPersistentStore& store, CSelection const& selection)
{
    return store << selection.m_frame << selection.m_idx.m_index << static_cast<int>(selection.m_idx.m_group);
}

CPersistentStore& operator>>(CPersistentStore& store, CSelection& selection)
{
    int group = 1;
    store >> selection.m_frame >> selection.m_idx.m_index >> group;
    selection.m_idx.m_group = static_cast<AS_COVisIdx::eVisGroup>(group);
    return store;
}
