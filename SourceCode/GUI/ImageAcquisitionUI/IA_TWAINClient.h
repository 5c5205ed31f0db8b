#pragma once
// The scanning client of the exposure sheet: a TWAIN application over our data source manager. It walks the
// TWAIN states (2 manager loaded ... 7 transferring), receives the source's notifications through its
// callback and copies each image, strip by strip, into a bitmap for the listener. GUI thread only; one at a
// time.
#include "IA_TWAINTypes.h"
#include "UT_TWAIN.h"

#include <QObject>

class BM_UncompressedBitmap;

class IA_TWAINClient : public QObject, public UT_TWAIN
{
    Q_OBJECT

public:
    IA_TWAINClient();
    ~IA_TWAINClient() override;
    static IA_TWAINClient* instance() { return s_instance; }
    // Makes the exposure sheet's scan commands use this client.
    static void Install();

    int openDSM();
    int registerCallback(TW_CALLBACKPROC callback, void* refCon);
    int selectDS() override;
    int openDS() override;
    int enableDS(UT_TWAINListener* listener) override;
    int disableDS();
    int closeDS();
    int closeDSM();
    void closeCurrentState() override;
    int state() const { return m_state; }
    TW_IDENTITY const& source() const { return m_source; }
    void setSource(TW_IDENTITY const& source) { m_source = source; }

    static TW_UINT16 TWAIN_callback(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                    TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    // Rows YOffset to YOffset + Rows - 1 of the bitmap receive the buffer's rows, converted to the bitmap's
    // format; rows and bytes past the bitmap are left out.
    static void CopyImageData(TW_IMAGEINFO const& info, TW_IMAGEMEMXFER const& transfer,
                              BM_UncompressedBitmap* bitmap, unsigned char const* buffer);
    // The bitmap an image of that description goes into, or null (with the message shown when memory is
    // short).
    static BM_UncompressedBitmap* MakeBitmap(TW_IMAGEINFO const& info, bool wantsGray);

private slots:
    void xferReady();
    void closeRequest();

private:
    TW_UINT16 entry(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    bool deviceOffline();

    static IA_TWAINClient* s_instance;
    int m_state = 2;
    void* m_parent = nullptr;
    TW_IDENTITY m_application{};
    TW_IDENTITY m_source{};
    UT_TWAINListener* m_listener = nullptr;
};
