#include "BM_System.h"
#include "DB_Exception.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropReceiver.h"
#include "DD_QtDragSource.h"
#include "PL_Keyboard.h"
#include "UT_MessageHandler.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace dd_qt_drop_receiver_test
{

namespace
{

// The keys "held now", as the drag code reads them.
class HeldKeys : public PL_KeyboardState
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers modifiers) : m_modifiers(modifiers)
    {
        PL_Keyboard::SetKeyboardState(this);
    }
    ~HeldKeys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_modifiers; }
    bool IsSpaceDown() const override { return false; }

private:
    Qt::KeyboardModifiers m_modifiers;
};

class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        m_messages.push_back(text);
        return 1;
    }
    std::vector<UT_String> m_messages;
};

// A receiver that takes vector levels and external files, answers with a chosen mode and records the calls.
class Receiver : public DD_DropReceiver
{
public:
    Receiver()
    {
        AddSupportedObject(*DD_DragLevelDescriptorList::s_pObjectType);
        AddSupportedObject(*DD_DragVectorLevelDescriptor::s_pObjectType);
        AddSupportedObject(*DD_DragExternalFileDescriptor::s_pObjectType);
        m_answer.m_copy = true;
        m_answer.m_move = true;
    }
    DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const&) override
    {
        m_message = message;
        ++m_enters;
        return m_answer;
    }
    DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const&) override
    {
        m_message = message;
        return m_answer;
    }
    void DragLeave() override { ++m_leaves; }
    bool DropObject(DD_DropMode const& mode, DD_DragObject& object) override
    {
        m_dropped = mode;
        ++m_drops;
        m_data.reset(object.ReleaseDragDataObject());
        m_descriptor.reset(object.ReleaseDragObjectDescriptor());
        return true;
    }

    DD_DropMode m_answer;
    DD_DropMode m_dropped;
    DD_DragMessage m_message;
    int m_enters = 0;
    int m_leaves = 0;
    int m_drops = 0;
    std::unique_ptr<CPersistentObjBase> m_data;
    std::unique_ptr<DD_DragObjectDescriptor> m_descriptor;
};

// The bytes another instance of the program offers for a drag of one vector level, written at a version.
QByteArray LevelPayload(DD_DropMode const& offered, int version)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true, true), true);
    auto* levels = new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(2));
    levels->AddLevel(new DD_DragLevel, true);
    DD_DragObject const object(levels, descriptors, nullptr, version);
    return DD_DragPayload::Write(offered, object, VS_Vector(1, 2, 3), VS_Vector(4, 5, 6), UT_Id(42));
}

struct Drag
{
    Qt::DropAction action = Qt::IgnoreAction;
    bool entered = false;
    bool moved = false;
};

// Sends enter, move and drop as the platform's drag does, with all three actions proposed.
Drag DragOnto(QWidget& widget, QMimeData const& data)
{
    Drag result;
    DD_QtDragSource::m_actionTaken = -1;
    Qt::DropActions const all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(QPoint(5, 6), all, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &enter);
    result.entered = enter.isAccepted();
    QDragMoveEvent move(QPoint(7, 8), all, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    result.moved = move.isAccepted();
    QDropEvent drop(QPointF(7, 8), all, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &drop);
    result.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return result;
}

DD_DropMode Offering(bool copy, bool move, bool link)
{
    DD_DropMode mode;
    mode.m_copy = copy;
    mode.m_move = move;
    mode.m_link = link;
    return mode;
}

} // namespace

