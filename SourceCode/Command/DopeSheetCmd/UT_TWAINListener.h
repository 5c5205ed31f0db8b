#pragma once
// What a scan reports to: Start before the first image, one AddImage per scanned image (the listener takes
// the bitmap), End after the last. The scanner layer of the services calls it.

class BM_UncompressedBitmap;

class UT_TWAINListener
{
public:
    virtual ~UT_TWAINListener();
    virtual void Start() = 0;
    virtual void AddImage(BM_UncompressedBitmap* bitmap) = 0;
    virtual void End() = 0;
    virtual bool Wants8bitGrayScale() const { return false; }
};
