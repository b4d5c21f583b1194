// Fonts, colours and label painting of the Qt backend, kept apart from the widgets so the
// board repaint can be measured on its own.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include "ui/control_model.h"
#include "ui/form.h"

class QPainter;

namespace qorvel::ui::qt {

// The font a control is made with: its record with the five replaced fields, or the default
// GUI font when it stores none or its record cannot be made. An empty face name keeps the
// default family, so fontconfig picks the face as the system's matcher would.
QFont ControlFont(const FontRecord* record);

// A stored colour; the face-colour marker is looked up in the application palette each time.
QColor ColourOf(Colour colour);

// Paints a label of the given client size: fills the repaint area with the background, then
// draws the caption as LayOutLabel places it, board glyphs from the built-in masks.
void PaintLabel(QPainter& painter, const ControlState& control, QSize clientSize,
                const QRect& repaintArea);

}  // namespace qorvel::ui::qt
