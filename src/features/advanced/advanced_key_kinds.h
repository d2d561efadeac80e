// The six advanced-key kinds: their labels and which of them are key pairs.
#pragma once

#include "protocol/key_action.h"

#include <QString>

namespace kx {

inline bool IsAdvancedKind(int macroType)
{
    return macroType >= assignment_kind::kDks && macroType <= assignment_kind::kOks;
}

// Rapid switch, SOCD and the one-key switch act on two keys at once.
inline bool IsPairKind(int macroType)
{
    return macroType == assignment_kind::kRs || macroType == assignment_kind::kSocd ||
           macroType == assignment_kind::kOks;
}

// The label a key holding the kind shows; empty for any other kind.
inline QString AdvancedKindLabel(int macroType)
{
    switch (macroType) {
    case assignment_kind::kDks:
        return QStringLiteral("DKS");
    case assignment_kind::kMt:
        return QStringLiteral("MT");
    case assignment_kind::kTgl:
        return QStringLiteral("TGL");
    case assignment_kind::kRs:
        return QStringLiteral("RS");
    case assignment_kind::kSocd:
        return QStringLiteral("SOCD");
    case assignment_kind::kOks:
        return QStringLiteral("OKS");
    default:
        return {};
    }
}

// A pair packed as the records keep it: the first key in the low 16 bits, the second in the high.
inline constexpr int kPairHalfBits = 16;
inline constexpr int kPairHalfMask = 0xFFFF;
inline int PairFirst(int pair) { return pair & kPairHalfMask; }
inline int PairSecond(int pair) { return (pair >> kPairHalfBits) & kPairHalfMask; }
inline int PackPair(int first, int second) { return (first & kPairHalfMask) | ((second & kPairHalfMask) << kPairHalfBits); }

} // namespace kx
