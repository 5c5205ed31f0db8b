// The stored forms of the functions and paths: registered type ids, byte-for-byte round trips, the layouts
// of older file versions, and damaged streams.

#include "ByteTestSupport.h"
#include "C3DInterpolation.h"
#include "CCatmullCurve.h"
#include "CInterpolation.h"
#include "CPersistentStore.h"
#include "CSpline.h"
#include "CTypeInfoRepository.h"
#include "CVelocityBased.h"
#include "DB_MemFile.h"
#include "FunctionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace function_stream_test
{

using fn_test::Loaded;
using fn_test::Make;
using fn_test::Stored;

namespace
{

// Writes stream layouts of older versions field by field, the way those files hold them.
class OldLayoutWriter
{
public:
    explicit OldLayoutWriter(int version) : m_store(&m_memory, true), m_version(version) {}

    OldLayoutWriter& TypeId(unsigned short id)
    {
        m_store << id;
        return *this;
    }
    OldLayoutWriter& Count(unsigned int n)
    {
        m_store << n;
        return *this;
    }
    // A key of a function: frame, value, mode, number, and the constant flag from version 53 on.
    OldLayoutWriter& FunctionKey(float frame, float value, short number, bool constant)
    {
        m_store << frame << value << short(0) << number;
        if (m_version >= 53)
            m_store << constant;
        return *this;
    }
    OldLayoutWriter& Handle(float frame, float value, short id)
    {
        m_store << frame << value << id;
        return *this;
    }
    // A point of a 3D path: position, number, frame, the two locks, and the constant flag from version 53 on.
    OldLayoutWriter& PathPoint(C3DPoint p, short number, double frame, bool constant)
    {
        m_store << p.x << p.y << p.z << number << frame << true << true;
        if (m_version >= 53)
            m_store << constant;
        return *this;
    }
    OldLayoutWriter& Tcb(float t, float c, float b)
    {
        m_store << t << c << b;
        return *this;
    }
    // The tail of a 3D path: depth lock, then two unused numbers up to version 31 or the resolution.
    OldLayoutWriter& PathTail(bool depthLocked, short resolution)
    {
        m_store << depthLocked;
        if (m_version <= 31)
            m_store << 7u << 9u;
        else
            m_store << resolution;
        return *this;
    }
    template <class T> OldLayoutWriter& Raw(T value)
    {
        m_store << value;
        return *this;
    }
    std::vector<unsigned char> Bytes() const { return test_support::Bytes(m_memory); }

private:
    DB_MemFile m_memory;
    CPersistentStore m_store;
    int m_version;
};

template <class T> std::unique_ptr<T> As(std::unique_ptr<CPersistentObjBase> object)
{
    T* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr);
    if (typed)
        object.release();
    return std::unique_ptr<T>(typed);
}

std::unique_ptr<CCatmullCurve> SmoothPath()
{
    auto f = std::make_unique<CCatmullCurve>(C3DPoint(1, 2, 3), nullptr);
    short n = -1;
    f->AddPoint(true, C3DPoint(0.1f, 0.2f, 0.3f), 0, n, true, false, 0);
    f->AddPoint(false, C3DPoint(5, -6, 7), 3.75, n, false, false, 0);
    f->AddPoint(false, C3DPoint(9, 9, -9), 12, n, true, false, 0);
    static_cast<CCatmullPoint*>(f->GetPointList()[1])->SetBias(-0.25f);
    f->SetConstantZ(true);
    f->SetFunctionResolution(17);
    return f;
}

} // namespace

TEST(FunctionStream, EveryKindIsRegisteredUnderItsIdAndName)
{
    std::map<std::string, unsigned short> const names = CTypeInfoRepository::GetRegisteredNames();
    struct Case
    {
        char const* name;
        unsigned short id;
        std::function<CPersistentObjBase*()> make;
    } const cases[] = {{"SplineFunction", 300, [] { return new CSpline(); }},
                       {"CatmullCurve", 301, [] { return new CCatmullCurve(); }},
                       {"3DInterpolation", 302, [] { return new C3DInterpolation(); }},
                       {"VelocityBasedFunction", 303, [] { return new CVelocityBased(); }},
                       {"InterpolationFunction", 304, [] { return new CInterpolation(); }}};
    for (Case const& c : cases)
    {
        ASSERT_EQ(names.count(c.name), 1u) << c.name;
        EXPECT_EQ(names.at(c.name), c.id);
        std::unique_ptr<CPersistentObjBase> object(c.make());
        unsigned short id = 0;
        ASSERT_TRUE(CTypeInfoRepository::FindTypeId(object.get(), id));
        EXPECT_EQ(id, c.id);
        CPersistentTypeBase* type = CTypeInfoRepository::FindPersistentType(c.id);
        ASSERT_NE(type, nullptr);
        std::unique_ptr<CPersistentObjBase> created(type->CreateObject());
        EXPECT_EQ(typeid(*created), typeid(*object));
    }
}

