#include "SceneToolFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CCatmullCurve.h"
#include "CPasteSpecialDlgIntr.h"
#include "DB_MemFile.h"
#include "GUT_CmdUI.h"
#include "PL_Clipboard.h"
#include "SP_SplinePointClipboard.h"
#include "SP_SplinePointPasteSpec.h"
#include "UT_UndoRedoManager.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>
#include <cstring>
#include <limits>

using scene_tool_fixture::SceneToolTest;

namespace sp_spline_point_clipboard_test
{

QString Mime()
{
    return QString::fromLatin1(UT_W2S(PL_Clipboard::GetSplinePointClipboardFormat()));
}

QByteArray ClipboardBytes()
{
    QMimeData const* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(Mime()) : QByteArray();
}

void PutOnClipboard(QByteArray const& bytes)
{
    auto* data = new QMimeData();
    data->setData(Mime(), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray Payload(std::vector<float> const& values, char marker = 1)
{
    QByteArray bytes(1, marker);
    for (float v : values)
    {
        char raw[4];
        std::memcpy(raw, &v, 4);
        bytes.append(raw, 4);
    }
    return bytes;
}

// The choices a paste-special dialog would return when accepted.
class ChoosingDialog : public CPasteSpecialDlgIntr
{
public:
    explicit ChoosingDialog(SP_SplinePointPasteSpec choice) : CPasteSpecialDlgIntr(nullptr), m_choice(choice)
    {
    }
    int Exec() override
    {
        if (m_spec)
            *m_spec = m_choice;
        m_result = m_accept ? 1 : 0;
        return m_result;
    }
    int Result() const override { return m_result; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    SP_SplinePointPasteSpec m_choice;
    bool m_accept = true;
    int m_result = 0;
};

// P (first keyframe 10, 9 frames) with offsets (1, 2, 3) and path points at its frames 0, 4 and 8.
class PointClipboardTest : public SceneToolTest
{
protected:
    void SetUp() override
    {
        SceneToolTest::SetUp();
        tools->OnSpMotionPathTool();
        staging.peg->SetKeyframeDuration(9);
        staging.peg->SetOffsetEW(1);
        staging.peg->SetOffsetNS(2);
        staging.peg->SetOffsetFB(3);
        C3DFunction* path = Path();
        path->ChangeDuration(9, false, false);
        while (path->GetPointList().size() > 1)
            path->RemovePoint(short(path->GetPointList().size() - 1));
        double frame = 0;
        path->MovePoint(0, C3DPoint(0, 0, 0), frame);
        short number = -1;
        path->AddPoint(false, C3DPoint(80, 10, 5), 8, number, true, false, 0);
        path->AddPoint(false, C3DPoint(40, 20, 7), 4, number, true, false, 0);
        path->DiscretizeCurve(true);
        staging_test::SelectLevel(staging, staging.peg, 10);
        QGuiApplication::clipboard()->clear();
    }

    C3DFunction* Path() { return staging.peg->GetPegMotionPath(); }

    void SelectPoint(double frame)
    {
        AS_GlobalCellIteratorObservable.SelectSplinePoint(staging.peg, Path()->GetKeyPointNumber(frame));
    }
};

TEST_F(PointClipboardTest, ACopiedPointIsTheMarkerAndTwelveFloatsWithTheOffsetsAndItsOwnTension)
{
    auto* const key = dynamic_cast<CCatmullPoint*>(Path()->GetFunctionPoint(Path()->GetKeyPointNumber(4)));
    ASSERT_NE(key, nullptr);
    key->SetTension(0.25f);
    key->SetContinuity(-0.5f);
    key->SetBias(0.75f);
    SelectPoint(4);
    tools->copy();
    QByteArray const bytes = ClipboardBytes();
    ASSERT_EQ(bytes.size(), 49);
    EXPECT_EQ(bytes[0], 1);
    DB_MemFile stream;
    stream.Write(bytes.constData() + 1, 48);
    SP_SplinePointClipboardInfo info;
    ASSERT_TRUE(SP_ReadSplinePointInfo(stream, info));
    C3DPoint const position = staging.peg->GetPegMotionPathValueAt(14);
    EXPECT_FLOAT_EQ(info.m_motion.x, position.x + 1);
    EXPECT_FLOAT_EQ(info.m_motion.y, position.y + 2);
    EXPECT_FLOAT_EQ(info.m_motion.z, position.z + 3);
    // The key is found at the point's own frame of the path.
    EXPECT_FLOAT_EQ(info.m_tension, 0.25f);
    EXPECT_FLOAT_EQ(info.m_continuity, -0.5f);
    EXPECT_FLOAT_EQ(info.m_bias, 0.75f);
    EXPECT_FLOAT_EQ(info.m_scaleX, float(staging.peg->GetPegScaleEWValueAt(14)));
}

TEST_F(PointClipboardTest, PastingOnlyMotionXMovesTheTargetAlongXAlone)
{
    SelectPoint(4);
    tools->copy();
    C3DPoint const copied = Path()->GetFunctionPoint(Path()->GetKeyPointNumber(4))->m_position;
    SelectPoint(8);
    C3DPoint const before = Path()->GetFunctionPoint(Path()->GetKeyPointNumber(8))->m_position;
    SP_SplinePointPasteSpec onlyX;
    onlyX.m_motionX = true;
    ChoosingDialog dialog(onlyX);
    int const steps = UndoSteps();
    EXPECT_TRUE(tools->PerformPastePoint(&dialog));
    C3DPoint const after = Path()->GetFunctionPoint(Path()->GetKeyPointNumber(8))->m_position;
    EXPECT_FLOAT_EQ(after.x, copied.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, before.z);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Paste Special..."));
    // A cancelled dialog pastes nothing.
    dialog.m_accept = false;
    EXPECT_FALSE(tools->PerformPastePoint(&dialog));
    EXPECT_EQ(UndoSteps(), steps + 1);
    // A plain paste takes the whole position as one "&Paste Point" step.
    SelectPoint(0);
    tools->paste();
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("&Paste Point"));
    EXPECT_FLOAT_EQ(Path()->GetFunctionPoint(0)->m_position.y, copied.y);
}

TEST_F(PointClipboardTest, OnlyExactlyFortyNineBytesOfFiniteFloatsAfterMarkerOneArePasted)
{
    std::vector<float> const good(12, 1.5f);
    std::vector<float> withNaN = good;
    withNaN[4] = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> withInfinity = good;
    withInfinity[0] = std::numeric_limits<float>::infinity();
    QByteArray shortPayload = Payload(good);
    shortPayload.chop(1);
    QByteArray longPayload = Payload(good);
    longPayload.append('\0');
    SelectPoint(4);
    int const steps = UndoSteps();
    for (QByteArray const& bad : {shortPayload, longPayload, Payload(withNaN), Payload(withInfinity),
                                  Payload(good, 0), QByteArray(), QByteArray(1, 1)})
    {
        PutOnClipboard(bad);
        EXPECT_FALSE(tools->PerformPastePoint(nullptr)) << bad.size();
    }
    EXPECT_EQ(UndoSteps(), steps);
    PutOnClipboard(Payload(good));
    EXPECT_TRUE(tools->PerformPastePoint(nullptr));
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(PointClipboardTest, TheEditActionsNameThePointAndCutSparesThePathsEnds)
{
    SelectPoint(0);
    GUT_CmdUI copy;
    tools->updateCopy(&copy);
    EXPECT_TRUE(copy.m_enabled);
    EXPECT_EQ(copy.m_text.ToQString(), QStringLiteral("&Copy Point"));
    GUT_CmdUI cutEnd;
    tools->updateCut(&cutEnd);
    EXPECT_FALSE(cutEnd.m_enabled);
    SelectPoint(4);
    GUT_CmdUI cutInner;
    tools->updateCut(&cutInner);
    EXPECT_TRUE(cutInner.m_enabled);
    EXPECT_EQ(cutInner.m_text.ToQString(), QStringLiteral("Cu&t Point"));
    std::size_t const points = Path()->GetPointList().size();
    tools->cut();
    EXPECT_EQ(Path()->GetPointList().size(), points - 1);
    EXPECT_EQ(LastUndoLabel().ToQString(), QStringLiteral("Cu&t Point"));
    EXPECT_EQ(ClipboardBytes().size(), 49);
    // With the point on the clipboard, paste is offered only by a tool that can paste points.
    SelectPoint(0);
    GUT_CmdUI paste;
    tools->updatePaste(&paste);
    EXPECT_TRUE(paste.m_enabled);
    EXPECT_EQ(paste.m_text.ToQString(), QStringLiteral("&Paste Point"));
    tools->OnSceneSelectTool();
    GUT_CmdUI refused;
    tools->updatePaste(&refused);
    EXPECT_FALSE(refused.m_enabled);
    EXPECT_EQ(refused.m_text.ToQString(), QStringLiteral("&Paste"));
}

} // namespace sp_spline_point_clipboard_test
