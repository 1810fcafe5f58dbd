/*
 * Draws the graph frame onto a QPainter held by reference, saving the painter's state on
 * construction and restoring it in the destructor after stroking any pending lines. Line segments
 * from the polyline base arrive through PathMoveTo and PathLineTo, collect in path_, and are
 * stroked together by StrokePath. Clear drops pending lines, while SetFont, TextOut and Draw
 * stroke them first, so the output keeps the drawing order. A change of face or size rebuilds
 * qfont_ and the baseline offset that TextOut adds to its point.
 */
#include "app/painter_canvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/graph_view.h"
#include "view/cairo_canvas.h"

namespace tessmar::app {

namespace {

QColor ToQColor(TColor c) {
  return {c.r, c.g, c.b};
}

}  // namespace

TPainterCanvas::TPainterCanvas(QPainter& painter, int w, int h)
    : painter_(painter), width_(w), height_(h) {
  // The size is checked before save() is called, so a throwing constructor leaves the caller's
  // painter unchanged and unbalanced.
  if (w <= 0 || h <= 0)
    throw std::invalid_argument("canvas size " + std::to_string(w) + "x" + std::to_string(h) +
                                " is out of range");
  // Pairs with restore() in the destructor, so the caller gets back its own hints, brush, pen and
  // font.
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  painter_.setBrush(Qt::NoBrush);
  ApplyFont();
}

TPainterCanvas::~TPainterCanvas() {
  Flush();
  painter_.restore();
}

void TPainterCanvas::StrokePath() const {
  QPen pen(ToQColor(Pen()), PenWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  pen.setMiterLimit(2.0);
  painter_.strokePath(path_, pen);
  // StrokePath is const, so path_ is mutable; clearing it makes the next batch of lines start
  // empty.
  path_.clear();
}

void TPainterCanvas::Clear(TColor c) {
  // Pending lines are discarded, not stroked, because the fill below covers the whole frame
  // anyway.
  DropLines();
  path_.clear();
  painter_.fillRect(QRectF(0, 0, width_, height_), ToQColor(c));
}

void TPainterCanvas::ApplyFont() {
  qfont_ = QFont(QString::fromStdString(font_.Name));
  // Clamped so that a zero or negative Height still gives a positive pixel size.
  qfont_.setPixelSize(std::max(font_.Height, 1));
  const QFontMetricsF fm(qfont_, painter_.device());
  const qreal cell = fm.ascent() + fm.descent();
  // The font's Height is split in the metrics' ascent-to-descent ratio: Height 20 with ascent 12
  // and descent 4 gives a cell of 16 and a baseline of 15. A zero cell falls back to the full
  // Height.
  baseline_ =
      cell > 0 ? static_cast<int>(std::lround(font_.Height * fm.ascent() / cell)) : font_.Height;
}

void TPainterCanvas::SetFont(const TFont& f) {
  if (f == font_) return;
  Flush();
  // A change of colour alone only updates font_, which TextOut reads for its pen.
  const bool face = f.Name != font_.Name || f.Height != font_.Height;
  font_ = f;
  if (face) ApplyFont();
}

TPoint TPainterCanvas::TextExtent(std::string_view text) {
  const QFontMetricsF fm(qfont_, painter_.device());
  const qreal advance = fm.horizontalAdvance(QString::fromStdString(ToUtf8(text)));
  // The reported height is always the font's Height, not the metrics' line height.
  return {static_cast<int>(std::lround(advance)), font_.Height};
}

void TPainterCanvas::TextOut(TPoint p, std::string_view text) {
  Flush();
  painter_.setFont(qfont_);
  painter_.setPen(ToQColor(font_.Color));
  // drawText takes a baseline point, so the offset makes p the top-left corner of the text.
  painter_.drawText(QPointF(p.x, p.y + baseline_), QString::fromStdString(ToUtf8(text)));
}

void TPainterCanvas::Draw(TPoint p, const TRgbImage& image) {
  // Example: a 4x2 image needs exactly 24 bytes, three per pixel.
  if (image.Width < 0 || image.Height < 0 ||
      image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height * 3)
    throw std::invalid_argument("image pixels do not match its size");
  Flush();
  // An empty image is still validated and still flushes lines, but it draws nothing.
  if (image.Width == 0 || image.Height == 0) return;
  painter_.drawImage(QPoint(p.x, p.y), ToQImage(image));
}

TRgbImage TPainterCanvas::Snapshot() const {
  throw std::logic_error("a painter's drawing has no pixels to read back");
}

}  // namespace tessmar::app
