#pragma once
// Frames into the host's pixel sinks through libswscale (libavcodec decodes MJPEG first). Frames with a side
// above 8192, or fewer bytes than their format needs, are refused. One converter is used by one thread at a
// time.
#include "IMAQT_FrameSource.h"

class IMA_PixelData;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

class IMAQT_ImageConverter
{
public:
    static constexpr unsigned kMaxSide = 8192;

    IMAQT_ImageConverter() = default;
    IMAQT_ImageConverter(IMAQT_ImageConverter const&) = delete;
    IMAQT_ImageConverter& operator=(IMAQT_ImageConverter const&) = delete;
    ~IMAQT_ImageConverter();

    // Whether the frame holds every byte its format and size need.
    static bool accepts(IMAQT_Frame const& frame);
    // Converts the frame into the sink, sized to the frame; false when nothing was written.
    bool process(IMAQT_Frame const& frame, IMA_PixelData* sink);

private:
    bool convert(unsigned char const* const planes[4], int const strides[4], int sourceFormat, unsigned width,
                 unsigned height, IMA_PixelData* sink);
    AVFrame* decodeJpeg(IMAQT_Frame const& frame);

    SwsContext* m_scaler = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVFrame* m_decoded = nullptr;
    AVPacket* m_packet = nullptr;
};