TEST(DD_QtDropReceiverTest, KeysChooseAmongTheActionsBothSidesAllow)
{
    struct Case
    {
        char const* what;
        Qt::KeyboardModifiers keys;
        DD_DropMode offered;
        Qt::DropAction expected;
    };
    Case const cases[] = {
        {"no key moves", Qt::NoModifier, Offering(true, true, true), Qt::MoveAction},
        {"Alt copies", Qt::AltModifier, Offering(true, true, true), Qt::CopyAction},
        {"Ctrl copies", Qt::ControlModifier, Offering(true, true, true), Qt::CopyAction},
        // The receiver takes copy and move only: a link request becomes a move.
        {"Alt+Ctrl asks to link", Qt::AltModifier | Qt::ControlModifier, Offering(true, true, true),
         Qt::MoveAction},
        {"Ctrl+Shift asks to link", Qt::ControlModifier | Qt::ShiftModifier, Offering(true, true, true),
         Qt::MoveAction},
        {"a copy-only sender", Qt::NoModifier, Offering(true, false, true), Qt::CopyAction},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeldKeys const keys(c.keys);
        QWidget widget;
        Receiver receiver;
        receiver.ConnectTo(DD_QtComponent(&widget));
        EXPECT_TRUE(widget.acceptDrops());
        QMimeData data;
        data.setData(DD_QtDragSource::MimeType(), LevelPayload(c.offered, 68));
        Drag const drag = DragOnto(widget, data);
        EXPECT_TRUE(drag.entered);
        EXPECT_EQ(drag.action, c.expected);
        EXPECT_EQ(receiver.m_drops, 1);
        EXPECT_EQ(DD_QtDragSource::m_actionTaken, int(c.expected));
        EXPECT_EQ(receiver.m_dropped.m_copy, c.expected == Qt::CopyAction);
        EXPECT_EQ(receiver.m_dropped.m_move, c.expected == Qt::MoveAction);
        EXPECT_FALSE(receiver.m_dropped.m_link);
    }
    // A receiver that allows link takes it from the link keys.
    HeldKeys const keys(Qt::ControlModifier | Qt::ShiftModifier);
    QWidget widget;
    Receiver receiver;
    receiver.m_answer.m_link = true;
    receiver.ConnectTo(DD_QtComponent(&widget));
    QMimeData data;
    data.setData(DD_QtDragSource::MimeType(), LevelPayload(Offering(true, true, true), 68));
    EXPECT_EQ(DragOnto(widget, data).action, Qt::LinkAction);
    EXPECT_TRUE(receiver.m_message.m_linkKey);
    EXPECT_TRUE(receiver.m_message.m_shift);
}

TEST(DD_QtDropReceiverTest, APayloadFromAnotherProcessIsReadUnderItsVersion)
{
    QWidget widget;
    Receiver receiver;
    receiver.ConnectTo(DD_QtComponent(&widget));
    QMimeData data;
    data.setData(DD_QtDragSource::MimeType(), LevelPayload(Offering(true, true, false), 61));
    EXPECT_EQ(DragOnto(widget, data).action, Qt::MoveAction);
    ASSERT_EQ(receiver.m_drops, 1);
    auto const* levels = dynamic_cast<DD_DragLevelList const*>(receiver.m_data.get());
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetName(), UT_String("Walk"));
    EXPECT_EQ(levels->GetSceneId(), AS_DopeSheetId(2));
    // Version 61 has no note-level byte: the flag the sender set does not travel.
    auto const* descriptors = dynamic_cast<DD_DragLevelDescriptorList const*>(receiver.m_descriptor.get());
    ASSERT_NE(descriptors, nullptr);
    EXPECT_FALSE(descriptors->GetLevelDescriptor(0)->IsNoteLevel());
    EXPECT_EQ(receiver.m_message.m_guid, UT_Id(42));
    EXPECT_EQ(receiver.m_message.m_previewMax, VS_Vector(4, 5, 6));
    EXPECT_FALSE(receiver.m_message.m_flag);
    EXPECT_EQ(receiver.m_message.m_x, 7);
}