TEST(FunctionStream, LinearFunctionBytes)
{
    auto f = Make<CInterpolation>({{0, 1}, {10, 2, true}});
    f->setDefaultValue(2.5f);
    EXPECT_EQ(test_support::ToHex(Stored(*f)),
              test_support::ToHex(test_support::Hex("30 01 | 02 00 00 00"
                                                    "| 00 00 00 00  00 00 80 3F  00 00  00 00  00"
                                                    "| 00 00 20 41  00 00 00 40  00 00  01 00  01"
                                                    "| 00 00 20 40")));
}

TEST(FunctionStream, EveryKindRoundTripsByteForByte)
{
    std::vector<std::unique_ptr<CPersistentObjBase>> objects;
    auto spline = std::make_unique<CSpline>(1.5f, 2, 0.3, 11, -7.25, false);
    spline->AddPoint(false, true, 5, 4.1, true);
    spline->GetFunctionPoint(0)->SetPointMode(CFunctionBase::PointModeC1);
    objects.push_back(std::move(spline));
    objects.push_back(Make<CInterpolation>({{0, 0.1}, {3, 1e6, true}, {9.5, -2}}));
    objects.push_back(Make<CVelocityBased>({{0, 0}, {4, 50, true}, {8, 100}}));
    auto polyline = std::make_unique<C3DInterpolation>(C3DPoint(4, 5, 6), 0, C3DPoint(1, 2, 3), 8,
                                                       C3DPoint(-1, 0.5f, 2), true);
    polyline->GetPointList()[0]->m_constantInterval = true;
    objects.push_back(std::move(polyline));
    objects.push_back(SmoothPath());
    for (auto const& object : objects)
    {
        std::vector<unsigned char> const bytes = Stored(*object);
        std::unique_ptr<CPersistentObjBase> back = Loaded(bytes, CPersistentStore::kCurrentVersion);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(typeid(*back), typeid(*object));
        EXPECT_EQ(test_support::ToHex(Stored(*back)), test_support::ToHex(bytes)) << typeid(*object).name();
    }
}

TEST(FunctionStream, LoadedSmoothPathKeepsItsFieldsAndIsDirty)
{
    auto back = As<CCatmullCurve>(Loaded(Stored(*SmoothPath()), CPersistentStore::kCurrentVersion));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsDirty());
    EXPECT_TRUE(back->IsConstantZ());
    EXPECT_EQ(back->GetFunctionResolution(), 17);
    EXPECT_EQ(back->getDefaultValue(), C3DPoint(1, 2, 3));
    ASSERT_EQ(back->GetPointList().size(), 3u);
    EXPECT_FALSE(back->GetPointList()[1]->GetLockedInTime());
    EXPECT_EQ(static_cast<CCatmullPoint*>(back->GetPointList()[1])->GetBias(), -0.25f);
    EXPECT_TRUE(back->GetPointList()[0]->m_constantInterval);
    EXPECT_EQ(back->GetVelocity(), nullptr);
}

TEST(FunctionStream, OlderFunctionLayoutsLeaveConstantFlagsAndDefaultCleared)
{
    struct Case
    {
        int version;
        bool constantRead;
    } const cases[] = {{52, false}, {53, true}};
    for (Case const& c : cases)
    {
        OldLayoutWriter writer(c.version);
        writer.TypeId(300).Count(2);
        writer.FunctionKey(0, 1, 0, true).Handle(3, 1, 1).Handle(-3, 1, 0);
        writer.FunctionKey(9, 4, 1, true).Handle(12, 4, 3).Handle(6, 4, 2);
        auto f = As<CSpline>(Loaded(writer.Bytes(), c.version));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->Points().size(), 2u);
        EXPECT_EQ(f->Points()[0]->m_constant, c.constantRead) << c.version;
        EXPECT_EQ(f->getDefaultValue(), 0.0f);
        EXPECT_EQ(f->ValueAt(9), 4.0);
        EXPECT_EQ(static_cast<CSplinePoint*>(f->Points()[1])->m_leftControlPoint.m_position, C2DPoint(6, 4));
    }
}

