#include "IMA_ParametersImpl.h"

#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// Qt 4.5's data stream version and the variant type numbers of that stream, which the flat form keeps.
constexpr int kStreamVersion = 11;
enum StreamType : quint32
{
    kInvalid = 0,
    kBool = 1,
    kInt = 2,
    kUInt = 3,
    kLongLong = 4,
    kULongLong = 5,
    kDouble = 6,
    kChar = 7,
    kMap = 8,
    kList = 9,
    kString = 10,
    kStringList = 11,
    kByteArray = 12,
};
// Lists and maps nest; deeper buffers than any driver writes are refused rather than read on the stack.
constexpr int kMaxDepth = 64;

bool isList(QVariant const& value)
{
    return value.typeId() == QMetaType::QVariantList;
}

bool isStringList(QVariant const& value)
{
    return value.typeId() == QMetaType::QStringList;
}

QString keyOf(char const* name)
{
    return QString::fromUtf8(name ? name : "");
}

void writeString(QDataStream& stream, QString const& text)
{
    if (text.isNull())
    {
        stream << quint32(0xFFFFFFFF);
        return;
    }
    stream << quint32(text.size() * 2);
    for (QChar c : text)
        stream << quint16(c.unicode());
}

void writeVariant(QDataStream& stream, QVariant const& value)
{
    auto header = [&stream](quint32 type, bool null = false) { stream << type << quint8(null ? 1 : 0); };
    switch (value.typeId())
    {
    case QMetaType::UnknownType:
        header(kInvalid, true);
        writeString(stream, QString());
        return;
    case QMetaType::Bool:
        header(kBool);
        stream << quint8(value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
        header(kInt);
        stream << qint32(value.toInt());
        return;
    case QMetaType::UInt:
        header(kUInt);
        stream << quint32(value.toUInt());
        return;
    case QMetaType::LongLong:
        header(kLongLong);
        stream << qint64(value.toLongLong());
        return;
    case QMetaType::ULongLong:
        header(kULongLong);
        stream << quint64(value.toULongLong());
        return;
    case QMetaType::Double:
    {
        header(kDouble);
        double const d = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        stream << bits;
        return;
    }
    case QMetaType::QChar:
        header(kChar);
        stream << quint16(value.toChar().unicode());
        return;
    case QMetaType::QVariantMap:
    {
        header(kMap);
        QVariantMap const map = value.toMap();
        stream << quint32(map.size());
        // Descending key order, as Qt 4 wrote its maps.
        for (auto it = map.constEnd(); it != map.constBegin();)
        {
            --it;
            writeString(stream, it.key());
            writeVariant(stream, it.value());
        }
        return;
    }
    case QMetaType::QVariantList:
    {
        header(kList);
        QVariantList const list = value.toList();
        stream << quint32(list.size());
        for (QVariant const& item : list)
            writeVariant(stream, item);
        return;
    }
    case QMetaType::QString:
        header(kString);
        writeString(stream, value.toString());
        return;
    case QMetaType::QStringList:
    {
        header(kStringList);
        QStringList const list = value.toStringList();
        stream << quint32(list.size());
        for (QString const& item : list)
            writeString(stream, item);
        return;
    }
    case QMetaType::QByteArray:
    {
        header(kByteArray);
        QByteArray const bytes = value.toByteArray();
        if (bytes.isNull())
            stream << quint32(0xFFFFFFFF);
        else
        {
            stream << quint32(bytes.size());
            stream.writeRawData(bytes.constData(), int(bytes.size()));
        }
        return;
    }
    default:
        // No setter stores other kinds; a host value of another kind goes as Qt writes it.
        stream << value;
        return;
    }
}

// Strict big-endian reading through the program's one strict reader: every count is checked against the bytes
// left before anything is made for it, and a read past the end is a failure rather than an exception here.
class Reader
{
public:
    Reader(unsigned char const* data, qsizetype size) : m_store(&m_file, true)
    {
        // The buffer is only read; a size past what the stream can address reads as nothing.
        if (size > 0 && quint64(size) <= 0xFFFFFFFFull)
            m_file.SetBuffer(const_cast<unsigned char*>(data), static_cast<unsigned int>(size), false);
        m_store.SetBigEndianReading(true);
    }
    Reader(Reader const&) = delete;
    Reader& operator=(Reader const&) = delete;

    qsizetype left() { return qsizetype(m_file.BytesLeft()); }
    bool u8(quint8& out)
    {
        unsigned char value = 0;
        return read([&] { m_store >> value; }) && (out = value, true);
    }
    bool u16(quint16& out)
    {
        unsigned short value = 0;
        return read([&] { m_store >> value; }) && (out = value, true);
    }
    bool u32(quint32& out)
    {
        unsigned int value = 0;
        return read([&] { m_store >> value; }) && (out = value, true);
    }
    bool u64(quint64& out)
    {
        long long value = 0;
        return read([&] { m_store >> value; }) && (out = quint64(value), true);
    }
    bool string(QString& out)
    {
        quint32 bytes = 0;
        if (!u32(bytes))
            return false;
        if (bytes == 0xFFFFFFFF)
        {
            out = QString();
            return true;
        }
        if (bytes % 2 != 0 || bytes > quint64(left()))
            return false;
        std::vector<unsigned char> raw(bytes);
        if (bytes > 0 && !read([&] { m_store.LoadBuffer(raw.data(), bytes); }))
            return false;
        out.resize(qsizetype(bytes / 2));
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(char16_t(raw[size_t(2 * i)] << 8 | raw[size_t(2 * i + 1)]));
        return true;
    }
    // A count of items of at least minBytes each that must still fit in what is left.
    bool count(quint32& out, qsizetype minBytes)
    {
        return u32(out) && quint64(out) * quint64(minBytes) <= quint64(left());
    }
    bool variant(QVariant& out, int depth);

private:
    template <class Step> bool read(Step const& step)
    {
        try
        {
            step();
            return true;
        }
        catch (DB_Exception const&)
        {
            return false;
        }
    }

    DB_BufferFile m_file;
    CPersistentStore m_store;
};

bool Reader::variant(QVariant& out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    quint32 type = 0;
    quint8 null = 0;
    if (!u32(type) || !u8(null))
        return false;
    switch (type)
    {
    case kInvalid:
    {
        QString ignored;
        out = QVariant();
        return string(ignored);
    }
    case kBool:
    {
        quint8 v = 0;
        if (!u8(v))
            return false;
        out = QVariant(v != 0);
        return true;
    }
    case kInt:
    case kUInt:
    {
        quint32 v = 0;
        if (!u32(v))
            return false;
        out = type == kInt ? QVariant(qint32(v)) : QVariant(v);
        return true;
    }
    case kLongLong:
    case kULongLong:
    case kDouble:
    {
        quint64 v = 0;
        if (!u64(v))
            return false;
        if (type == kLongLong)
            out = QVariant(qlonglong(v));
        else if (type == kULongLong)
            out = QVariant(qulonglong(v));
        else
        {
            double d = 0;
            std::memcpy(&d, &v, sizeof d);
            out = QVariant(d);
        }
        return true;
    }
    case kChar:
    {
        quint16 v = 0;
        if (!u16(v))
            return false;
        out = QVariant(QChar(char16_t(v)));
        return true;
    }
    case kMap:
    {
        quint32 n = 0;
        if (!count(n, 4 + 5))
            return false;
        QVariantMap map;
        for (quint32 i = 0; i < n; ++i)
        {
            QString key;
            QVariant value;
            if (!string(key) || !variant(value, depth + 1))
                return false;
            map.insert(key, value);
        }
        out = QVariant(map);
        return true;
    }
    case kList:
    {
        quint32 n = 0;
        if (!count(n, 5))
            return false;
        QVariantList list;
        list.reserve(n);
        for (quint32 i = 0; i < n; ++i)
        {
            QVariant item;
            if (!variant(item, depth + 1))
                return false;
            list.append(item);
        }
        out = QVariant(list);
        return true;
    }
    case kString:
    {
        QString text;
        if (!string(text))
            return false;
        out = QVariant(text);
        return true;
    }
    case kStringList:
    {
        quint32 n = 0;
        if (!count(n, 4))
            return false;
        QStringList list;
        list.reserve(n);
        for (quint32 i = 0; i < n; ++i)
        {
            QString text;
            if (!string(text))
                return false;
            list.append(text);
        }
        out = QVariant(list);
        return true;
    }
    case kByteArray:
    {
        quint32 n = 0;
        if (!u32(n))
            return false;
        if (n == 0xFFFFFFFF)
        {
            out = QVariant(QByteArray());
            return true;
        }
        if (n > quint64(left()))
            return false;
        QByteArray block(qsizetype(n), Qt::Uninitialized);
        if (n > 0 && !read([&] { m_store.LoadBuffer(reinterpret_cast<unsigned char*>(block.data()), n); }))
            return false;
        out = QVariant(block);
        return true;
    }
    default:
        // Kinds no driver or host writes.
        return false;
    }
}

} // namespace