TEST(DD_QtDropReceiverTest, DropsNoActionFitsEndAsALeave)
{
    BM_System::InstallDefault();
    struct Case
    {
        char const* what;
        char const* format;
        QByteArray bytes;
        bool receiverCopies;
        // Qt delivers no drop after a refused enter.
        bool entered;
    };
    Case const cases[] = {
        {"uri-list of line breaks", "text/uri-list", QByteArray("\r\n\n\r\n"), true, false},
        {"uri-list without a local file", "text/uri-list", QByteArray("http://example.com/a.png\r\n"), true,
         true},
        {"receiver allows nothing the sender offers", "payload",
         LevelPayload(Offering(false, false, true), 68), true, true},
        {"receiver allows nothing", "payload", LevelPayload(Offering(true, true, false), 68), false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        QWidget widget;
        Receiver receiver;
        if (!c.receiverCopies)
            receiver.m_answer = DD_DropMode();
        receiver.ConnectTo(DD_QtComponent(&widget));
        QMimeData data;
        data.setData(QString(c.format) == "payload" ? DD_QtDragSource::MimeType() : QString(c.format),
                     c.bytes);
        Drag const drag = DragOnto(widget, data);
        EXPECT_EQ(drag.entered, c.entered);
        EXPECT_FALSE(drag.moved);
        EXPECT_EQ(drag.action, Qt::IgnoreAction);
        EXPECT_EQ(receiver.m_drops, 0);
        EXPECT_EQ(receiver.m_leaves, c.entered ? 1 : 0);
        EXPECT_EQ(DD_QtDragSource::m_actionTaken, c.entered ? 0 : -1);
    }
}

TEST(DD_QtDropReceiverTest, FilesFromTheSystemArriveAsExternalFiles)
{
    BM_System::InstallDefault();
    QWidget widget;
    Receiver receiver;
    receiver.ConnectTo(DD_QtComponent(&widget));
    QMimeData data;
    data.setData("text/uri-list", "file:///tmp/a%20b.png\r\nhttp://example.com/c.png\r\nfile:///tmp/d.png");
    EXPECT_EQ(DragOnto(widget, data).action, Qt::CopyAction);
    auto const* files = dynamic_cast<DD_DragExternalFileDescriptor const*>(receiver.m_descriptor.get());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->GetFilePaths(),
              (std::list<UT_String>{UT_String("/tmp/a b.png"), UT_String("/tmp/d.png")}));
    EXPECT_NE(dynamic_cast<DD_DragObjectDataList const*>(receiver.m_data.get()), nullptr);
}

TEST(DD_QtDropReceiverTest, ForeignBytesAreRefusedWithAMessage)
{
    MessageRecorder recorder;
    UT_MsgHandlerSetter const handler(&recorder);
    QByteArray bad = LevelPayload(Offering(true, true, true), 68);
    bad[51] = 63; // a version the program never wrote
    QByteArray const cut = LevelPayload(Offering(true, true, true), 68).left(70);
    for (QByteArray const& bytes : {bad, cut})
    {
        QWidget widget;
        Receiver receiver;
        receiver.ConnectTo(DD_QtComponent(&widget));
        QMimeData data;
        data.setData(DD_QtDragSource::MimeType(), bytes);
        Drag const drag = DragOnto(widget, data);
        EXPECT_FALSE(drag.entered);
        EXPECT_EQ(drag.action, Qt::IgnoreAction);
        EXPECT_EQ(receiver.m_enters, 0);
        EXPECT_EQ(receiver.m_drops, 0);
    }
    QApplication::processEvents();
    ASSERT_EQ(recorder.m_messages.size(), 2u);
    EXPECT_TRUE(recorder.m_messages[0].ToQString().endsWith("[E1026]"))
        << recorder.m_messages[0].ToQString().toStdString();
    // A receiver that fails while taking the drop leaves the drop refused with its reason.
    {
        struct Failing : Receiver
        {
            bool DropObject(DD_DropMode const&, DD_DragObject&) override
            {
                throw DB_Exception("Unable to drop.\n[E1026]");
            }
        };
        QWidget widget;
        Failing receiver;
        receiver.ConnectTo(DD_QtComponent(&widget));
        QMimeData data;
        data.setData(DD_QtDragSource::MimeType(), LevelPayload(Offering(true, true, true), 68));
        EXPECT_EQ(DragOnto(widget, data).action, Qt::IgnoreAction);
        QApplication::processEvents();
        ASSERT_EQ(recorder.m_messages.size(), 3u);
        EXPECT_EQ(recorder.m_messages[2], UT_String("Unable to drop.\n[E1026]"));
    }
    // Foreign formats pass by without a word.
    QWidget widget;
    Receiver receiver;
    receiver.ConnectTo(DD_QtComponent(&widget));
    QMimeData text;
    text.setText("hello");
    EXPECT_FALSE(DragOnto(widget, text).entered);
    QApplication::processEvents();
    EXPECT_EQ(recorder.m_messages.size(), 3u);
}

