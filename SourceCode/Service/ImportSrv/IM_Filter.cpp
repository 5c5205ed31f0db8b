#include "IM_Filter.h"

#include <algorithm>
#include <new>

IM_FilterContainer::IM_FilterContainer(eFilter filter, int width, int height)
    : m_values(nullptr), m_width(0), m_height(0), m_filter(NoFilter)
{
    if (width <= 0 || height <= 0)
        return;
    m_values = new (std::nothrow) float[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)];
    if (!m_values)
        return;
    m_width = width;
    m_height = height;
    m_filter = filter;
}

IM_FilterContainer::~IM_FilterContainer()
{
    delete[] m_values;
}

void IM_FilterContainer::Set(float const* values)
{
    if (m_values && values)
        std::copy(values, values + m_width * m_height, m_values);
}

IM_Filter::IM_Filter()
{
    createFilters();
    m_cursor = m_filters.end();
}

IM_Filter::~IM_Filter()
{
    for (IM_FilterContainer* filter : m_filters)
        delete filter;
    m_filters.clear();
}

bool IM_Filter::createFilters()
{
    float const ninth = 1.0f / 9.0f;
    float const mean9[9] = {ninth, ninth, ninth, ninth, ninth, ninth, ninth, ninth, ninth};
    float const mean5[9] = {0.0f, 0.2f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f, 0.2f, 0.0f};
    float const highpass[9] = {0.0f, -1.0f, 0.0f, -1.0f, 5.0f, -1.0f, 0.0f, -1.0f, 0.0f};
    float const side = -8.0f / 9.0f;
    float const sharpening[9] = {ninth, side, ninth, side, 37.0f / 9.0f, side, ninth, side, ninth};
    struct Kernel
    {
        IM_FilterContainer::eFilter id;
        float const* values;
    };
    Kernel const kernels[] = {{IM_FilterContainer::Mean9, mean9},
                              {IM_FilterContainer::Mean5, mean5},
                              {IM_FilterContainer::Highpass, highpass},
                              {IM_FilterContainer::Sharpening, sharpening}};
    for (Kernel const& kernel : kernels)
    {
        auto* filter = new IM_FilterContainer(kernel.id, 3, 3);
        filter->Set(kernel.values);
        m_filters.push_back(filter);
    }
    return true;
}

IM_FilterContainer* IM_Filter::GetFilter(IM_FilterContainer::eFilter filter)
{
    if (filter == IM_FilterContainer::NoFilter)
        return nullptr;
    for (m_cursor = m_filters.begin(); m_cursor != m_filters.end(); ++m_cursor)
        if ((*m_cursor)->GetFilter() == filter && (*m_cursor)->GetValues())
            return *m_cursor;
    return nullptr;
}
