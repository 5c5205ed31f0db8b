#include "ElementPegData.h"

#include "CPersistentStore.h"
#include "CPersistentType.h"

#include <memory>

template <> unsigned short const CPersistentType<ElementPegData>::s_id = 10;
static CPersistentType<ElementPegData> s_elementPegDataType("AS_CommonPegLevel");

void ElementPegData::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    store << m_duration << m_staticRotation << m_staticScaleNS << m_staticScaleEW << m_staticSkew
          << m_proportional << (m_rotation.Get() != nullptr);
    store.StoreObject(m_rotation.Get());
}

void ElementPegData::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    store >> m_duration >> m_staticRotation >> m_staticScaleNS >> m_staticScaleEW >> m_staticSkew >>
        m_proportional;
    bool hasRotation = false;
    store >> hasRotation;
    if (!hasRotation)
        return;
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* function = dynamic_cast<CFunctionBase*>(object.get()))
    {
        object.release();
        m_rotation.Replace(function);
    }
}

AS_CommonPegSource* ElementPegData::CopyPegData() const
{
    auto* copy = new ElementPegData();
    copy->m_duration = m_duration;
    copy->m_staticRotation = m_staticRotation;
    copy->m_staticScaleNS = m_staticScaleNS;
    copy->m_staticScaleEW = m_staticScaleEW;
    copy->m_staticSkew = m_staticSkew;
    if (m_rotation.Get())
        copy->m_rotation.Replace(m_rotation.Get()->Duplicate(true));
    return copy;
}
