// Printing a graph frame: the frame drawn again as vectors on the printer, a
// PDF of paths and text rather than an upscaled bitmap.

#include "app/print.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/dialog_form.h"
#include "app/graph_view.h"
#include "app/main_window.h"
#include "app/painter_canvas.h"
#include "base/question_port.h"
#include "view/image_frame.h"

namespace tessmar::app {
namespace {

constexpr TColor kRed{255, 0, 0};

// A 350 x 250 frame over x in [0, 1] with one red curve of `points` points: a
// sine, its extremes 4 pixels inside the ordinate axis.
TImageFrame SineFrame(int points) {
  TImageFrame frame(350, 250);
  frame.OrdinateMargin = 4;
  frame.SetupAxes(50, 5, "y ", 5, false, 1, -1, 0, " x", 5, false, 0, 1, 0, 5, 280, 250);
  frame.SetLine(kRed, "", 1, 1, false);
  frame.Lines[0].Data.resize(static_cast<std::size_t>(points));
  frame.Lines[1].Data.resize(static_cast<std::size_t>(points));
  for (int j = 0; j < points; ++j) {
    const Real x = static_cast<Real>(j) / (points - 1);
    frame.Lines[0].Data[static_cast<std::size_t>(j)] = x;
    frame.Lines[1].Data[static_cast<std::size_t>(j)] = std::sin(2 * std::numbers::pi_v<Real> * x);
  }
  frame.Count = points - 1;
  frame.Redraw();
  return frame;
}

// The printer set to write a PDF file, with the scale chosen beforehand.
struct PdfOutput {
  QString path;
  PdfOutput(const QString& p, PrintScale scale) : path(p) {
    PrintHooks::SetupPrinter = [this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      return true;
    };
    PrintHooks::ChooseScale = [scale](PrintScale) { return scale; };
  }
  ~PdfOutput() {
    PrintHooks::SetupPrinter = nullptr;
    PrintHooks::ChooseScale = nullptr;
  }
  [[nodiscard]] QByteArray Bytes() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// The PDF's streams, inflated where they are compressed.
std::vector<std::string> Streams(const QByteArray& pdf) {
  std::vector<std::string> out;
  qsizetype from = 0;
  while (true) {
    const qsizetype dict = pdf.lastIndexOf("<<", pdf.indexOf("stream", from));
    const qsizetype begin = pdf.indexOf("stream", from);
    if (begin < 0) break;
    qsizetype data = begin + 6;
    if (pdf.mid(data, 2) == "\r\n")
      data += 2;
    else if (pdf.mid(data, 1) == "\n")
      data += 1;
    const qsizetype end = pdf.indexOf("endstream", data);
    if (end < 0) break;
    QByteArray body = pdf.mid(data, end - data);
    const bool flate = dict >= 0 && pdf.mid(dict, begin - dict).contains("/FlateDecode");
    if (flate) {
      // qUncompress wants the expected size in front, big-endian.
      QByteArray sized(4, '\0');
      qToBigEndian<quint32>(static_cast<quint32>(body.size() * 40 + 1024), sized.data());
      body = qUncompress(sized + body);
    }
    out.push_back(body.toStdString());
    from = end + 9;
  }
  return out;
}

struct TBox {
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  int points = 0;
};

// Bounding box, in the frame's pixels, of the paths stroked in colour (r, g, b)
// ("r g b SCN" ... "S") in a content stream.
TBox StrokedBox(const std::string& content, const std::string& rgb) {
  TBox box;
  const std::regex point(R"(^(-?[0-9.]+) (-?[0-9.]+) [ml]$)");
  bool inside = false;
  std::size_t from = 0;
  while (from < content.size()) {
    std::size_t to = content.find('\n', from);
    if (to == std::string::npos) to = content.size();
    const std::string line = content.substr(from, to - from);
    from = to + 1;
    if (line.ends_with(" SCN")) {
      inside = line == rgb + " SCN";
      continue;
    }
    if (line == "S") inside = false;
    std::smatch m;
    if (inside && std::regex_match(line, m, point)) {
      const double x = std::stod(m[1]), y = std::stod(m[2]);
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
      ++box.points;
    }
  }
  return box;
}

TEST(PrintFrame, PdfHoldsTheCurveAsPathsNotAnImage) {
  QTemporaryDir dir;
  PdfOutput pdf(dir.filePath("graph.pdf"), PrintScale::PrintToFit);
  TImageFrame frame = SineFrame(10000);
  const TRgbImage before = frame.Image->Snapshot();
  PrintScale scale = PrintScale::None;
  ASSERT_TRUE(PrintFrame(frame, scale));
  EXPECT_EQ(scale, PrintScale::PrintToFit);
  const QByteArray bytes = pdf.Bytes();
  ASSERT_TRUE(bytes.startsWith("%PDF-"));
  // Paths and text, no picture: a few kilobytes for 10000 points.
  EXPECT_FALSE(bytes.contains("/Subtype /Image"));
  EXPECT_LT(bytes.size(), 50'000);
  // The red curve spans the plot: from the ordinate's line to the end of the
  // abscissa, from the top of the range (1) to its bottom (-1), on the pixel
  // centres of the picture.
  std::string content;
  for (const std::string& st : Streams(bytes)) content += st;
  const TBox curve = StrokedBox(content, "1 0 0");
  ASSERT_GT(curve.points, 100);
  const TPoint left = frame.ValueToPixel(0, 0), right = frame.ValueToPixel(0, 1);
  const TPoint top = frame.ValueToPixel(1, 1), bottom = frame.ValueToPixel(1, -1);
  EXPECT_DOUBLE_EQ(curve.x0, left.x + 0.5);
  EXPECT_DOUBLE_EQ(curve.x1, right.x + 0.5);
  EXPECT_DOUBLE_EQ(curve.y0, top.y + 0.5);
  EXPECT_DOUBLE_EQ(curve.y1, bottom.y + 0.5);
  // The axes are there too, in black.
  const TBox axes = StrokedBox(content, "0 0 0");
  EXPECT_LE(axes.x0, left.x + 0.5);
  EXPECT_GE(axes.y1, bottom.y + 0.5);
  // The frame's own picture is left as it was.
  EXPECT_EQ(frame.Image->Snapshot().Pixels, before.Pixels);

  // The same frame as a picture goes as a bitmap: the check above would see it.
  PdfOutput bitmap(dir.filePath("bitmap.pdf"), PrintScale::PrintToFit);
  ASSERT_TRUE(PrintPicture(QImage(350, 250, QImage::Format_RGB888), scale));
  EXPECT_TRUE(bitmap.Bytes().contains("/Subtype /Image"));
}

TEST(PrintFrame, CancelledScaleOrPrinterPrintsNothing) {
  QTemporaryDir dir;
  TImageFrame frame = SineFrame(50);
  PrintScale scale = PrintScale::Proportional;
  {
    PdfOutput pdf(dir.filePath("a.pdf"), PrintScale::None);
    PrintHooks::ChooseScale = [](PrintScale) { return std::optional<PrintScale>(); };
    EXPECT_FALSE(PrintFrame(frame, scale));
    EXPECT_EQ(scale, PrintScale::Proportional);
    EXPECT_FALSE(QFile::exists(pdf.path));
  }
  {
    PdfOutput pdf(dir.filePath("b.pdf"), PrintScale::None);
    PrintHooks::SetupPrinter = [](QPrinter&) { return false; };
    EXPECT_FALSE(PrintFrame(frame, scale));
    EXPECT_FALSE(QFile::exists(pdf.path));
  }
}

// The print item of a graph's menu in the main window prints that graph's
// frame as vectors: the slab's density profile, its curve across the plot.
TEST(PrintFrame, MainWindowGraphPrintsItsFrame) {
  QTemporaryDir dir;
  MainWindow w;
  std::vector<std::string> messages;
  w.Port().Answer = [](const std::string&, const ButtonSet& b) -> std::optional<Button> {
    return SafeDefault(b);
  };
  w.Port().Message = [&](const std::string& m, MessageKind) {
    messages.push_back(m);
    return true;
  };
  // The save options asked for after the build are left as they are.
  w.ExecDialog = [](DialogForm& form) {
    form.reject();
    return form.result();
  };
  w.show();
  ASSERT_TRUE(w.OpenRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/al-slab-expansion.toml"))
      << (messages.empty() ? "" : messages.front());
  auto* density = w.findChild<GraphView*>("RGraph");
  ASSERT_NE(density, nullptr);
  ASSERT_FALSE(density->Image().isNull());
  PdfOutput pdf(dir.filePath("rho.pdf"), PrintScale::Proportional);
  emit density->printRequested();
  const QByteArray bytes = pdf.Bytes();
  ASSERT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_FALSE(bytes.contains("/Subtype /Image"));
  EXPECT_LT(bytes.size(), 50'000);
  std::string content;
  for (const std::string& st : Streams(bytes)) content += st;
  // The black strokes reach from the ordinate's ticks to the abscissa's end
  // and down to its ticks, in the density frame's pixels.
  const TImageFrame& frame = w.Session().Form.RGraph;
  const TBox black = StrokedBox(content, "0 0 0");
  EXPECT_DOUBLE_EQ(black.x0, frame.Axes[1].Start.x + frame.Axes[1].Tick.x + 0.5);
  EXPECT_DOUBLE_EQ(black.x1, frame.Axes[0].End.x + 0.5);
  EXPECT_DOUBLE_EQ(black.y1, frame.Axes[0].Start.y + frame.Axes[0].Tick.y + 0.5);
}

// Drawn on an image through a painter, the frame's lines fall on the pixels
// they cover in the Cairo picture: the axis lines, the curve where it crosses
// them and its crest.
TEST(PainterCanvas, LinesCoverTheSamePixelsAsTheCairoPicture) {
  TImageFrame frame = SineFrame(400);
  const TRgbImage cairo = frame.Image->Snapshot();
  QImage image(350, 250, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    QPainter painter(&image);
    PaintFrame(painter, frame);
  }
  // Pixels of an axis: black in both pictures, but where the curve's
  // antialiased crossing tints them.
  int axisPixels = 0;
  auto axis = [&](int x, int y) {
    if (cairo.At(x, y) != TColor{0, 0, 0}) return;
    ++axisPixels;
    EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  };
  const TPoint origin = frame.Axes[0].Start;
  const TPoint xEnd = frame.Axes[0].End, yEnd = frame.Axes[1].End;
  for (int x = origin.x; x <= xEnd.x; ++x) axis(x, origin.y);
  for (int y = yEnd.y; y <= origin.y; ++y) axis(origin.x, y);
  EXPECT_GT(axisPixels, xEnd.x - origin.x + origin.y - yEnd.y - 10);
  // The white background covers the picture; the curve is red at its crest.
  EXPECT_EQ(image.pixel(349, 0), qRgb(255, 255, 255));
  const TPoint crest{frame.ValueToPixel(0, 0.25L).x, frame.ValueToPixel(1, 1).y};
  EXPECT_EQ(cairo.At(crest.x, crest.y), kRed);
  EXPECT_EQ(qRed(image.pixel(crest.x, crest.y)), 255);
  EXPECT_LT(qGreen(image.pixel(crest.x, crest.y)), 128);
}

TEST(PainterCanvas, HasNoPixelsToReadBack) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  TPainterCanvas canvas(painter, 10, 10);
  EXPECT_EQ(canvas.Width(), 10);
  EXPECT_THROW((void)canvas.Snapshot(), std::logic_error);
  EXPECT_THROW(TPainterCanvas(painter, 0, 10), std::invalid_argument);
}

}  // namespace
}  // namespace tessmar::app
