#include "ui/qt/label_painter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "ui/glyphs.h"
#include "ui/label_layout.h"
#include "ui/qt/qt_text.h"

namespace qorvel::ui::qt {
namespace {

// Metrics made on first use: a caption of board glyphs only is laid out without its font,
// which then never has to be loaded.
class FontMeasure final : public TextMeasure {
public:
    explicit FontMeasure(const QFont& font) : font_(font) {}
    int LineHeight() const override { return Metrics().ascent() + Metrics().descent(); }
    int Width(std::u16string_view text) const override {
        return Metrics().horizontalAdvance(FromUtf16(text));
    }
    int Ascent() const { return Metrics().ascent(); }

private:
    const QFontMetrics& Metrics() const {
        if (!metrics_) metrics_.emplace(font_);
        return *metrics_;
    }

    const QFont& font_;
    mutable std::optional<QFontMetrics> metrics_;
};

// Values beyond what a font request can mean: such a record cannot be made.
constexpr int32_t kLargestHeight = 16384;
constexpr int32_t kHeaviestWeight = 1000;

// A board glyph in one colour, made from its coverage mask for the device pixels of a cell.
// The image's device pixel ratio makes it 16 x 16 window pixels, so it is copied to the
// screen pixel for pixel, never stretched. The masks are constant and a window uses one or
// two colours at one ratio, so the few images are kept rather than rebuilt per paint.
const QImage& GlyphImage(const GlyphMask& mask, QRgb colour) {
    static std::map<std::pair<const GlyphMask*, QRgb>, QImage> images;
    auto [entry, made] = images.try_emplace({&mask, colour});
    if (made) {
        const int side = mask.Side();
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                line[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), mask.At(x, y)));
            }
        }
        image.setDevicePixelRatio(static_cast<qreal>(side) / kGlyphCell);
        entry->second = std::move(image);
    }
    return entry->second;
}

// The program's own default font, made once at start-up: what the application font is with no
// desktop theme, in the interface faces. Every attribute is fixed, so nothing a widget or a
// label makes from it follows an application font a platform theme sets later.
QFont& ProgramFont() {
    static QFont font = [] {
        QFont made(QStringLiteral("Sans Serif"), 9);
        made.setResolveMask(QFont::AllPropertiesResolved);
        return made;
    }();
    return font;
}

}  // namespace

QString UseInterfaceFaces() {
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const char* face : kInterfaceFaces) {
        if (families.contains(QString::fromLatin1(face))) installed.append(QString::fromLatin1(face));
    }
    ProgramFont().setFamilies(installed);
    QGuiApplication::setFont(ProgramFont());
    const QString chosen = QString::fromLatin1(kInterfaceFaces[0]);
    const QString package = QStringLiteral(QORVEL_FONT_PACKAGE);
    if (installed.isEmpty()) {
        return QStringLiteral("qorvel: no Chinese face found, so texts may not show; install %1 (apt-get install %1)")
            .arg(package);
    }
    if (installed.front() != chosen) {
        return QStringLiteral("qorvel: the face %1 is missing and %2 stands in, so texts may not fit; install %3 "
                              "(apt-get install %3)")
            .arg(chosen, installed.front(), package);
    }
    return {};
}

QFont ControlFont(const FontRecord* record) {
    QFont font = ProgramFont();
    if (record == nullptr) return font;
    const FontRecord used = UsedFont(*record);
    if (used.height < -kLargestHeight || used.height > kLargestHeight || used.weight < 0 ||
        used.weight > kHeaviestWeight || used.width < 0 || used.width > kLargestHeight) {
        return font;
    }
    if (!used.Face().empty()) {
        font.setFamilies(QStringList{FromGbk(used.Face())} + font.families());
    }
    if (used.height < 0) {
        font.setPixelSize(-used.height);  // character height: Qt's pixel size is the em height
    } else if (used.height > 0) {
        // A positive height is the whole cell, internal leading included.
        font.setPixelSize(used.height);
        const QFontMetrics metrics(font);
        const int cell = metrics.ascent() + metrics.descent();
        if (cell > 0) font.setPixelSize(std::max(1, used.height * used.height / cell));
    }
    if (used.weight > 0) font.setWeight(static_cast<QFont::Weight>(used.weight));
    if (used.width > 0) {
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0) font.setStretch(std::clamp(used.width * 100 / average, 1, 4000));
    }
    font.setItalic(used.italic != 0);
    font.setUnderline(used.underline != 0);
    font.setStrikeOut(used.strikeOut != 0);
    // Escapement and orientation turn the text; every font of this form has both at 0.
    return font;
}

QColor ColourOf(Colour colour) {
    if (colour.IsFaceColour()) return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    return QColor(colour.Red(), colour.Green(), colour.Blue());
}

void PaintLabel(QPainter& painter, const ControlState& control, QSize clientSize,
                const QRect& repaintArea) {
    const QRect area = repaintArea.intersected(QRect(QPoint(0, 0), clientSize));
    if (area.isEmpty()) return;
    const ControlRecord& record = *control.record;
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, ColourOf(record.backColour));
    if (!control.text.empty()) {
        const QFont font = ControlFont(record.font);
        const FontMeasure measure(font);
        const std::vector<LabelRun> runs =
            LayOutLabel(GbkToUtf16(control.text), clientSize.width(), clientSize.height(),
                        record.label, measure);
        const QColor ink = ColourOf(record.textColour);
        const int cellPixels = GlyphCellPixels(painter.device()->devicePixelRatioF());
        painter.setFont(font);
        painter.setPen(ink);
        for (const LabelRun& run : runs) {
            const GlyphMask* mask =
                run.boardGlyph && !run.text.empty() ? BoardGlyphMask(run.text.front(), cellPixels) : nullptr;
            if (mask != nullptr) {
                painter.drawImage(QPoint(run.x, run.y), GlyphImage(*mask, ink.rgb()));
            } else {
                painter.drawText(QPoint(run.x, run.y + measure.Ascent()), FromUtf16(run.text));
            }
        }
    }
    painter.restore();
}

}  // namespace qorvel::ui::qt
