// What the folder search's tests share.
#pragma once

#include "platform/uFolderSearch.h"

#include <string>
#include <vector>

// ASCII letters folded to lower case, as a stand-in for the window's key.
inline std::u32string LowerAscii(const std::string& Name)
{
    std::u32string Key;
    for (const unsigned char C : Name)
        Key.push_back(C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C);
    return Key;
}

// The files a search of Folder reports, in its order.
inline std::vector<std::string> FoundFiles(const std::string& Folder, const TNameKey& Key = LowerAscii)
{
    std::vector<std::string> Files;
    SearchFolder(Folder, {.FileFound = [&](const std::string& F) { Files.push_back(F); }, .NameKey = Key});
    return Files;
}
