#include "DD_DragObjectDescriptor.h"

#include "CPersistentStore.h"
#include "CPersistentType.h"

#include <memory>

namespace
{
DD_DragObjectType const s_rootType("DD_DragObjectDescriptor", 0);
DD_DragObjectType const s_listType("DD_DragObjectDescriptorList", 0);
} // namespace

template <> unsigned short const CPersistentType<DD_DragObjectDescriptor>::s_id = 67;
template <> unsigned short const CPersistentType<DD_DragObjectDescriptorList>::s_id = 68;
static CPersistentType<DD_DragObjectDescriptor> s_descriptorType("DragObjectDescriptor");
static CPersistentType<DD_DragObjectDescriptorList> s_descriptorListType("DragObjectDescriptorList");

DD_DragObjectType const* const DD_DragObjectDescriptor::s_pObjectType = &s_rootType;
DD_DragObjectType const* const DD_DragObjectDescriptorList::s_pObjectType = &s_listType;

DD_DragObjectType::~DD_DragObjectType() = default;

DD_DragObjectDescriptor::~DD_DragObjectDescriptor() = default;

void DD_DragObjectDescriptor::Load(CPersistentStore&) {}

void DD_DragObjectDescriptor::Store(CPersistentStore&) const {}

std::string DD_DragObjectDescriptor::GetClassName() const
{
    return s_pObjectType->GetClassName();
}

int DD_DragObjectDescriptor::GetClassVersion() const
{
    return s_pObjectType->GetClassVersion();
}

bool DD_DragObjectDescriptor::IsCompatibleWith(DD_DragObjectType const& type) const
{
    return IsCompatibleWithName(type.GetClassName());
}

bool DD_DragObjectDescriptor::IsCompatibleWith(DD_DragObjectDescriptor const& descriptor) const
{
    return IsCompatibleWithName(descriptor.GetClassName());
}

bool DD_DragObjectDescriptor::IsKindOf(DD_DragObjectType const& type) const
{
    return type.GetClassName() == GetClassName();
}

bool DD_DragObjectDescriptor::IsKindOf(DD_DragObjectDescriptor const& descriptor) const
{
    return descriptor.GetClassName() == GetClassName();
}

UT_String DD_DragObjectDescriptor::GetName() const
{
    return UT_String("Toto");
}

bool DD_DragObjectDescriptor::IsCompatibleWithName(std::string const& name) const
{
    return name == s_pObjectType->GetClassName();
}

DD_DragObjectDescriptorList::~DD_DragObjectDescriptorList()
{
    for (Entry const& entry : m_entries)
        if (entry.owned)
            delete entry.descriptor;
    m_entries.clear();
}

void DD_DragObjectDescriptorList::Load(CPersistentStore& store)
{
    // Every entry is at least its two-byte type id.
    unsigned int const count = store.ReadCount(2);
    std::vector<std::unique_ptr<DD_DragObjectDescriptor>> read;
    read.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* descriptor = dynamic_cast<DD_DragObjectDescriptor*>(object.get());
        if (descriptor)
            object.release();
        // An object of another class leaves an empty entry, so that later entries keep their positions.
        read.emplace_back(descriptor);
    }
    for (auto& descriptor : read)
        m_entries.push_back({descriptor.release(), true});
}

void DD_DragObjectDescriptorList::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_entries.size());
    // The format has no form for an empty entry: a bare root descriptor stands in for it, which keeps the
    // positions of the entries after it and reads back as a descriptor of no kind.
    DD_DragObjectDescriptor const placeholder;
    for (Entry const& entry : m_entries)
        store.StoreObject(entry.descriptor ? entry.descriptor : &placeholder);
}

void DD_DragObjectDescriptorList::AddObjectDescriptor(DD_DragObjectDescriptor* descriptor, bool owned)
{
    m_entries.push_back({descriptor, owned});
}

int DD_DragObjectDescriptorList::CountObjectDescriptor() const
{
    return static_cast<int>(m_entries.size());
}

DD_DragObjectDescriptor* DD_DragObjectDescriptorList::GetObjectDescriptor(unsigned int index) const
{
    return index < m_entries.size() ? m_entries[index].descriptor : nullptr;
}

DD_DragObjectDescriptor* DD_DragObjectDescriptorList::ChangeOwnership(unsigned int index, bool owned)
{
    if (index >= m_entries.size())
        return nullptr;
    m_entries[index].owned = owned;
    return m_entries[index].descriptor;
}
