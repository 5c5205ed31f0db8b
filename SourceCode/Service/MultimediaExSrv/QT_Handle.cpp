#include "QT_Handle.h"

#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "QT_Exception.h"

#include <cstring>
#include <new>
#include <utility>

namespace
{

QT_Handle NewHandle(std::size_t size)
{
    try
    {
        auto* block = new QT_HandleBlock;
        block->bytes.resize(size);
        return block;
    }
    catch (std::bad_alloc const&)
    {
        throw QT_Exception(QT_Exception::kMemoryFull);
    }
}

} // namespace

auto_handle::auto_handle(std::size_t size) : m_handle(NewHandle(size)) {}

auto_handle::auto_handle(void const* bytes, std::size_t size) : m_handle(NewHandle(size))
{
    if (size > 0)
        std::memcpy(m_handle->bytes.data(), bytes, size);
}

auto_handle::~auto_handle()
{
    delete m_handle;
}

QT_Handle auto_handle::release()
{
    QT_Handle const handle = m_handle;
    m_handle = nullptr;
    return handle;
}

QT_Handle auto_handle::reset(QT_Handle handle)
{
    if (handle != m_handle)
        delete m_handle;
    m_handle = handle;
    return m_handle;
}

std::size_t auto_handle::size() const
{
    return m_handle ? m_handle->bytes.size() : 0;
}

QT_HandleLocker::QT_HandleLocker(QT_Handle handle)
{
    Adopt(handle);
}

QT_HandleLocker::QT_HandleLocker(auto_handle& handle)
{
    Adopt(handle.get());
}

QT_HandleLocker::~QT_HandleLocker()
{
    Release();
}

void QT_HandleLocker::Adopt(QT_Handle handle)
{
    Release();
    m_handle = handle;
    if (!m_handle || m_handle->locked)
        return;
    m_handle->locked = true;
    m_lockedHere = true;
}

QT_Handle QT_HandleLocker::Release()
{
    if (m_handle && m_lockedHere)
        m_handle->locked = false;
    m_lockedHere = false;
    QT_Handle const handle = m_handle;
    m_handle = nullptr;
    return handle;
}

void QT_AtomContainer::InsertAtom(std::uint32_t parent, std::uint32_t child, std::vector<unsigned char> data)
{
    m_atoms[parent][child] = std::move(data);
}

void QT_AtomContainer::InsertParent(std::uint32_t parent)
{
    m_atoms[parent];
}

std::vector<unsigned char> const* QT_AtomContainer::Find(std::uint32_t parent, std::uint32_t child) const
{
    auto const outer = m_atoms.find(parent);
    if (outer == m_atoms.end())
        return nullptr;
    auto const inner = outer->second.find(child);
    return inner == outer->second.end() ? nullptr : &inner->second;
}

std::vector<unsigned char>* QT_AtomContainer::Find(std::uint32_t parent, std::uint32_t child)
{
    return const_cast<std::vector<unsigned char>*>(std::as_const(*this).Find(parent, child));
}

bool QT_AtomContainerGetParameter(QT_AtomContainer const& container, std::uint32_t parent,
                                  std::uint32_t child, std::size_t size, void* value)
{
    std::vector<unsigned char> const* data = container.Find(parent, child);
    if (!data || data->size() < size)
        return false;
    if (size > 0)
        std::memcpy(value, data->data(), size);
    return true;
}

bool QT_AtomContainerGetParameter(QT_AtomContainer const& container, std::uint32_t parent,
                                  std::uint32_t child, auto_handle& value)
{
    std::vector<unsigned char> const* data = container.Find(parent, child);
    if (!data)
        return false;
    value.reset(auto_handle(data->data(), data->size()).release());
    return true;
}

void QT_AtomContainerSetParameter(QT_AtomContainer& container, std::uint32_t parent, std::uint32_t child,
                                  std::size_t size, void const* data)
{
    std::vector<unsigned char>* atom = container.Find(parent, child);
    if (!atom)
        throw QT_Exception(QT_Exception::kNilPointer);
    auto const* bytes = static_cast<unsigned char const*>(data);
    atom->assign(bytes, bytes + size);
}

std::vector<unsigned char> QT_AtomContainer::ToBytes() const
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store << static_cast<unsigned int>(m_atoms.size());
        for (auto const& [parent, children] : m_atoms)
        {
            store << static_cast<unsigned int>(parent) << static_cast<unsigned int>(children.size());
            for (auto const& [child, data] : children)
            {
                store << static_cast<unsigned int>(child) << static_cast<unsigned int>(data.size());
                if (!data.empty())
                    store.StoreBuffer(data.data(), static_cast<unsigned int>(data.size()));
            }
        }
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.Size());
}

void QT_AtomContainer::FromBytes(std::vector<unsigned char> const& bytes)
{
    DB_MemFile memory;
    if (!bytes.empty())
        memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
    CPersistentStore store(&memory, false);
    // Read whole before any of it is kept.
    std::map<std::uint32_t, std::map<std::uint32_t, std::vector<unsigned char>>> atoms;
    // A parent is its type and a count; a child its type, a size and the bytes.
    unsigned int const parents = store.ReadCount(8);
    for (unsigned int p = 0; p < parents; ++p)
    {
        unsigned int parent = 0;
        store >> parent;
        if (atoms.count(parent))
            store.ThrowUnexpectedData();
        std::map<std::uint32_t, std::vector<unsigned char>>& children = atoms[parent];
        unsigned int const count = store.ReadCount(8);
        for (unsigned int c = 0; c < count; ++c)
        {
            unsigned int child = 0;
            store >> child;
            if (children.count(child))
                store.ThrowUnexpectedData();
            unsigned int const size = store.ReadCount(1);
            std::vector<unsigned char> data(size);
            if (size > 0)
                store.LoadBuffer(data.data(), size);
            children.emplace(child, std::move(data));
        }
    }
    if (memory.Pos() != memory.Size())
        store.ThrowUnexpectedData();
    m_atoms = std::move(atoms);
}