QByteArray IMA_SaveParameterMap(QMap<QString, QVariant> const& values)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(kStreamVersion);
        stream.setByteOrder(QDataStream::BigEndian);
        stream << qint64(0);
        writeVariant(stream, QVariant(values));
    }
    qint64 const length = bytes.size();
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((quint64(length) >> (56 - 8 * i)) & 0xFF);
    return bytes;
}

bool IMA_LoadParameterMap(QByteArray const& bytes, QMap<QString, QVariant>& values)
{
    values.clear();
    Reader reader(reinterpret_cast<unsigned char const*>(bytes.constData()), bytes.size());
    quint64 length = 0;
    if (!reader.u64(length) || length != quint64(bytes.size()))
        return false;
    QVariant map;
    if (!reader.variant(map, 0))
        return false;
    if (map.typeId() == QMetaType::QVariantMap)
        values = map.toMap();
    return true;
}

IMA_ParametersImpl::Buffer::Buffer(unsigned long long size)
{
    m_data = size ? std::malloc(size_t(size)) : nullptr;
    m_size = m_data ? size : 0;
}

IMA_ParametersImpl::Buffer::~Buffer()
{
    std::free(m_data);
}

IMA_ParametersImpl::IMA_ParametersImpl(IMA_ParametersImpl const& other)
    : IMA_Parameters(), m_values(other.m_values), m_blocks(other.m_blocks)
{
}

