// Fonts, colours and label painting of the Qt backend, kept apart from the widgets so the
// board repaint can be measured on its own.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "ui/control_model.h"
#include "ui/form.h"

class QPainter;

namespace qorvel::ui::qt {

// The faces every text is drawn with, best first. An empty face name resolves to these and
// not to fontconfig's choice, which differs by locale (in zh_CN a face with a 20-pixel line at
// a 14-pixel character height, which cuts the credits' third line). The first has the metrics
// of the face a Chinese Windows gives GBK text: a 14-pixel line at that height, Latin
// half-width. The others stand in, in order, on a machine without it.
inline constexpr const char* kInterfaceFaces[] = {"AR PL UMing CN", "WenQuanYi Zen Hei Sharp",
                                                  "WenQuanYi Zen Hei", "Noto Sans CJK SC",
                                                  "Droid Sans Fallback"};

// Makes the program's default font, in the interface faces, and the application's font. The
// controls take their fonts from that default and not from the application font, which a
// platform theme may set anew after start-up.
// Returns the one line to print when the first face is missing, saying what stands in and
// which package to install, or an empty string.
QString UseInterfaceFaces();

// The font a control is made with: its record with the five replaced fields, or the default
// GUI font when it stores none or its record cannot be made. An empty face name keeps the
// default families, the interface faces; a named face comes first, with them behind it.
QFont ControlFont(const FontRecord* record);

// A stored colour; the face-colour marker is looked up in the application palette each time.
QColor ColourOf(Colour colour);

// Paints a label of the given client size: fills the repaint area with the background, then
// draws the caption as LayOutLabel places it, board glyphs from the built-in masks.
void PaintLabel(QPainter& painter, const ControlState& control, QSize clientSize,
                const QRect& repaintArea);

}  // namespace qorvel::ui::qt
