#pragma once
// What a drag, a paste or a template carries, without the data: the root of the descriptor classes, the type
// objects that drop receivers register as accepted kinds, and the generic descriptor list.
//
// Kinds are matched by class name: a descriptor is "kind of" a type when the names are equal, and
// "compatible with" it when the type names its class or any base class up to the root.

#include "CPersistentObjBase.h"
#include "UT_String.h"

#include <string>
#include <vector>

class DD_DragObjectType
{
public:
    DD_DragObjectType(std::string className, int classVersion)
        : m_className(std::move(className)), m_classVersion(classVersion)
    {
    }
    DD_DragObjectType(DD_DragObjectType const&) = delete;
    DD_DragObjectType& operator=(DD_DragObjectType const&) = delete;
    virtual ~DD_DragObjectType();

    virtual std::string GetClassName() const { return m_className; }
    virtual int GetClassVersion() const { return m_classVersion; }

private:
    std::string const m_className;
    int const m_classVersion;
};

class DD_DragObjectDescriptor : public CPersistentObjBase
{
public:
    static DD_DragObjectType const* const s_pObjectType;
    static DD_DragObjectType const* s_ObjectType() { return s_pObjectType; }

    DD_DragObjectDescriptor() = default;
    DD_DragObjectDescriptor(DD_DragObjectDescriptor const&) = delete;
    DD_DragObjectDescriptor& operator=(DD_DragObjectDescriptor const&) = delete;

    // The root stores nothing beyond its type id.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    ~DD_DragObjectDescriptor() override;
    virtual std::string GetClassName() const;
    virtual int GetClassVersion() const;
    virtual bool IsCompatibleWith(DD_DragObjectType const& type) const;
    virtual bool IsCompatibleWith(DD_DragObjectDescriptor const& descriptor) const;
    virtual bool IsKindOf(DD_DragObjectType const& type) const;
    virtual bool IsKindOf(DD_DragObjectDescriptor const& descriptor) const;
    // The same fixed text for every descriptor.
    virtual UT_String GetName() const;

protected:
    // The compatibility chain: true when name is this class's or a base class's name.
    virtual bool IsCompatibleWithName(std::string const& name) const;
};

// Gives a descriptor class its identity: class name from its own type object, and one more link of the
// compatibility chain in front of its base's.
template <class Self, class Base> class DD_DescriptorKind : public Base
{
public:
    using Base::Base;

    std::string GetClassName() const override { return Self::s_pObjectType->GetClassName(); }
    int GetClassVersion() const override { return Self::s_pObjectType->GetClassVersion(); }

protected:
    bool IsCompatibleWithName(std::string const& name) const override
    {
        return name == Self::s_pObjectType->GetClassName() || Base::IsCompatibleWithName(name);
    }
};

class DD_DragObjectDescriptorList
    : public DD_DescriptorKind<DD_DragObjectDescriptorList, DD_DragObjectDescriptor>
{
public:
    static DD_DragObjectType const* const s_pObjectType;

    DD_DragObjectDescriptorList() = default;
    ~DD_DragObjectDescriptorList() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    virtual void AddObjectDescriptor(DD_DragObjectDescriptor* descriptor, bool owned);
    virtual int CountObjectDescriptor() const;
    // Null for an empty entry (left by loading an object that is not a descriptor) or an index out of range.
    virtual DD_DragObjectDescriptor* GetObjectDescriptor(unsigned int index) const;
    virtual DD_DragObjectDescriptor* ChangeOwnership(unsigned int index, bool owned);

private:
    struct Entry
    {
        DD_DragObjectDescriptor* descriptor;
        bool owned;
    };
    std::vector<Entry> m_entries;
};
