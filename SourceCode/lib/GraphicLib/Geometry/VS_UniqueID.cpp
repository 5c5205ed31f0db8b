#include "VS_UniqueID.h"

int VS_UniqueID::newValue = 0;

VS_UniqueID::VS_UniqueID() : m_id(++newValue) {}
