#pragma once
// What the deformed-drawing renderers keep per drawing between frames (bindings of the drawing's points to
// the skeleton at rest, built geometry), valid as long as the drawing, the engine settings and the resting
// skeleton are those it was built for. Each exposed drawing owns one cache.

#include "GR_Deform.h"

#include <cstdint>
#include <memory>

class GR_DrawingObj;

class GR_DeformedDrawingInfoCache
{
public:
    // The renderers derive their cached data from this.
    class Data
    {
    public:
        virtual ~Data();
    };

    GR_DeformedDrawingInfoCache();
    // Cached data belongs to one cache: a copy starts empty, and assignment empties the target.
    GR_DeformedDrawingInfoCache(GR_DeformedDrawingInfoCache const&);
    GR_DeformedDrawingInfoCache& operator=(GR_DeformedDrawingInfoCache const&);
    ~GR_DeformedDrawingInfoCache();

    // The stored data when it was stored for this drawing as it is now (the same drawing with the same
    // modification stamp), equal settings and an equal resting network; otherwise the stored data is deleted
    // and the answer is null.
    Data* data(GR_DrawingObj const* drawing, GR_Deform::Settings const& settings,
               GR_Deform::ReferenceFrameRestingNetwork const& network);
    // Takes ownership of data (deleting a different previous one) and records what it was built for.
    void setData(Data* data, GR_Deform::Settings const& settings,
                 GR_Deform::ReferenceFrameRestingNetwork const& network, GR_DrawingObj const* drawing);
    void clear();
    bool empty() const { return !m_data; }

private:
    std::unique_ptr<Data> m_data;
    GR_Deform::Settings m_settings;
    GR_Deform::ReferenceFrameRestingNetwork m_network;
    GR_DrawingObj const* m_drawing = nullptr;
    // Stamps are unique over the whole run, so a drawing at the address of a deleted one never matches.
    std::uint64_t m_stamp = 0;
};
