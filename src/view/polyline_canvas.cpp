#include "view/polyline_canvas.h"

#include <algorithm>

namespace tessmar {

void TPolylineCanvas::SetPen(TColor c, int width) {
  width = std::max(width, 1);
  if (c == pen_ && width == penWidth_) return;  // the collected path goes on
  FlushLines();
  pen_ = c;
  penWidth_ = width;
}

void TPolylineCanvas::LineTo(TPoint p) {
  const double o = penWidth_ % 2 != 0 ? 0.5 : 0.0;
  if (!pending_ || pathEnd_ != penPos_) PathMoveTo(penPos_.x + o, penPos_.y + o);
  PathLineTo(p.x + o, p.y + o);
  pending_ = true;
  pathEnd_ = penPos_ = p;
}

void TPolylineCanvas::FlushLines() const {
  if (!pending_) return;
  pending_ = false;
  StrokePath();
}

}  // namespace tessmar
