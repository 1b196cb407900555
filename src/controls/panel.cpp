#include "controls/panel.h"

#include <QPaintEvent>
#include <QPainter>

#include "controls/system_colors.h"

TPanel::TPanel(QWidget* parent) : TControl(parent), color_(controls::BtnFaceColor()) {
  resize(185, 41);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  update();
}

void TPanel::SetBevelInner(TBevelCut bevel) {
  bevelInner_ = bevel;
  update();
}

void TPanel::SetBevelWidth(int width) {
  bevelWidth_ = width;
  update();
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = width;
  update();
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  update();
}

void TPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

QColor TPanel::Color() const {
  if (parentColor_) {
    if (const auto* panel = qobject_cast<const TPanel*>(parentWidget())) return panel->Color();
    if (const QWidget* parent = parentWidget()) return parent->palette().color(parent->backgroundRole());
  }
  return color_;
}

void TPanel::SetColor(const QColor& color) {
  color_ = color;
  parentColor_ = false;
  update();
}

void TPanel::SetParentColor(bool parentColor) {
  parentColor_ = parentColor;
  update();
}

int TPanel::FrameWidth() const {
  const int bevels = (bevelOuter_ != bvNone ? 1 : 0) + (bevelInner_ != bvNone ? 1 : 0);
  return bevels * bevelWidth_ + borderWidth_;
}

void TPanel::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TPanel::MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TPanel::Click() {
  if (OnClick) OnClick(this);
}

void TPanel::ControlMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) {
  // The second press of a double click does not start a click, so a double click acts once.
  if (button == Qt::LeftButton) clickStarted_ = !shift.Double;
  MouseDown(button, shift, x, y);
}

void TPanel::ControlMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) {
  if (button == Qt::LeftButton && clickStarted_) {
    clickStarted_ = false;
    // A failing click leaves here before MouseUp, so the panel keeps its pressed look.
    if (rect().contains(x, y)) Click();
  }
  MouseUp(button, shift, x, y);
}

namespace {

// Colours of a bevel's top-left and bottom-right edges.
std::pair<QColor, QColor> BevelColors(TBevelCut bevel, const QColor& face) {
  switch (bevel) {
    case bvLowered: return {controls::BtnShadowColor(), controls::BtnHighlightColor()};
    case bvRaised: return {controls::BtnHighlightColor(), controls::BtnShadowColor()};
    default: return {face, face};
  }
}

}  // namespace

QRect DrawFrame3D(QPainter& painter, QRect rect, const QColor& topLeft, const QColor& bottomRight,
                  int width) {
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, t)), topLeft);      // top row
    painter.fillRect(QRect(QPoint(l, t), QPoint(l, b - 1)), topLeft);      // left column
    painter.fillRect(QRect(QPoint(r, t), QPoint(r, b)), bottomRight);      // right column
    painter.fillRect(QRect(QPoint(l, b), QPoint(r, b)), bottomRight);      // bottom row
    rect.adjust(1, 1, -1, -1);
  }
  return rect;
}

void TPanel::Paint(QPainter& painter) {
  const QColor face = Color();
  QRect inner = rect();
  if (bevelOuter_ != bvNone) {
    const auto [tl, br] = BevelColors(bevelOuter_, face);
    inner = DrawFrame3D(painter, inner, tl, br, bevelWidth_);
  }
  inner = DrawFrame3D(painter, inner, face, face, borderWidth_);
  if (bevelInner_ != bvNone) {
    const auto [tl, br] = BevelColors(bevelInner_, face);
    inner = DrawFrame3D(painter, inner, tl, br, bevelWidth_);
  }
  if (inner.width() > 0 && inner.height() > 0) painter.fillRect(inner, face);
  if (!caption_.isEmpty()) {
    const Qt::Alignment horizontal = alignment_ == taLeftJustify    ? Qt::AlignLeft
                                     : alignment_ == taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
    painter.setPen(controls::WindowTextColor());
    painter.setFont(font());
    painter.drawText(inner, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), caption_);
  }
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}
