// One calculator's digest of a text, apart from any bank: what the tests
// compare the bank's and the worker's digests with.
#pragma once

#include "engine/uSorvik.h"

#include <string>

inline std::string Digest(THashType Type, const std::string& Data)
{
    auto C = TSorvik::CreateCalculator(Type);
    C->Init();
    C->UpdateString(Data);
    C->Final();
    return C->GetHash();
}
