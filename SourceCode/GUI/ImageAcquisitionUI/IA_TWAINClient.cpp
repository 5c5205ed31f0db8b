#include "IA_TWAINClient.h"

#include "BM_PixelMap.h"
#include "DB_Exception.h"
#include "ImageAcquisitionUILogging.h"
#include "PR_Preferences.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>

IA_TWAINClient* IA_TWAINClient::s_instance = nullptr;

namespace
{
void trace(char const* what, int code)
{
    qCDebug(lcImageAcquisitionUI).noquote() << QString::fromLatin1(what) << QString::asprintf("%d\n", code);
}

uint16_t sample16(unsigned char const* bytes)
{
    uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool sameNames(TW_IDENTITY const& a, TW_IDENTITY const& b)
{
    auto same = [](unsigned char const* x, unsigned char const* y) { return std::memcmp(x, y, 33) == 0; };
    return same(a.Manufacturer, b.Manufacturer) && same(a.ProductFamily, b.ProductFamily) &&
           same(a.ProductName, b.ProductName);
}

void setPascal(unsigned char* target, char const* text)
{
    size_t const length = std::min<size_t>(std::strlen(text), 32);
    target[0] = static_cast<unsigned char>(length);
    std::memcpy(target + 1, text, length);
}
} // namespace

IA_TWAINClient::IA_TWAINClient()
{
    s_instance = this;
    m_application.Id = 1;
    m_application.Version.MajorNum = 3;
    m_application.Version.MinorNum = 5;
    m_application.Version.Language = TWLG_USA;
    m_application.Version.Country = TWCY_USA;
    setPascal(m_application.Version.Info, "3.5");
    m_application.ProtocolMajor = 1;
    m_application.ProtocolMinor = 9;
    m_application.SupportedGroups = DG_CONTROL | DG_IMAGE;
    setPascal(m_application.Manufacturer, "Zorvane Animation inc.");
    setPascal(m_application.ProductFamily, "Zorvane Studio");
    setPascal(m_application.ProductName, "Zorvane Studio Mac");
    registerCallback(&IA_TWAINClient::TWAIN_callback, this);
}

IA_TWAINClient::~IA_TWAINClient()
{
    closeCurrentState();
    if (s_instance == this)
        s_instance = nullptr;
}

void IA_TWAINClient::Install()
{
    UT_TWAIN::SetMaker([] { return std::make_unique<IA_TWAINClient>(); });
}

TW_UINT16 IA_TWAINClient::entry(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                                TW_MEMREF data)
{
    return DSM_Entry(&m_application, destination, group, dat, msg, data);
}

int IA_TWAINClient::openDSM()
{
    if (m_state != 2)
        return -1;
    int const code = entry(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &m_parent);
    trace("---> MSG_OPENDSM...", code);
    if (code == TWRC_SUCCESS)
        m_state = 3;
    return code;
}

int IA_TWAINClient::registerCallback(TW_CALLBACKPROC callback, void* refCon)
{
    if (m_state <= 2 && openDSM() != TWRC_SUCCESS)
        return -1;
    TW_CALLBACK record{reinterpret_cast<TW_MEMREF>(callback), refCon, 0};
    return entry(nullptr, DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &record);
}

int IA_TWAINClient::selectDS()
{
    if (m_state <= 2)
        if (int const code = openDSM(); code != TWRC_SUCCESS)
            return code;
    TW_IDENTITY chosen{};
    int code = entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen);
    trace("---> MSG_USERSELECT...", code);
    if (code == TWRC_SUCCESS)
        m_source = chosen;
    TW_IDENTITY fallback{};
    code = entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &fallback);
    return code;
}

