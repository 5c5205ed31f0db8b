#pragma once
// Our TWAIN data source manager over SANE, behind DSM_Entry: the sources are SANE's devices (vendor, type and
// model as the three names), choosing one and each source's interface are modal dialogs, a scan raises
// MSG_XFERREADY through the registered callback, the image information comes from SANE's parameters and every
// memory transfer fills the caller's buffer with whole lines read from the device. Closing the interface
// raises MSG_CLOSEDSREQ. GUI thread only.
#include "IA_TWAINTypes.h"

#include <sane/sane.h>

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

class QComboBox;
class QSpinBox;

// The interface a source shows while it is enabled: resolution, mode and depth, Scan and Close.
class IA_TWAINSourceDialog : public QDialog
{
    Q_OBJECT

public:
    IA_TWAINSourceDialog(QString const& title, std::vector<std::string> const& modes,
                         std::vector<int> const& depths, int resolution, QWidget* parent = nullptr);
    int resolution() const;
    std::string mode() const;
    int depth() const;

signals:
    void scanRequested();

private:
    QSpinBox* m_resolution;
    QComboBox* m_mode;
    QComboBox* m_depth;
};

class IA_TWAINSourceManager
{
public:
    static IA_TWAINSourceManager& instance();
    TW_UINT16 entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data);
    // The enabled source's interface, for whoever drives it (tests); null when none is shown.
    IA_TWAINSourceDialog* sourceDialog() const { return m_dialog.data(); }
    // Starts a scan on the enabled source as its Scan button does; false when the device refused.
    bool scan();

    static void SetPascal(unsigned char* target, std::string const& text);
    static std::string FromPascal(unsigned char const* source);

private:
    struct Source
    {
        TW_IDENTITY identity;
        std::string saneName;
    };

    TW_UINT16 fail(TW_UINT16 condition);
    TW_UINT16 identity(TW_UINT16 msg, TW_IDENTITY* identity);
    TW_UINT16 userSelect(TW_IDENTITY* identity);
    TW_UINT16 openSource(TW_IDENTITY* identity);
    void closeSource();
    TW_UINT16 enable(TW_USERINTERFACE* ui);
    void disable();
    TW_UINT16 imageInfo(TW_IMAGEINFO* info);
    TW_UINT16 memoryTransfer(TW_IMAGEMEMXFER* transfer);
    TW_UINT16 pendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending);
    void raise(TW_UINT16 msg);
    void listSources();

    bool m_open = false;
    std::vector<Source> m_sources;
    size_t m_next = 0;
    TW_UINT16 m_condition = TWCC_SUCCESS;
    TW_CALLBACKPROC m_callback = nullptr;
    TW_MEMREF m_refCon = nullptr;
    TW_IDENTITY m_application{};

    // The open source.
    SANE_Handle m_handle = nullptr;
    TW_IDENTITY m_current{};
    QPointer<IA_TWAINSourceDialog> m_dialog;
    bool m_scanning = false;
    bool m_feeder = false;
    SANE_Parameters m_parameters{};
    unsigned m_rowsDone = 0;
    double m_resolution = 0;
};