TEST(FunctionStream, OlderPathLayouts)
{
    struct Case
    {
        int version;
        bool constantInterval;
        bool constantZ;
        short resolution;
    } const cases[] = {
        {31, false, false, 40}, {51, false, false, 12}, {52, false, true, 12}, {53, true, true, 12}};
    for (Case const& c : cases)
    {
        OldLayoutWriter writer(c.version);
        writer.TypeId(301).Count(2);
        writer.PathPoint({0, 0, 0}, 0, 0.0, true).Tcb(0.5f, 0, 0);
        writer.PathPoint({4, 0, 0}, 1, 6.0, false).Tcb(0, 0, 0);
        writer.PathTail(true, 12);
        if (c.version <= 31)
            writer.Raw(3.25);
        if (c.version >= 52)
            writer.Raw(true);
        auto f = As<CCatmullCurve>(Loaded(writer.Bytes(), c.version));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetPointList()[0]->m_constantInterval, c.constantInterval) << c.version;
        EXPECT_EQ(f->IsConstantZ(), c.constantZ) << c.version;
        EXPECT_EQ(f->GetFunctionResolution(), c.resolution) << c.version;
        EXPECT_TRUE(f->IsDepthLocked());
        EXPECT_EQ(f->getDefaultValue(), C3DPoint());
        EXPECT_EQ(static_cast<CCatmullPoint*>(f->GetPointList()[0])->GetTension(), 0.5f);
    }
}

TEST(FunctionStream, DamagedPathFramesAreRepairedOnLoading)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    OldLayoutWriter writer(CPersistentStore::kCurrentVersion);
    writer.TypeId(302).Count(4);
    writer.PathPoint({1, 0, 0}, 0, -5.0, false);
    writer.PathPoint({2, 0, 0}, 1, 8.0, false);
    writer.PathPoint({3, 0, 0}, 2, nan, false);
    writer.PathPoint({4, 0, 0}, 3, 1e300, false);
    writer.PathTail(false, 40).Raw(0.0f).Raw(0.0f).Raw(0.0f);
    auto f = As<C3DInterpolation>(Loaded(writer.Bytes(), CPersistentStore::kCurrentVersion));
    ASSERT_NE(f, nullptr);
    // Negative and undefined frames become 0; frames that step back are held at the frame reached; frames
    // beyond the addressable range are held at its end.
    EXPECT_EQ(fn_test::Frames(*f), (std::vector<double>{0, 8, 8, 32767}));
    EXPECT_EQ(f->GetDuration(), 32768);
    EXPECT_EQ(f->ValueAt(4).x, 1.5f);
}

TEST(FunctionStream, CountsBeyondTheBytesLeftFailBeforeAllocating)
{
    for (unsigned short id : {300, 301, 302, 303, 304})
    {
        OldLayoutWriter writer(CPersistentStore::kCurrentVersion);
        writer.TypeId(id).Count(0xFFFFFFF0u).Raw(0.0f);
        std::string const failure =
            test_support::FailureOf([&] { Loaded(writer.Bytes(), CPersistentStore::kCurrentVersion); });
        EXPECT_NE(failure, "(no exception)") << id;
    }
}

TEST(FunctionStream, EveryTruncationFailsWithTheStreamError)
{
    std::vector<std::vector<unsigned char>> streams = {Stored(*SmoothPath()),
                                                       Stored(CSpline(0.0f, 0, 1.0, 9, 3.0, false))};
    for (auto const& bytes : streams)
    {
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            std::vector<unsigned char> const cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
            std::string const failure = test_support::FailureOf(
                [&]
                {
                    DB_MemFile memory;
                    test_support::Fill(memory, cut);
                    CPersistentStore store(&memory, true);
                    delete store.LoadDynamic();
                });
            EXPECT_NE(failure, "(no exception)") << length;
            EXPECT_NE(failure, "(other exception)") << length;
        }
    }
}

} // namespace function_stream_test