IMA_ParametersImpl::~IMA_ParametersImpl() = default;

QVariant IMA_ParametersImpl::getValue(QString const& key) const
{
    return m_values.value(key);
}

QVariant IMA_ParametersImpl::getValue(QString const& key, unsigned index) const
{
    QVariant const value = m_values.value(key);
    if (isList(value))
    {
        QVariantList const list = value.toList();
        return index < unsigned(list.size()) ? list.at(index) : QVariant();
    }
    if (isStringList(value))
    {
        QStringList const list = value.toStringList();
        return index < unsigned(list.size()) ? QVariant(list.at(index)) : QVariant();
    }
    return index == 0 ? value : QVariant();
}

QVariant IMA_ParametersImpl::getValue(char const* name, unsigned index) const
{
    return getValue(keyOf(name), index);
}

void IMA_ParametersImpl::setValue(QString const& key, QVariant const& value, unsigned index)
{
    auto found = m_values.find(key);
    if (found == m_values.end() && !value.isValid())
        return;
    QVariant const current = found == m_values.end() ? QVariant() : found.value();
    auto intoList = [&](QVariantList list)
    {
        if (index < unsigned(list.size()))
            list[index] = value;
        else if (value.isValid())
            list.append(value);
        m_values.insert(key, list);
    };
    if (isList(current))
        intoList(current.toList());
    else if (isStringList(current))
    {
        QStringList list = current.toStringList();
        if (index < unsigned(list.size()))
            list[index] = value.toString();
        else if (value.isValid())
            list.append(value.toString());
        m_values.insert(key, list);
    }
    else if (index == 0 || !current.isValid())
        m_values.insert(key, value);
    else
        intoList(QVariantList{current});
}

