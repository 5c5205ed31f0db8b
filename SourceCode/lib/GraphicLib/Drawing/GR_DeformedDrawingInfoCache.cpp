#include "GR_DeformedDrawingInfoCache.h"

#include "GR_DrawingObj.h"

GR_DeformedDrawingInfoCache::Data::~Data() = default;

GR_DeformedDrawingInfoCache::GR_DeformedDrawingInfoCache() = default;

GR_DeformedDrawingInfoCache::GR_DeformedDrawingInfoCache(GR_DeformedDrawingInfoCache const&) {}

GR_DeformedDrawingInfoCache& GR_DeformedDrawingInfoCache::operator=(GR_DeformedDrawingInfoCache const& other)
{
    if (this != &other)
        clear();
    return *this;
}

GR_DeformedDrawingInfoCache::~GR_DeformedDrawingInfoCache() = default;

GR_DeformedDrawingInfoCache::Data*
GR_DeformedDrawingInfoCache::data(GR_DrawingObj const* drawing, GR_Deform::Settings const& settings,
                                  GR_Deform::ReferenceFrameRestingNetwork const& network)
{
    if (m_data && drawing && drawing == m_drawing && drawing->GetModificationStamp() == m_stamp &&
        settings == m_settings && network == m_network)
        return m_data.get();
    clear();
    return nullptr;
}

void GR_DeformedDrawingInfoCache::setData(Data* data, GR_Deform::Settings const& settings,
                                          GR_Deform::ReferenceFrameRestingNetwork const& network,
                                          GR_DrawingObj const* drawing)
{
    if (data != m_data.get())
        m_data.reset(data);
    m_settings = settings;
    m_network = network;
    m_drawing = drawing;
    m_stamp = drawing ? drawing->GetModificationStamp() : 0;
}

void GR_DeformedDrawingInfoCache::clear()
{
    m_data.reset();
    m_network = GR_Deform::ReferenceFrameRestingNetwork();
    m_drawing = nullptr;
    m_stamp = 0;
}
