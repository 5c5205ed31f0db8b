#include "QT_Handle.h"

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
