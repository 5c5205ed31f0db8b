#include "PsdTestDocuments.h"

namespace psd_test_documents
{

void U8(Bytes& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>(value));
}
void U16(Bytes& out, unsigned value)
{
    U8(out, value >> 8);
    U8(out, value);
}
void U32(Bytes& out, std::uint32_t value)
{
    U16(out, value >> 16);
    U16(out, value & 0xFFFF);
}
void Append(Bytes& out, Bytes const& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

Bytes Raw(Bytes const& samples)
{
    Bytes out;
    U16(out, 0);
    Append(out, samples);
    return out;
}

// A document: header, empty colour data and resources, the layers (when any) and a raw merged image.
Bytes Document(unsigned width, unsigned height, unsigned channels, unsigned mode, unsigned depth,
               std::vector<TestLayer> const& layers, Bytes const& merged, std::uint32_t colourData)
{
    Bytes out = {'8', 'B', 'P', 'S'};
    U16(out, 1);
    for (int i = 0; i < 6; ++i)
        U8(out, 0);
    U16(out, channels);
    U32(out, height);
    U32(out, width);
    U16(out, depth);
    U16(out, mode);
    U32(out, colourData);
    out.insert(out.end(), colourData == 768 ? 3072 : colourData, 0);
    U32(out, 0);
    Bytes info;
    if (!layers.empty())
    {
        U16(info, static_cast<unsigned>(layers.size()));
        for (TestLayer const& layer : layers)
        {
            U32(info, static_cast<std::uint32_t>(layer.top));
            U32(info, static_cast<std::uint32_t>(layer.left));
            U32(info, static_cast<std::uint32_t>(layer.bottom));
            U32(info, static_cast<std::uint32_t>(layer.right));
            U16(info, static_cast<unsigned>(layer.channels.size()));
            for (TestChannel const& channel : layer.channels)
            {
                U16(info, static_cast<unsigned>(channel.id) & 0xFFFF);
                U32(info, static_cast<std::uint32_t>(channel.data.size()));
            }
            Append(info, {'8', 'B', 'I', 'M', 'n', 'o', 'r', 'm'});
            U8(info, layer.opacity);
            U8(info, 0);
            U8(info, layer.flags);
            U8(info, 0);
            Bytes extra;
            U32(extra, 0);
            U32(extra, 0);
            U8(extra, static_cast<unsigned>(layer.name.size()));
            extra.insert(extra.end(), layer.name.begin(), layer.name.end());
            for (std::size_t pad = (4 - (1 + layer.name.size()) % 4) % 4; pad > 0; --pad)
                U8(extra, 0);
            U32(info, static_cast<std::uint32_t>(extra.size()));
            Append(info, extra);
        }
        for (TestLayer const& layer : layers)
            for (TestChannel const& channel : layer.channels)
                Append(info, channel.data);
    }
    Bytes section;
    if (!layers.empty())
    {
        U32(section, static_cast<std::uint32_t>(info.size()));
        Append(section, info);
        U32(section, 0); // global layer mask
    }
    U32(out, static_cast<std::uint32_t>(section.size()));
    Append(out, section);
    Append(out, Raw(merged));
    return out;
}

TestLayer Solid(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right,
                unsigned char red, unsigned char green, unsigned char blue)
{
    std::size_t const samples =
        static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(right - left);
    return TestLayer{
        top,
        left,
        bottom,
        right,
        {{0, Raw(Bytes(samples, red))}, {1, Raw(Bytes(samples, green))}, {2, Raw(Bytes(samples, blue))}}};
}

} // namespace psd_test_documents
