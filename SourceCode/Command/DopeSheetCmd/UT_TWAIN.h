#pragma once
// The scanner client the exposure sheet asks for images: choosing the source, opening it, and scanning into a
// listener. The image acquisition services implement it and install a maker at start-up; without one there is
// no scanner and the scan operations do nothing.

#include "UT_TWAINListener.h"

#include <functional>
#include <memory>
#include <vector>

class BM_UncompressedBitmap;

class UT_TWAIN
{
public:
    virtual ~UT_TWAIN();

    // Lets the user choose the source; 0 when one was chosen.
    virtual int selectDS() = 0;
    // Opens the chosen source; 0 on success.
    virtual int openDS() = 0;
    // Scans into the listener; 0 on success.
    virtual int enableDS(UT_TWAINListener* listener) = 0;
    // Closes whatever the last scan left open.
    virtual void closeCurrentState() = 0;

    // A new client from the installed maker; null without one.
    static std::unique_ptr<UT_TWAIN> CreateInstance();
    static void SetMaker(std::function<std::unique_ptr<UT_TWAIN>()> maker);
};

// Keeps every image a scan delivers, in order, as 32-bit BGRA bitmaps that the accumulator owns.
class UT_BitmapAccumulator : public UT_TWAINListener
{
public:
    ~UT_BitmapAccumulator() override;
    void Start() override;
    void AddImage(BM_UncompressedBitmap* bitmap) override;
    void End() override {}

    std::vector<std::unique_ptr<BM_UncompressedBitmap>> const& GetBitmaps() const { return m_bitmaps; }

private:
    std::vector<std::unique_ptr<BM_UncompressedBitmap>> m_bitmaps;
};
