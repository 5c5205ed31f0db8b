#include "BM_StoredBitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

BM_StoredBitmap::BM_StoredBitmap(char const* format, unsigned long type) : m_type(type)
{
    std::string const text = format ? format : "";
    std::size_t const dot = text.rfind('.');
    m_extension = dot == std::string::npos ? text : text.substr(dot + 1);
}

BM_StoredBitmap::BM_StoredBitmap(BM_StoredBitmap&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_extension(std::move(other.m_extension)),
      m_type(other.m_type)
{
}

BM_StoredBitmap& BM_StoredBitmap::operator=(BM_StoredBitmap&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_extension = std::move(other.m_extension);
        m_type = other.m_type;
    }
    return *this;
}

BM_StoredBitmap::~BM_StoredBitmap()
{
    Destroy();
}

bool BM_StoredBitmap::Allocate(unsigned long n)
{
    Destroy();
    if (n == 0)
        return true;
    // No object can be larger than the largest pointer difference; such a size is refused before asking.
    if (n > static_cast<unsigned long>(std::numeric_limits<std::ptrdiff_t>::max()))
        return false;
    m_buffer = new (std::nothrow) unsigned char[n]();
    if (!m_buffer)
        return false;
    m_size = n;
    m_capacity = n;
    return true;
}

void BM_StoredBitmap::Truncate(unsigned long n)
{
    m_size = std::min(n, m_capacity);
}

unsigned long BM_StoredBitmap::CopyBuffer(void const* source, unsigned long n)
{
    unsigned long const count = std::min(n, m_capacity);
    if (count > 0 && source)
        std::memcpy(m_buffer, source, count);
    return source ? count : 0;
}

void BM_StoredBitmap::SetBuffer(char* data, unsigned int size)
{
    Destroy();
    m_buffer = reinterpret_cast<unsigned char*>(data);
    m_size = data ? size : 0;
    m_capacity = m_size;
}

void BM_StoredBitmap::Destroy()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_size = 0;
    m_capacity = 0;
}
