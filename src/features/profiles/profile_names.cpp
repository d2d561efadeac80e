// Display and numbering of profile names.
#include "features/profiles/profile_names.h"

#include <algorithm>

namespace kx {

namespace {

// The words the program has written into stored names.
const QString& EnglishWord()
{
    // Built once, on first use.
    static const QString word = QStringLiteral("Profile");
    return word;
}

const QString& ChineseWord()
{
    static const QString word = QString::fromUtf8("\u914D\u7F6E\u65B9\u6848");
    return word;
}

} // namespace

QString ProfileDisplayName(const QString& storedName, const QString& profileWord)
{
    // The English word is tried first, and only a prefix is replaced. With the word "W", "Profile
    // 2" becomes "W 2", and "Profiles" becomes "Ws".
    for (const QString* word : {&EnglishWord(), &ChineseWord()}) {
        if (storedName.startsWith(*word))
            return profileWord + storedName.mid(word->size());
    }
    return storedName;
}

QString NumberedProfileName(const QString& profileWord, int number)
{
    // For example, the word "Profile" and the number 3 give "Profile 3".
    return QStringLiteral("%1 %2").arg(profileWord, QString::number(number));
}

QString NewProfileName(const QString& profileWord, const std::vector<QString>& shownNames)
{
    int number = 1;
    // With the names "W 1" and "W 2" shown, this returns "W 3". When every number up to 999 is
    // taken, the loop ends at 1000, which is returned even if it is in use.
    for (; number < kLastNewProfileNumber; ++number) {
        const QString name = NumberedProfileName(profileWord, number);
        if (std::find(shownNames.begin(), shownNames.end(), name) == shownNames.end())
            break;
    }
    return NumberedProfileName(profileWord, number);
}

} // namespace kx