void IMA_ParametersImpl::setValue(char const* name, QVariant const& value, unsigned index)
{
    setValue(keyOf(name), value, index);
}

int IMA_ParametersImpl::parameterType(char const* name, unsigned index) const
{
    QString const key = keyOf(name);
    QVariant const whole = m_values.value(key);
    if (isStringList(whole))
        return index < unsigned(whole.toStringList().size()) ? 1 : 0;
    QVariant element = getValue(key, index);
    if (isList(element))
    {
        QVariantList const inner = element.toList();
        element = inner.isEmpty() ? QVariant() : inner.first();
    }
    switch (element.typeId())
    {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return 2;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return 3;
    case QMetaType::Double:
        return 4;
    default:
        return 0;
    }
}

long long IMA_ParametersImpl::getInteger(char const* name, unsigned index) const
{
    bool ok = false;
    long long const value = getValue(name, index).toLongLong(&ok);
    return ok ? value : 0;
}

unsigned long long IMA_ParametersImpl::getUInteger(char const* name, unsigned index) const
{
    bool ok = false;
    unsigned long long const value = getValue(name, index).toULongLong(&ok);
    return ok ? value : 0;
}

double IMA_ParametersImpl::getDouble(char const* name, unsigned index) const
{
    bool ok = false;
    double const value = getValue(name, index).toDouble(&ok);
    return ok ? value : 0.0;
}

char const* IMA_ParametersImpl::getString(char const* name, unsigned index) const
{
    QVariant const element = getValue(name, index);
    if (!element.isValid() || !element.canConvert<QString>())
        return nullptr;
    m_scratch = element.toString().toUtf8();
    return m_scratch.constData();
}

IMAPair<unsigned long long, unsigned long long> IMA_ParametersImpl::getUIntegerPair(char const* name,
                                                                                    unsigned index) const
{
    QVariant const element = getValue(name, index);
    if (element.typeId() != QMetaType::QVariantMap)
        return {0, 0};
    QVariantMap const map = element.toMap();
    bool firstOk = false, secondOk = false;
    unsigned long long const first = map.value(QStringLiteral("pair_first")).toULongLong(&firstOk);
    unsigned long long const second = map.value(QStringLiteral("pair_second")).toULongLong(&secondOk);
    if (!firstOk || !secondOk)
        return {0, 0};
    return {first, second};
}

unsigned IMA_ParametersImpl::getVectorSize(char const* name) const
{
    QVariant const value = m_values.value(keyOf(name));
    if (!value.isValid() || value.isNull())
        return 0;
    if (isList(value))
        return unsigned(value.toList().size());
    if (isStringList(value))
        return unsigned(value.toStringList().size());
    return 1;
}

void IMA_ParametersImpl::setInteger(char const* name, long long value, unsigned index)
{
    setValue(name, QVariant(qlonglong(value)), index);
}

void IMA_ParametersImpl::setUInteger(char const* name, unsigned long long value, unsigned index)
{
    setValue(name, QVariant(qulonglong(value)), index);
}

void IMA_ParametersImpl::setDouble(char const* name, double value, unsigned index)
{
    setValue(name, QVariant(value), index);
}

void IMA_ParametersImpl::setString(char const* name, char const* utf8, unsigned index)
{
    setValue(name, utf8 ? QVariant(QString::fromUtf8(utf8)) : QVariant(), index);
}

void IMA_ParametersImpl::setUIntegerPair(char const* name,
                                         IMAPair<unsigned long long, unsigned long long> const& value,
                                         unsigned index)
{
    QVariantMap map;
    map.insert(QStringLiteral("pair_first"), qulonglong(value.first));
    map.insert(QStringLiteral("pair_second"), qulonglong(value.second));
    setValue(name, QVariant(map), index);
}

