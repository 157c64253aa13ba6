/*
 * Sort keys and native names for file names: a key folds case per code unit and combines surrogate
 * pairs, and a native name is a cleaned Qt path turned back into file-name bytes.
 */
#include "platform/qt/uFileNames.h"

#include <QDir>

std::u32string FileNameSortKey(const std::string& Name)
{
    const QString Text = QString::fromStdString(Name);
    std::u32string Key;
    Key.reserve(static_cast<std::size_t>(Text.size()));
    char32_t Last = 0;
    for (const QChar C : Text) {
        char32_t Code = C.unicode();
        if (QChar::isLowSurrogate(Code) && QChar::isHighSurrogate(Last))
            Code = QChar::surrogateToUcs4(static_cast<char16_t>(Last), static_cast<char16_t>(Code));
        Last = C.unicode();
        Key.push_back(QChar::toCaseFolded(Code));
    }
    return Key;
}

std::string NativeFileName(const QString& Path)
{
    if (Path.isEmpty())
        return {};
    return QStringToFileName(QDir::toNativeSeparators(QDir::cleanPath(Path)));
}
