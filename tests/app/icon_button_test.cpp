#include "controls/icon_button.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <stdexcept>
#include <vector>

#include "mouse.h"
#include "controls/exception_hook.h"
#include "controls/system_colors.h"

namespace {

TEST(IconButton, icon_origin_halves_the_difference_truncating_toward_zero) {
  const struct {
    QSize button;
    QPoint origin;
  } cases[] = {
      {{24, 24}, {-4, -4}},
      {{24, 26}, {-4, -3}},
      {{24, 27}, {-4, -2}},  // -5 / 2 is -2, not -3
      {{24, 39}, {-4, 3}},
      {{33, 32}, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(IconOrigin(c.button, QSize(32, 32)), c.origin) << c.button.height();
}

TEST(IconButton, centred_front_text_start_rounds_toward_minus_infinity) {
  EXPECT_EQ(FrontTextX(taCenter, 24, 30, 2), -3);
  EXPECT_EQ(FrontTextX(taCenter, 24, 31, 2), -4);
  EXPECT_EQ(FrontTextX(taCenter, 24, 25, 2), -1);
  EXPECT_EQ(FrontTextX(taCenter, 24, 11, 2), 6);
  EXPECT_EQ(FrontTextX(taLeftJustify, 24, 31, 2), 2);
  EXPECT_EQ(FrontTextX(taRightJustify, 24, 10, 2), 12);
}

TEST(IconButton, icon_is_drawn_at_its_origin_clipped_and_over_the_bevels) {
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  icon.setPixelColor(4, 3, Qt::red);     // lands on the button's corner pixel (0, 0)
  icon.setPixelColor(16, 16, Qt::blue);  // lands at (12, 13)
  TIconButton button;
  button.resize(24, 26);
  button.SetIcon(icon);
  const QImage face = button.grab().toImage();
  EXPECT_EQ(face.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(face.pixelColor(12, 13), QColor(Qt::blue));
  EXPECT_EQ(face.pixel(11, 13), button.Color().rgb());  // transparent icon pixels show the face

  button.SetIcon(QImage());  // no icon: the face alone
  EXPECT_TRUE(button.Icon().isNull());
  EXPECT_EQ(button.grab().toImage().pixel(12, 13), button.Color().rgb());
}

// At every device pixel ratio, fractional ones included, the icon takes the same share of the
// button as at 1 and stays sharp: centred in device pixels, every device pixel in exactly the
// colour of the icon pixel that scaling by the ratio puts there (within half a device pixel),
// each icon pixel a block of the ratio's whole part or one more.
TEST(IconButton, icon_fills_the_button_as_at_ratio_one_and_stays_sharp) {
  // Each pixel of the icon in a colour of its own.
  QImage icon(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) icon.setPixelColor(x, y, QColor(x * 8, y * 8, 77));
  for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    SCOPED_TRACE(ratio);
    TIconButton button;
    button.resize(24, 26);
    button.SetIcon(icon);
    const QSize device(int(24 * ratio + 0.5), int(26 * ratio + 0.5));
    QImage out(device, QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    button.render(&out, QPoint(), QRegion(button.rect()), QWidget::RenderFlags());
    const int extent = int(32 * ratio + 0.5);
    const QPoint origin = IconOrigin(device, QSize(extent, extent));
    std::map<int, int> columnWidths;  // icon column: device pixels it takes in one row
    // The inner part, off the bevels the button draws over nothing here (they are drawn first).
    for (int y = 4; y < device.height() - 4; ++y)
      for (int x = 4; x < device.width() - 4; ++x) {
        const QColor c = out.pixelColor(x, y);
        ASSERT_TRUE(c.red() % 8 == 0 && c.green() % 8 == 0 && c.blue() == 77) << x << "," << y << " mixed";
        const int column = c.red() / 8, row = c.green() / 8;
        ASSERT_GE(x - origin.x(), column * ratio - 0.5) << x << "," << y;
        ASSERT_LT(x - origin.x(), (column + 1) * ratio + 0.5) << x << "," << y;
        ASSERT_GE(y - origin.y(), row * ratio - 0.5) << x << "," << y;
        ASSERT_LT(y - origin.y(), (row + 1) * ratio + 0.5) << x << "," << y;
        if (y == device.height() / 2) ++columnWidths[column];
      }
    columnWidths.erase(columnWidths.begin());  // the columns cut at the edges of the part looked at
    columnWidths.erase(std::prev(columnWidths.end()));
    for (const auto& [column, width] : columnWidths) {
      EXPECT_GE(width, int(ratio)) << "column " << column;
      EXPECT_LE(width, int(ratio) + 1) << "column " << column;
    }
  }
}

TEST(IconButton, released_and_pressed_look) {
  TIconButton button;
  button.resize(24, 26);
  const QColor shadow = controls::BtnShadowColor(), light = controls::BtnHighlightColor();
  ASSERT_NE(shadow, light);
  QImage face = button.grab().toImage();
  EXPECT_EQ(face.pixel(0, 5), shadow.rgb());   // outer ring lowered: shaded left edge
  EXPECT_EQ(face.pixel(23, 5), light.rgb());   // lit right edge
  EXPECT_EQ(face.pixel(1, 5), light.rgb());    // inner ring raised: lit left edge
  EXPECT_EQ(face.pixel(22, 5), shadow.rgb());  // shaded right edge
  mouse::Press(&button, {5, 5});
  face = button.grab().toImage();
  EXPECT_EQ(face.pixel(1, 5), shadow.rgb());  // inner ring sunk
  EXPECT_EQ(face.pixel(22, 5), light.rgb());
  EXPECT_EQ(face.pixel(0, 5), shadow.rgb());  // the outer ring does not change
  mouse::Release(&button, {5, 5});
  EXPECT_EQ(button.grab().toImage().pixel(1, 5), light.rgb());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(IconButton, front_text_repaints_only_on_change_and_icon_always_repaints) {
  TIconButton button;
  button.resize(24, 26);
  button.show();
  QCoreApplication::processEvents();  // the first paint of the shown button
  PaintCounter counter;
  button.installEventFilter(&counter);

  button.SetFrontText(false);  // the value it has
  EXPECT_EQ(counter.paints, 0);
  button.SetFrontText(true);
  EXPECT_EQ(counter.paints, 1);  // painted at once, not later
  button.SetFrontText(true);
  EXPECT_EQ(counter.paints, 1);

  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  button.SetIcon(icon);
  button.SetIcon(icon);  // the same icon again still paints
  EXPECT_EQ(counter.paints, 3);
}

TEST(IconButton, front_text_is_drawn_over_the_icon_only_when_asked) {
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::white);  // an opaque icon covering the whole face
  TIconButton button;
  button.resize(60, 30);
  button.SetIcon(icon);
  button.SetCaption(QStringLiteral("WWW"));
  auto darkPixels = [&] {
    const QImage face = button.grab().toImage();
    int dark = 0;
    for (int y = 8; y < 22; ++y)
      for (int x = 14; x < 46; ++x) dark += face.pixelColor(x, y).lightness() < 128;
    return dark;
  };
  EXPECT_EQ(darkPixels(), 0);  // the caption of the face lies under the icon
  button.SetFrontText(true);
  EXPECT_GT(darkPixels(), 0);
}

// What reaches a button: clicks and the exceptions its action throws.
struct ButtonProbe {
  TIconButton button;
  int clicks = 0;
  bool actionFails = false;
  std::vector<std::string> handled;
  controls::ExceptionHandler previous;

  ButtonProbe() {
    button.resize(24, 26);
    button.OnClick = [this](TPanel*) {
      ++clicks;
      if (actionFails) throw std::runtime_error("Bitmap ist ungültig");
    };
    previous = controls::SetExceptionHandler([this](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        handled.push_back(x.what());
      }
    });
  }
  ~ButtonProbe() { controls::SetExceptionHandler(std::move(previous)); }
};

TEST(ColorButton, clicks_only_for_a_left_press_and_release_inside) {
  const QPoint in(5, 5), out(40, 5);
  const struct {
    const char* name;
    std::function<void(QWidget*)> events;
    int clicks;
    TBevelCut inner;
  } cases[] = {
      {"left click", [&](QWidget* b) { mouse::Press(b, in); mouse::Release(b, in); }, 1, bvRaised},
      {"left released outside", [&](QWidget* b) { mouse::Press(b, in); mouse::Release(b, out); }, 0, bvRaised},
      {"right click", [&](QWidget* b) { mouse::Press(b, in, Qt::RightButton); mouse::Release(b, in, Qt::RightButton); },
       0, bvRaised},
      {"middle click",
       [&](QWidget* b) { mouse::Press(b, in, Qt::MiddleButton); mouse::Release(b, in, Qt::MiddleButton); }, 0,
       bvRaised},
      // A right release away from the button does not reach it: the face stays down.
      {"right released outside",
       [&](QWidget* b) { mouse::Press(b, in, Qt::RightButton); mouse::Release(b, out, Qt::RightButton); }, 0,
       bvLowered},
      {"double click",
       [&](QWidget* b) {
         mouse::Press(b, in);
         mouse::Release(b, in);
         mouse::DoublePress(b, in);
         mouse::Release(b, in);
       },
       1, bvRaised},
      {"left pressed, still held", [&](QWidget* b) { mouse::Press(b, in); }, 0, bvLowered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonProbe probe;
    c.events(&probe.button);
    EXPECT_EQ(probe.clicks, c.clicks);
    EXPECT_EQ(probe.button.BevelInner(), c.inner);
    EXPECT_EQ(probe.button.BevelOuter(), bvLowered);
  }
}

TEST(ColorButton, failing_action_goes_to_the_exception_handler_and_the_button_stays_pressed) {
  ButtonProbe probe;
  probe.actionFails = true;
  mouse::Click(&probe.button);
  EXPECT_EQ(probe.clicks, 1);
  ASSERT_EQ(probe.handled.size(), 1u);
  EXPECT_EQ(probe.handled[0], "Bitmap ist ungültig");
  EXPECT_EQ(probe.button.BevelInner(), bvLowered);

  probe.actionFails = false;
  mouse::Click(&probe.button);  // the next click works and lifts the face
  EXPECT_EQ(probe.clicks, 2);
  EXPECT_EQ(probe.button.BevelInner(), bvRaised);
}

TEST(ColorButton, takes_the_parent_colour_also_when_it_changes_later) {
  TPanel parent;
  parent.SetColor(Qt::darkCyan);
  auto* button = new TColorButton(&parent);
  EXPECT_TRUE(button->ParentColor());
  EXPECT_EQ(button->Color(), QColor(Qt::darkCyan));
  parent.SetColor(Qt::magenta);
  EXPECT_EQ(button->Color(), QColor(Qt::magenta));
  button->SetColor(Qt::yellow);  // an own colour ends the link
  EXPECT_FALSE(button->ParentColor());
  parent.SetColor(Qt::gray);
  EXPECT_EQ(button->Color(), QColor(Qt::yellow));
}

}  // namespace
