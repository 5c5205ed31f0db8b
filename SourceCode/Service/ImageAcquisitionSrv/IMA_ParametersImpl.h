#pragma once
// The host's parameter bag: a typed key/value store on QVariant, with binary blocks beside the values and a
// flat, big-endian form for save and load.
#include "IMA_Parameters.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <vector>

class IMA_ParametersImpl : public IMA_Parameters
{
public:
    // Bytes of a binary block, shared between a bag and its clones.
    class Buffer : public UT_ShareBase
    {
    public:
        explicit Buffer(unsigned long long size);
        ~Buffer() override;
        Buffer(Buffer const&) = delete;
        Buffer& operator=(Buffer const&) = delete;
        void* data() const { return m_data; }
        unsigned long long size() const { return m_size; }

    private:
        void* m_data = nullptr;
        unsigned long long m_size = 0;
    };

    struct Block
    {
        UT_SharedPtr<Buffer> buffer;
        QString key;
        unsigned index = 0;
    };

    IMA_ParametersImpl() = default;
    IMA_ParametersImpl(IMA_ParametersImpl const& other);
    IMA_ParametersImpl& operator=(IMA_ParametersImpl const&) = delete;
    ~IMA_ParametersImpl() override;

    int parameterType(char const* name, unsigned index = 0) const override;
    long long getInteger(char const* name, unsigned index = 0) const override;
    unsigned long long getUInteger(char const* name, unsigned index = 0) const override;
    double getDouble(char const* name, unsigned index = 0) const override;
    char const* getString(char const* name, unsigned index = 0) const override;
    IMAPair<unsigned long long, unsigned long long> getUIntegerPair(char const* name,
                                                                    unsigned index = 0) const override;
    unsigned getVectorSize(char const* name) const override;
    void setInteger(char const* name, long long value, unsigned index = 0) override;
    void setUInteger(char const* name, unsigned long long value, unsigned index = 0) override;
    void setDouble(char const* name, double value, unsigned index = 0) override;
    void setString(char const* name, char const* utf8, unsigned index = 0) override;
    void setUIntegerPair(char const* name, IMAPair<unsigned long long, unsigned long long> const& value,
                         unsigned index = 0) override;
    IMA_Parameters* clone(bool withoutBinaryData = false) const override;
    char16_t const* getStringW(char const* name, unsigned index = 0) const override;
    void setStringW(char const* name, char16_t const* utf16, unsigned index = 0) override;
    void* getNSString(char const* name, unsigned index = 0) const override;
    void* getNSObject(char const* name) const override;

    // Beyond the boundary: binary blocks and the flat form.
    virtual void* getBinaryData(char const* name, unsigned long long* size = nullptr,
                                unsigned index = 0) const;
    virtual void setBinaryData(char const* name, void const* data, unsigned long long size,
                               unsigned index = 0);
    virtual void* createBinaryData(char const* name, unsigned long long size, unsigned index = 0);
    // Replaces the value map by the one in the buffer; a buffer that is not a whole, well-formed map (its
    // length field included) loads an empty map.
    virtual void load(void const* data, unsigned long long size);
    virtual void const* save(unsigned long long& size) const;

    // A clone whose binary blocks have bytes of their own: the posted copy of a driver's bag crosses threads,
    // and the blocks' share counts are not meant to be changed from two threads.
    IMA_ParametersImpl* cloneDetached() const;

    QVariant getValue(QString const& key) const;
    QVariant getValue(QString const& key, unsigned index) const;
    QVariant getValue(char const* name, unsigned index) const;
    void setValue(QString const& key, QVariant const& value, unsigned index);
    void setValue(char const* name, QVariant const& value, unsigned index);
    Block const* findBlock(QString const& key, unsigned index) const;
    QMap<QString, QVariant> const& values() const { return m_values; }

private:
    Block& blockFor(QString const& key, unsigned index);

    QMap<QString, QVariant> m_values;
    std::vector<Block> m_blocks;
    mutable QByteArray m_scratch;
    mutable QString m_scratchW;
};

// The flat form of a value map (exposed for the tests and the fuzz harness): an 8-byte big-endian length of
// the whole buffer, then the map as one variant at the data stream version 11, entries in descending key
// order.
QByteArray IMA_SaveParameterMap(QMap<QString, QVariant> const& values);
// False when the bytes are not exactly one such buffer.
bool IMA_LoadParameterMap(QByteArray const& bytes, QMap<QString, QVariant>& values);
