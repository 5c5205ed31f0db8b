#pragma once
// Base of every stored class: each writes its own fields in Store and reads them back in Load.

class CPersistentStore;

class CPersistentObjBase
{
public:
    virtual void Load(CPersistentStore& store) = 0;
    virtual void Store(CPersistentStore& store) const = 0;
    virtual ~CPersistentObjBase();

    // Reads this object's type id, checks it against this object's class and loads the fields.
    void LoadObject(CPersistentStore& store);
    // Writes this object's type id and fields.
    void StoreObject(CPersistentStore& store) const;
    // Reads a type id and a new object of that class; the caller owns it.
    static CPersistentObjBase* LoadDynamic(CPersistentStore& store);
};