IMA_Parameters* IMA_ParametersImpl::clone(bool withoutBinaryData) const
{
    auto* copy = new IMA_ParametersImpl;
    copy->m_values = m_values;
    if (!withoutBinaryData)
        copy->m_blocks = m_blocks;
    return copy;
}

IMA_ParametersImpl* IMA_ParametersImpl::cloneDetached() const
{
    auto* copy = new IMA_ParametersImpl;
    copy->m_values = m_values;
    for (Block const& block : m_blocks)
    {
        Block own{new Buffer(block.buffer->size()), block.key, block.index};
        if (own.buffer->size())
            std::memcpy(own.buffer->data(), block.buffer->data(), size_t(own.buffer->size()));
        copy->m_blocks.push_back(own);
    }
    return copy;
}

char16_t const* IMA_ParametersImpl::getStringW(char const* name, unsigned index) const
{
    QVariant const element = getValue(name, index);
    if (!element.isValid() || !element.canConvert<QString>())
        return nullptr;
    m_scratchW = element.toString();
    if (m_scratchW.isNull())
        return nullptr;
    return reinterpret_cast<char16_t const*>(m_scratchW.utf16());
}

void IMA_ParametersImpl::setStringW(char const* name, char16_t const* utf16, unsigned index)
{
    setValue(name, utf16 ? QVariant(QString::fromUtf16(utf16)) : QVariant(), index);
}

void* IMA_ParametersImpl::getNSString(char const* /*name*/, unsigned /*index*/) const
{
    return nullptr;
}

void* IMA_ParametersImpl::getNSObject(char const* /*name*/) const
{
    return nullptr;
}

IMA_ParametersImpl::Block const* IMA_ParametersImpl::findBlock(QString const& key, unsigned index) const
{
    for (Block const& block : m_blocks)
        if (block.index == index && block.key == key)
            return &block;
    return nullptr;
}

IMA_ParametersImpl::Block& IMA_ParametersImpl::blockFor(QString const& key, unsigned index)
{
    for (Block& block : m_blocks)
        if (block.index == index && block.key == key)
            return block;
    m_blocks.push_back(Block{nullptr, key, index});
    return m_blocks.back();
}

void* IMA_ParametersImpl::getBinaryData(char const* name, unsigned long long* size, unsigned index) const
{
    Block const* block = findBlock(keyOf(name), index);
    if (size)
        *size = block ? block->buffer->size() : 0;
    return block ? block->buffer->data() : nullptr;
}

void* IMA_ParametersImpl::createBinaryData(char const* name, unsigned long long size, unsigned index)
{
    QString const key = keyOf(name);
    setValue(key, QVariant(QByteArray("")), index);
    // A buffer the old block shared with a clone stays with the clone.
    Block& block = blockFor(key, index);
    block.buffer = new Buffer(size);
    return block.buffer->data();
}

void IMA_ParametersImpl::setBinaryData(char const* name, void const* data, unsigned long long size,
                                       unsigned index)
{
    void* bytes = createBinaryData(name, size, index);
    if (bytes && data)
        std::memcpy(bytes, data, size_t(size));
}

void IMA_ParametersImpl::load(void const* data, unsigned long long size)
{
    m_scratch.clear();
    m_scratchW.clear();
    QMap<QString, QVariant> values;
    if (data && size <= static_cast<unsigned long long>(std::numeric_limits<qsizetype>::max()))
        IMA_LoadParameterMap(QByteArray::fromRawData(static_cast<char const*>(data), qsizetype(size)),
                             values);
    m_values = values;
}

void const* IMA_ParametersImpl::save(unsigned long long& size) const
{
    m_scratch = IMA_SaveParameterMap(m_values);
    size = static_cast<unsigned long long>(m_scratch.size());
    return m_scratch.constData();
}
