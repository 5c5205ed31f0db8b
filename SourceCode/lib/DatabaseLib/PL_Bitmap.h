#pragma once
// A shared handle on a displayable pixmap (texture thumbnails). Copies share
// one record; the last copy deletes it, and a record that owns its pixmap
// deletes the pixmap with it.

#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"

class QPixmap;

class PL_Bitmap
{
public:
    enum Depth
    {
        kDepth1 = 1,
        kDepth8 = 8,
        kDepth24 = 24,
        kDepth32 = 32
    };

    class Shared : public UT_ShareBase
    {
    public:
        Shared(QPixmap* pixmap, bool owns);
        ~Shared() override;
        Shared(Shared const&) = delete;
        Shared& operator=(Shared const&) = delete;

        bool m_owns;
        int m_depth; // 1 when there is no pixmap
        QPixmap* m_pixmap;
    };

    PL_Bitmap() = default;
    PL_Bitmap(QPixmap* pixmap, bool owns);

    bool IsValid() const;
    QPixmap* GetQPixmap() const;
    int GetDepth() const;

    // A new owned pixmap of that size, or a null bitmap when a size is zero or
    // the program has no display. The depth is the display's own.
    static PL_Bitmap CreateDisplayBitmap(unsigned width, unsigned height, Depth depth);

private:
    UT_SharedPtr<Shared> m_shared;
};