TEST(DD_QtDropReceiverTest, CanRenderWithCountsExactAndCompatibleKinds)
{
    DD_DragLevelDescriptorList vectors;
    vectors.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true, false), true);
    DD_DragLevelDescriptorList mixed;
    mixed.AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true, false), true);
    mixed.AddObjectDescriptor(new DD_DragPegLevelDescriptor(1, true), true);
    DD_DragPegLevelDescriptor const peg(1, true);
    DD_DragObjectDescriptor const root;
    DD_DragObjectDescriptorList files;
    files.AddObjectDescriptor(new DD_DragImageFileDescriptor, true);
    struct Case
    {
        char const* what;
        std::vector<DD_DragObjectType const*> accepted;
        DD_DragObjectDescriptor const& descriptor;
        int answer;
    };
    // A level list is judged as a whole and entry by entry; a plain list only by its entries.
    Case const cases[] = {
        {"list and entries accepted",
         {DD_DragLevelDescriptorList::s_pObjectType, DD_DragVectorLevelDescriptor::s_pObjectType},
         vectors,
         1},
        {"entries only", {DD_DragVectorLevelDescriptor::s_pObjectType}, vectors, 2},
        {"one entry of two",
         {DD_DragLevelDescriptorList::s_pObjectType, DD_DragVectorLevelDescriptor::s_pObjectType},
         mixed,
         2},
        {"nothing accepted", {DD_DragVectorLevelDescriptor::s_pObjectType}, peg, 0},
        {"a compatible kind", {DD_DragLevelDescriptor::s_pObjectType}, peg, 2},
        {"plain list of files", {DD_DragImageFileDescriptor::s_pObjectType}, files, 1},
        {"the root", {DD_DragObjectDescriptor::s_pObjectType}, root, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DD_DropReceiver receiver;
        for (DD_DragObjectType const* type : c.accepted)
            receiver.AddSupportedObject(*type);
        EXPECT_EQ(receiver.CanRenderWith(c.descriptor), c.answer);
    }
}

TEST(DD_QtDropReceiverTest, ADragOffersTheActionsOfItsMode)
{
    EXPECT_EQ(DD_QtDragSource::SupportedActions(Offering(false, false, true)),
              Qt::DropActions(Qt::LinkAction));
    EXPECT_EQ(DD_QtDragSource::SupportedActions(Offering(true, true, false)),
              Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(DD_QtDragSource::ModeOfAction(Qt::LinkAction).m_link);
    EXPECT_FALSE(DD_QtDragSource::ModeOfAction(8).IsDrop());
    // The source writes the payload with its preview and identifier.
    DD_DragSource source;
    auto* native = new DD_QtDragSource(source, nullptr);
    source.SetNativeDragSource(native);
    native->SetGUID(UT_Id(9));
    native->SetPreviewSize(VS_Vector(1, 1, 1), VS_Vector(2, 2, 2));
    DD_DragObject const object(new DD_DragFile(UT_Id(3), UT_String("Tree")),
                               new DD_DragTemplateFileDescriptor, nullptr);
    std::unique_ptr<QMimeData> const data(native->CreateMimeData(Offering(false, false, true), object));
    DD_DragPayload::Head const head = DD_DragPayload::ReadHead(data->data(DD_QtDragSource::MimeType()));
    EXPECT_EQ(head.guid, UT_Id(9));
    EXPECT_EQ(head.previewMax, VS_Vector(2, 2, 2));
    EXPECT_TRUE(head.senderMode.m_link);
    // Without a widget nothing is dragged.
    EXPECT_FALSE(source.DoDragAndDrop(Offering(true, true, true), object).IsDrop());
}

} // namespace dd_qt_drop_receiver_test