int IA_TWAINClient::openDS()
{
    if (m_state == 2 && openDSM() != TWRC_SUCCESS)
        return -1;
    if (m_state != 3)
        return -1;
    std::map<TW_UINT32, TW_IDENTITY> sources;
    TW_IDENTITY listed{};
    int code = entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &listed);
    for (int count = 0; code == TWRC_SUCCESS && count < 1000; ++count)
    {
        sources[listed.Id] = listed;
        code = entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &listed);
    }
    TW_IDENTITY fallback{};
    entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &fallback);
    if (m_source.Id == 0)
        m_source = fallback;
    else if (!sources.count(m_source.Id) && !sources.empty())
    {
        // The stored source's Id may change from one listing to the next; its three names do not.
        for (auto const& [id, source] : sources)
            if (sameNames(source, m_source))
            {
                qCDebug(lcImageAcquisitionUI) << "Matching identity found";
                m_source = source;
                break;
            }
    }
    code = entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_source);
    trace("---> MSG_OPENDS...", code);
    if (code == TWRC_FAILURE)
    {
        TW_STATUS status{};
        entry(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
        trace("---> condition code", status.ConditionCode);
        UT_ErrorMessage(UT_String(QCoreApplication::translate(
            "UT_TWAIN", "Can't establish connection. Your TWAIN device might not be "
                        "ready.\n[E1229]")));
    }
    if (code == TWRC_SUCCESS)
        m_state = 4;
    return code;
}

