#pragma once
// The TWAIN 1.9 structures, codes and the data source manager's entry point, as far as the scanning client
// uses them. Linux has no TWAIN framework; our own manager over SANE (IA_TWAINSourceManager) answers them.
#include <cstdint>

using TW_UINT16 = uint16_t;
using TW_UINT32 = uint32_t;
using TW_INT16 = int16_t;
using TW_INT32 = int32_t;
using TW_BOOL = uint16_t;
using TW_MEMREF = void*;
using TW_HANDLE = void*;
// Strings are stored length-prefixed: a length byte, then the characters.
using TW_STR32 = unsigned char[34];

struct TW_FIX32
{
    TW_INT16 Whole;
    TW_UINT16 Frac;
};

struct TW_VERSION
{
    TW_UINT16 MajorNum, MinorNum, Language, Country;
    TW_STR32 Info;
};

struct TW_IDENTITY
{
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor, ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer, ProductFamily, ProductName;
};

struct TW_USERINTERFACE
{
    TW_BOOL ShowUI, ModalUI;
    TW_HANDLE hParent;
};

struct TW_SETUPMEMXFER
{
    TW_UINT32 MinBufSize, MaxBufSize, Preferred;
};

struct TW_IMAGEINFO
{
    TW_FIX32 XResolution, YResolution;
    TW_INT32 ImageWidth, ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};

struct TW_MEMORY
{
    TW_UINT32 Flags, Length;
    TW_MEMREF TheMem;
};

struct TW_IMAGEMEMXFER
{
    TW_UINT16 Compression;
    TW_UINT32 BytesPerRow, Columns, Rows, XOffset, YOffset, BytesWritten;
    TW_MEMORY Memory;
};

struct TW_PENDINGXFERS
{
    TW_UINT16 Count;
    TW_UINT32 EOJ;
};

struct TW_STATUS
{
    TW_UINT16 ConditionCode, Reserved;
};

using TW_CALLBACKPROC = TW_UINT16 (*)(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group,
                                      TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

struct TW_CALLBACK
{
    TW_MEMREF CallBackProc;
    TW_MEMREF RefCon;
    TW_INT16 Message;
};

enum : TW_UINT32
{
    DG_CONTROL = 0x0001,
    DG_IMAGE = 0x0002,
};

enum : TW_UINT16
{
    DAT_NULL = 0x0000,
    DAT_IDENTITY = 0x0003,
    DAT_PARENT = 0x0004,
    DAT_PENDINGXFERS = 0x0005,
    DAT_SETUPMEMXFER = 0x0006,
    DAT_STATUS = 0x0008,
    DAT_USERINTERFACE = 0x0009,
    DAT_CALLBACK = 0x0010,
    DAT_IMAGEINFO = 0x0101,
    DAT_IMAGEMEMXFER = 0x0103,

    MSG_GET = 0x0001,
    MSG_GETDEFAULT = 0x0003,
    MSG_GETFIRST = 0x0004,
    MSG_GETNEXT = 0x0005,
    MSG_RESET = 0x0007,
    MSG_XFERREADY = 0x0101,
    MSG_CLOSEDSREQ = 0x0102,
    MSG_OPENDSM = 0x0301,
    MSG_CLOSEDSM = 0x0302,
    MSG_OPENDS = 0x0401,
    MSG_CLOSEDS = 0x0402,
    MSG_USERSELECT = 0x0403,
    MSG_DISABLEDS = 0x0501,
    MSG_ENABLEDS = 0x0502,
    MSG_ENDXFER = 0x0701,
    MSG_REGISTER_CALLBACK = 0x0902,

    TWRC_SUCCESS = 0,
    TWRC_FAILURE = 1,
    TWRC_CANCEL = 3,
    TWRC_XFERDONE = 6,
    TWRC_ENDOFLIST = 7,

    TWCC_SUCCESS = 0,
    TWCC_BUMMER = 1,
    TWCC_LOWMEMORY = 2,
    TWCC_NODS = 3,
    TWCC_OPERATIONERROR = 5,
    TWCC_BADVALUE = 10,
    TWCC_SEQERROR = 11,
    TWCC_CHECKDEVICEONLINE = 23,

    TWPT_BW = 0,
    TWPT_GRAY = 1,
    TWPT_RGB = 2,

    TWLG_USA = 13,
    TWCY_USA = 1,
};

enum : TW_UINT32
{
    TWMF_APPOWNS = 0x0001,
    TWMF_POINTER = 0x0008,
    TWON_DONTCARE32 = 0xFFFFFFFF,
};

// The data source manager's one entry point.
TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data);
