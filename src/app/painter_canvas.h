#pragma once
// A drawing surface on a QPainter: the graph frame drawn as vectors (lines
// and text) on whatever the painter paints, a printer or a PDF file among
// them, instead of as a bitmap.
//
// The geometry is the Cairo surface's: a frame of w x h pixels in the
// painter's coordinates (the caller scales it onto the page), integer
// coordinates naming pixels and pens of odd width centred on the pixel
// centres, square caps and mitred joins. Lines are collected into one
// polyline and stroked when anything else is drawn or Flush is called, so a
// curve of many points is one path in the output. A font's Height is its
// pixel size; a text's extent is its advance by Height and its baseline lies
// Height * ascent / (ascent + descent) below its top. Texts that are not
// UTF-8 are read as Windows-1252. A painter has no pixels to read back:
// Snapshot throws std::logic_error.

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "view/canvas.h"
#include "view/polyline_canvas.h"

namespace tessmar::app {

class TPainterCanvas final : public TPolylineCanvas {
 public:
  // The painter must be active and outlive the canvas.
  TPainterCanvas(QPainter& painter, int w, int h);
  ~TPainterCanvas() override;
  TPainterCanvas(const TPainterCanvas&) = delete;
  TPainterCanvas& operator=(const TPainterCanvas&) = delete;

  [[nodiscard]] int Width() const override { return width_; }
  [[nodiscard]] int Height() const override { return height_; }
  void Clear(TColor c) override;
  void SetFont(const TFont& f) override;
  [[nodiscard]] TPoint TextExtent(std::string_view text) override;
  void TextOut(TPoint p, std::string_view text) override;
  void Draw(TPoint p, const TRgbImage& image) override;
  [[nodiscard]] TRgbImage Snapshot() const override;

  // Stroke the lines collected so far.
  void Flush() { FlushLines(); }

 private:
  void PathMoveTo(double x, double y) override { path_.moveTo(x, y); }
  void PathLineTo(double x, double y) override { path_.lineTo(x, y); }
  void StrokePath() const override;
  void ApplyFont();

  QPainter& painter_;
  int width_, height_;
  mutable QPainterPath path_;  // the lines being collected
  TFont font_;
  QFont qfont_;
  int baseline_ = 0;
};

}  // namespace tessmar::app
