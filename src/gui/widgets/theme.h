// The look of the program: the dark palette with its one accent colour, fonts and the style sheet.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace kx::theme {

inline const QColor kWindow{0x12, 0x14, 0x19};
inline const QColor kPanel{0x1b, 0x1e, 0x25};
inline const QColor kRaised{0x25, 0x29, 0x32};
inline const QColor kHover{0x2f, 0x34, 0x3f};
inline const QColor kBorder{0x36, 0x3c, 0x48};
inline const QColor kText{0xe9, 0xec, 0xf2};
inline const QColor kTextDim{0x9a, 0xa3, 0xb4};
inline const QColor kTextDisabled{0x5c, 0x63, 0x70};
inline const QColor kAccent{0x22, 0xd3, 0xee};
inline const QColor kAccentText{0x06, 0x1a, 0x20};
inline const QColor kDanger{0xef, 0x44, 0x5a};

// Font families tried in order. Latin text takes a Latin font; the CJK families follow and carry
// only the Chinese and Japanese glyphs the Latin ones lack: a CJK font drawing Latin text costs
// a few megabytes of its tables in every window that shows any text.
QStringList FontFamilies();
// The program font at a design pixel size (scaled by the user-interface scale).
QFont Font(int designPixelSize, bool bold = false);
// The style sheet for the standard widgets, at the current user-interface scale.
QString StyleSheet();
// Sets the palette, font and style sheet on the application.
void Apply(QApplication& app);

} // namespace kx::theme
