#include "EX_MovieSettings.h"

#include <algorithm>

namespace
{
constexpr OSType kVideo = MMX_FourCC("vide");
constexpr OSType kSound = MMX_FourCC("soun");

std::vector<unsigned char> const* Atom(QT_AtomContainer const& settings, OSType parent, OSType child,
                                       std::size_t size)
{
    std::vector<unsigned char> const* data = settings.Find(parent, child);
    return data && data->size() >= size ? data : nullptr;
}

std::vector<unsigned char>* Atom(QT_AtomContainer& settings, OSType parent, OSType child, std::size_t size)
{
    std::vector<unsigned char>* data = settings.Find(parent, child);
    return data && data->size() >= size ? data : nullptr;
}

int Clamp(long long value, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(value, low, high));
}
} // namespace

EX_MovieSettings EX_MovieSettings::Read(QT_AtomContainer const& settings)
{
    EX_MovieSettings s;
    if (auto const* spatial = Atom(settings, kVideo, MMX_FourCC("sptl"), 14))
    {
        s.hasSpatial = true;
        s.codecType = MMX_ReadBig32(spatial->data());
        s.depth = MMX_ReadBig16(spatial->data() + 8);
        s.quality = MMX_ReadBig32(spatial->data() + 10);
    }
    if (auto const* temporal = Atom(settings, kVideo, MMX_FourCC("tprl"), 12))
    {
        s.hasTemporal = true;
        s.frameRate = Clamp(MMX_ReadBig32(temporal->data() + 4) >> 16, 1, 120);
        s.keyFrameRate = Clamp(MMX_ReadBig32(temporal->data() + 8), 0, 100000);
    }
    auto const* width = Atom(settings, kVideo, MMX_FourCC("wdth"), 4);
    auto const* height = Atom(settings, kVideo, MMX_FourCC("hegt"), 4);
    if (width && height)
    {
        s.hasSize = true;
        s.width = Clamp(MMX_ReadBig32(width->data()) >> 16, 0, 16384);
        s.height = Clamp(MMX_ReadBig32(height->data()) >> 16, 0, 16384);
    }
    if (auto const* rate = Atom(settings, kSound, MMX_FourCC("ssrt"), 4))
    {
        s.hasSound = true;
        s.soundRate = Clamp(MMX_ReadBig32(rate->data()) >> 16, 8000, 192000);
    }
    if (auto const* channels = Atom(settings, kSound, MMX_FourCC("sscc"), 2))
    {
        s.hasSound = true;
        s.soundChannels = Clamp(MMX_ReadBig16(channels->data()), 1, 2);
    }
    if (auto const* enabled = Atom(settings, 0, MMX_FourCC("enso"), 1))
    {
        s.hasSound = true;
        s.soundOn = (*enabled)[0] != 0;
    }
    return s;
}

void EX_MovieSettings::Write(QT_AtomContainer& settings) const
{
    if (auto* spatial = Atom(settings, kVideo, MMX_FourCC("sptl"), 14))
    {
        MMX_WriteBig32(spatial->data(), codecType);
        MMX_WriteBig16(spatial->data() + 8,
                       static_cast<std::uint16_t>(depth == 0 || depth == 32 ? depth : 24));
        MMX_WriteBig32(spatial->data() + 10, std::min<std::uint32_t>(quality, 0x400));
    }
    if (auto* temporal = Atom(settings, kVideo, MMX_FourCC("tprl"), 12))
    {
        MMX_WriteBig32(temporal->data() + 4, static_cast<std::uint32_t>(Clamp(frameRate, 1, 120)) << 16);
        MMX_WriteBig32(temporal->data() + 8, static_cast<std::uint32_t>(Clamp(keyFrameRate, 0, 100000)));
    }
    if (auto* w = Atom(settings, kVideo, MMX_FourCC("wdth"), 4))
        MMX_WriteBig32(w->data(), static_cast<std::uint32_t>(Clamp(width, 0, 16384)) << 16);
    if (auto* h = Atom(settings, kVideo, MMX_FourCC("hegt"), 4))
        MMX_WriteBig32(h->data(), static_cast<std::uint32_t>(Clamp(height, 0, 16384)) << 16);
    if (auto* rate = Atom(settings, kSound, MMX_FourCC("ssrt"), 4))
        MMX_WriteBig32(rate->data(), static_cast<std::uint32_t>(Clamp(soundRate, 8000, 192000)) << 16);
    if (auto* channels = Atom(settings, kSound, MMX_FourCC("sscc"), 2))
        MMX_WriteBig16(channels->data(), static_cast<std::uint16_t>(Clamp(soundChannels, 1, 2)));
    if (auto* enabled = Atom(settings, 0, MMX_FourCC("enso"), 1))
        (*enabled)[0] = soundOn ? 1 : 0;
}

std::vector<EX_MovieSettings::Codec> EX_MovieSettings::CodecsFor(OSType subtype)
{
    Codec const animation{MMX_FourCC("rle "), "Animation"};
    Codec const h264{MMX_FourCC("avc1"), "H.264"};
    Codec const mpeg4{MMX_FourCC("mp4v"), "MPEG-4 Video"};
    Codec const cinepak{MMX_FourCC("cvid"), "Cinepak"};
    Codec const jpeg{MMX_FourCC("jpeg"), "Photo - JPEG"};
    Codec const png{MMX_FourCC("png "), "PNG"};
    switch (subtype)
    {
    case MMX_FourCC("dvc!"):
        return {{MMX_FourCC("dvc "), "DV"}};
    case MMX_FourCC("grex"):
        return {png};
    case MMX_FourCC("VfW "):
        return {cinepak, jpeg, mpeg4, h264};
    case MMX_FourCC("M4V "):
        return {h264, mpeg4};
    default:
        return {animation, h264, mpeg4, cinepak, jpeg, png};
    }
}
