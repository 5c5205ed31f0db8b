#pragma once
// The 3x3 convolution kernels the bitmap vectoriser may pass an image's grey levels through before it
// thresholds them: a mean of five, a mean of nine, a high-pass and a sharpening kernel.

#include <list>
#include <memory>

class IM_FilterContainer
{
public:
    // Single bits, so that several can share one flag word.
    enum eFilter : unsigned int
    {
        NoFilter = 1,
        Mean5 = 2,
        Mean9 = 4,
        Highpass = 32,
        Sharpening = 128
    };

    IM_FilterContainer(eFilter filter, int width, int height);
    virtual ~IM_FilterContainer();
    IM_FilterContainer(IM_FilterContainer const&) = delete;
    IM_FilterContainer& operator=(IM_FilterContainer const&) = delete;

    // Copies width x height weights, row by row from the top left.
    void Set(float const* values);

    float const* GetValues() const { return m_values; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    eFilter GetFilter() const { return m_filter; }

private:
    float* m_values; // owned
    int m_width;
    int m_height;
    eFilter m_filter;
};

class IM_Filter
{
public:
    IM_Filter();
    virtual ~IM_Filter();
    IM_Filter(IM_Filter const&) = delete;
    IM_Filter& operator=(IM_Filter const&) = delete;

    // The kernel of the filter; null for NoFilter and unknown identifiers.
    IM_FilterContainer* GetFilter(IM_FilterContainer::eFilter filter);

private:
    bool createFilters();

    std::list<IM_FilterContainer*>::iterator m_cursor;
    std::list<IM_FilterContainer*> m_filters; // owned
};
