#pragma once
// The colour context a typed object stream carries: what stored classes that use colours resolve their colour
// ids through. This library only hands it on, from whoever drives a load or a store to the objects read and
// written; the colour library's palette list is the one kind of context there is.

class DB_ColorContext
{
public:
    virtual ~DB_ColorContext();
};
