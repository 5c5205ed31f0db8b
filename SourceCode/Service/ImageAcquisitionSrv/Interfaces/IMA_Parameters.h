#pragma once
// The property bag that crosses the driver plug-in boundary. The host implements it; drivers call it only
// through this table of virtual functions, so the order of the operations below is binding and must never
// change. Header only: the plug-ins compile it without anything else of the application.

template <class T1, class T2> struct IMAPair
{
    T1 first;
    T2 second;
};

class IMA_Parameters
{
public:
    virtual ~IMA_Parameters() = default;

    // Type of the element at index: 0 none (also single strings, booleans, maps), 1 string-list element,
    // 2 signed integer, 3 unsigned integer, 4 double.
    virtual int parameterType(char const* name, unsigned index = 0) const = 0;
    virtual long long getInteger(char const* name, unsigned index = 0) const = 0;
    virtual unsigned long long getUInteger(char const* name, unsigned index = 0) const = 0;
    virtual double getDouble(char const* name, unsigned index = 0) const = 0;
    // UTF-8 kept by the bag until its next getString or save; null when missing.
    virtual char const* getString(char const* name, unsigned index = 0) const = 0;
    virtual IMAPair<unsigned long long, unsigned long long> getUIntegerPair(char const* name,
                                                                            unsigned index = 0) const = 0;
    virtual unsigned getVectorSize(char const* name) const = 0;
    virtual void setInteger(char const* name, long long value, unsigned index = 0) = 0;
    virtual void setUInteger(char const* name, unsigned long long value, unsigned index = 0) = 0;
    virtual void setDouble(char const* name, double value, unsigned index = 0) = 0;
    virtual void setString(char const* name, char const* utf8, unsigned index = 0) = 0;
    virtual void setUIntegerPair(char const* name,
                                 IMAPair<unsigned long long, unsigned long long> const& value,
                                 unsigned index = 0) = 0;
    // A new bag owned by the caller; withoutBinaryData leaves the binary blocks behind (their markers stay).
    virtual IMA_Parameters* clone(bool withoutBinaryData = false) const = 0;
    // Zero-terminated UTF-16 kept by the bag until its next getStringW; null when missing.
    virtual char16_t const* getStringW(char const* name, unsigned index = 0) const = 0;
    virtual void setStringW(char const* name, char16_t const* utf16, unsigned index = 0) = 0;
    // Slots of the Cocoa conversions. There are no Cocoa objects here: both answer null.
    virtual void* getNSString(char const* name, unsigned index = 0) const = 0;
    virtual void* getNSObject(char const* name) const = 0;
};