int IA_TWAINClient::enableDS(UT_TWAINListener* listener)
{
    if (m_state <= 3 && openDS() != TWRC_SUCCESS)
        return -1;
    if (m_state != 4)
        return -1;
    m_listener = listener;
    TW_USERINTERFACE ui{1, 1, m_parent};
    int const code = entry(&m_source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    trace("---> MSG_ENABLEDS...", code);
    if (code == TWRC_SUCCESS)
    {
        m_state = 5;
        if (m_listener)
            m_listener->Start();
        // The source's interface is a modal dialog; its transfers and its close request arrive as events.
        QEventLoop loop;
        while (m_state > 4)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    m_listener = nullptr;
    return code;
}

bool IA_TWAINClient::deviceOffline()
{
    TW_STATUS status{};
    entry(&m_source, DG_CONTROL, DAT_STATUS, MSG_GET, &status);
    if (status.ConditionCode != TWCC_CHECKDEVICEONLINE)
        return false;
    qCWarning(lcImageAcquisitionUI) << "The device went offline";
    return true;
}

int IA_TWAINClient::disableDS()
{
    if (m_state != 5 || deviceOffline())
        return -1;
    TW_USERINTERFACE ui{1, 1, m_parent};
    int const code = entry(&m_source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    trace("---> MSG_DISABLEDS...", code);
    if (code == TWRC_SUCCESS)
        m_state = 4;
    return code;
}

int IA_TWAINClient::closeDS()
{
    if (m_state != 4 || deviceOffline())
        return -1;
    int const code = entry(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_source);
    trace("---> MSG_CLOSEDS...", code);
    if (code == TWRC_SUCCESS)
        m_state = 3;
    return code;
}

int IA_TWAINClient::closeDSM()
{
    if (m_state != 3 || deviceOffline())
        return -1;
    int const code = entry(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &m_parent);
    trace("---> MSG_CLOSEDSM...", code);
    if (code == TWRC_SUCCESS)
        m_state = 2;
    return code;
}

void IA_TWAINClient::closeCurrentState()
{
    if (m_state == 5)
        disableDS();
    if (m_state == 4)
        closeDS();
    if (m_state == 3)
        closeDSM();
}

TW_UINT16 IA_TWAINClient::TWAIN_callback(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32, TW_UINT16, TW_UINT16 msg,
                                         TW_MEMREF)
{
    IA_TWAINClient* client = s_instance;
    if (!client || client->m_state < 5)
        return TWRC_SUCCESS;
    if (msg == MSG_XFERREADY)
    {
        qCDebug(lcImageAcquisitionUI).noquote() << "---> MSG_XFERREADY received\n";
        QTimer::singleShot(0, client, &IA_TWAINClient::xferReady);
    }
    else if (msg == MSG_CLOSEDSREQ)
    {
        qCDebug(lcImageAcquisitionUI).noquote() << "---> MSG_CLOSEDSREQ received\n";
        QTimer::singleShot(0, client, &IA_TWAINClient::closeRequest);
    }
    return TWRC_SUCCESS;
}

void IA_TWAINClient::closeRequest()
{
    disableDS();
    if (m_listener)
    {
        m_listener->End();
        m_listener = nullptr;
    }
}

BM_UncompressedBitmap* IA_TWAINClient::MakeBitmap(TW_IMAGEINFO const& info, bool wantsGray)
{
    if (info.ImageWidth <= 0 || info.ImageLength <= 0)
        return nullptr;
    auto const width = static_cast<unsigned>(info.ImageWidth),
               height = static_cast<unsigned>(info.ImageLength);
    auto const noMemory = []
    {
        UT_ErrorMessage(UT_String(QCoreApplication::translate(
            "UT_TWAIN", "Not enough memory. Try to reduce image size or dpi.\n[E1228]")));
    };
    // The fields are 32-bit: the size is worked out in 64 bits.
    if (static_cast<unsigned long long>(width) * height * 4 > PR_Preferences::GetMaximumSingleBitmapSize())
    {
        noMemory();
        return nullptr;
    }
    try
    {
        if (wantsGray)
            return new BM_PixelMap<BM_PixelGray8>(width, height);
        if (info.SamplesPerPixel == 1 && info.BitsPerPixel == 1)
            return new BM_PixelMap<BM_Pixel1>(width, height);
        if (info.SamplesPerPixel == 1 && (info.BitsPerPixel == 8 || info.BitsPerPixel == 16))
            return new BM_PixelMap<BM_PixelGray8>(width, height);
        if (info.SamplesPerPixel == 3 && ((info.BitsPerPixel == 24 && info.BitsPerSample[0] == 8) ||
                                          (info.BitsPerPixel == 48 && info.BitsPerSample[0] == 16)))
            return new BM_PixelMap<BM_PixelRgb24>(width, height);
    }
    catch (DB_Exception const&)
    {
        noMemory();
        return nullptr;
    }
    catch (std::bad_alloc const&)
    {
        noMemory();
        return nullptr;
    }
    qCDebug(lcImageAcquisitionUI).noquote() << "---> unhandled image format\n";
    return nullptr;
}

void IA_TWAINClient::CopyImageData(TW_IMAGEINFO const& info, TW_IMAGEMEMXFER const& transfer,
                                   BM_UncompressedBitmap* bitmap, unsigned char const* buffer)
{
    if (!bitmap || !buffer)
        return;
    unsigned const width = bitmap->GetWidth(), height = bitmap->GetHeight();
    bool const intoGray = bitmap->GetPixelFormat() == eBM_FormatGray8;
    int const bits = info.BitsPerPixel;
    bool const rgb = info.SamplesPerPixel == 3;
    // Whole pixels of the source row: never more than the row holds, never more than the bitmap is wide.
    unsigned long long const rowBits = static_cast<unsigned long long>(transfer.BytesPerRow) * 8;
    unsigned const pixels = bits > 0 ? static_cast<unsigned>(std::min<unsigned long long>(
                                           width, rowBits / static_cast<unsigned>(bits)))
                                     : 0;
    for (unsigned long long row = 0; row < transfer.Rows; ++row)
    {
        unsigned long long const y = static_cast<unsigned long long>(transfer.YOffset) + row;
        if (y >= height)
            break;
        unsigned char* target = bitmap->GetRowAddress(static_cast<unsigned>(y));
        if (!target)
            continue;
        unsigned char const* source = buffer + row * transfer.BytesPerRow;
        if (intoGray)
        {
            for (unsigned x = 0; x < pixels; ++x)
            {
                if (!rgb && bits == 1)
                    target[x] = (source[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
                else if (!rgb && bits == 8)
                    target[x] = source[x];
                else if (!rgb && bits == 16)
                    target[x] = source[x * 2 + 1];
                else if (rgb && bits == 24)
                    target[x] = std::max({source[x * 3], source[x * 3 + 1], source[x * 3 + 2]});
                else if (rgb && bits == 48)
                    target[x] = static_cast<unsigned char>(
                        std::max({sample16(source + x * 6), sample16(source + x * 6 + 2),
                                  sample16(source + x * 6 + 4)}) >>
                        8);
            }
        }
        else if (rgb && bits == 48)
        {
            // Only an RGB bitmap has room for three bytes a pixel.
            if (bitmap->GetPixelFormat() != eBM_FormatRgb24)
                continue;
            for (unsigned x = 0; x < pixels; ++x)
                for (int channel = 0; channel < 3; ++channel)
                    target[x * 3 + channel] = source[x * 6 + channel * 2 + 1];
        }
        else
        {
            unsigned long long const bytes = std::min<unsigned long long>(
                transfer.BytesPerRow, BM_UncompressedBitmap::StrideFor(width, bitmap->GetDepth()));
            std::memcpy(target, source, static_cast<size_t>(bytes));
        }
    }
}

void IA_TWAINClient::xferReady()
{
    if (m_state > 5)
        return;
    m_state = 6;
    bool leftEarly = false;
    while (m_state == 6)
    {
        TW_SETUPMEMXFER setup{};
        if (entry(&m_source, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS)
        {
            leftEarly = true;
            break;
        }
        TW_IMAGEINFO info{};
        if (entry(&m_source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS)
        {
            leftEarly = true;
            break;
        }
        qCDebug(lcImageAcquisitionUI).noquote()
            << "        imageInfo:\n"
            << QString::asprintf("        XResolution: %d\n        YResolution: %d\n"
                                 "        ImageWidth: %d\n        ImageLength: %d\n"
                                 "        SamplesPerPixel: %d\n        BitsPerPixel: %d\n"
                                 "        Planar: %d\n        PixelType: %d\n        Compression: %d\n",
                                 info.XResolution.Whole, info.YResolution.Whole, info.ImageWidth,
                                 info.ImageLength, info.SamplesPerPixel, info.BitsPerPixel, info.Planar,
                                 info.PixelType, info.Compression);
        std::unique_ptr<BM_UncompressedBitmap> bitmap(
            MakeBitmap(info, m_listener && m_listener->Wants8bitGrayScale()));
        TW_UINT16 code = TWRC_FAILURE;
        if (bitmap)
        {
            m_state = 7;
            std::vector<unsigned char> buffer(std::max<TW_UINT32>(setup.Preferred, 1));
            do
            {
                TW_IMAGEMEMXFER transfer{};
                transfer.Compression = 0xFFFF;
                transfer.BytesPerRow = transfer.Columns = transfer.Rows = transfer.XOffset =
                    transfer.YOffset = transfer.BytesWritten = TWON_DONTCARE32;
                transfer.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER,
                                            static_cast<TW_UINT32>(buffer.size()), buffer.data()};
                code = entry(&m_source, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &transfer);
                if (code == TWRC_SUCCESS || code == TWRC_XFERDONE)
                {
                    // Never more rows than the buffer holds, whatever the source says it wrote.
                    if (transfer.BytesPerRow > 0)
                        transfer.Rows = std::min<TW_UINT32>(
                            transfer.Rows, static_cast<TW_UINT32>(buffer.size() / transfer.BytesPerRow));
                    else
                        transfer.Rows = 0;
                    CopyImageData(info, transfer, bitmap.get(), buffer.data());
                }
            } while (code == TWRC_SUCCESS);
            m_state = 6;
        }
        bool const failed = code != TWRC_XFERDONE || !bitmap;
        TW_PENDINGXFERS pending{};
        TW_UINT16 const ended = entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        if (failed)
        {
            entry(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
            m_state = 5;
        }
        else if (ended == TWRC_SUCCESS)
        {
            // The bitmap cache may write the finished image out.
            bitmap->SetPersistent(false);
            qCDebug(lcImageAcquisitionUI).noquote() << "---> Send image to ZVS...";
            if (m_listener)
                m_listener->AddImage(bitmap.release());
            qCDebug(lcImageAcquisitionUI).noquote() << "done\n";
            if (pending.Count == 0)
            {
                qCDebug(lcImageAcquisitionUI).noquote() << "---> no more transfer\n";
                m_state = 5;
            }
        }
    }
    qCDebug(lcImageAcquisitionUI).noquote() << "---> End of xfer\n";
    if (leftEarly)
    {
        m_state = 5;
        disableDS();
    }
}
