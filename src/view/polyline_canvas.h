#pragma once
// The pen and the collection of lines that the drawing surfaces share. Lines
// are collected into one path and stroked when the pen changes or anything
// else is drawn, so that a polyline of many points is stroked once (its
// joints are not blended twice, and a curve is one path in a vector file). A
// new subpath starts only where the pen was moved, so the joints of a
// polyline stay joints. A pen of odd width is centred on the pixel centres.

#include "view/canvas.h"

namespace tessmar {

class TPolylineCanvas : public TCanvas {
 public:
  void SetPen(TColor c, int width = 1) final;
  void MoveTo(TPoint p) final { penPos_ = p; }
  void LineTo(TPoint p) final;

 protected:
  // Stroke the collected lines, if there are any, with the current pen.
  void FlushLines() const;
  // Forget the collected lines without stroking them.
  void DropLines() const { pending_ = false; }
  [[nodiscard]] TColor Pen() const { return pen_; }
  [[nodiscard]] int PenWidth() const { return penWidth_; }

 private:
  // The surface's own path: a subpath started at (x, y), a line to (x, y), and
  // the stroke of the path with the current pen (which then empties it).
  virtual void PathMoveTo(double x, double y) = 0;
  virtual void PathLineTo(double x, double y) = 0;
  virtual void StrokePath() const = 0;

  TColor pen_{0, 0, 0};
  int penWidth_ = 1;
  TPoint penPos_{};
  TPoint pathEnd_{};  // where the collected path ends
  mutable bool pending_ = false;
};

}  // namespace tessmar
