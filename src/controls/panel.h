#pragma once
// A panel: a control with a caption and a face framed by an outer bevel, a border and an
// inner bevel, painted in its own colour or in its parent's. It reports a click for a left
// press followed by a left release inside it. Base of the program's buttons and of the
// frames and viewports of the main window.

#include <QColor>
#include <QString>
#include <functional>

#include "controls/control.h"

class QPainter;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TPanel : public TControl {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // The face colour: the parent's while ParentColor holds (also when the parent's changes
  // later), else the panel's own. Setting a colour ends ParentColor.
  QColor Color() const;
  void SetColor(const QColor& color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool parentColor);

  int Tag = 0;  // free for the program's use

  // Raised by the press and release reports (MouseDown, MouseUp) and by a click.
  std::function<void(TPanel* sender, Qt::MouseButton button, TShiftState shift, int x, int y)>
      OnMouseDown, OnMouseUp;
  std::function<void(TPanel* sender)> OnClick;

  // Width of the frame: the bevels that are not bvNone, each BevelWidth, plus BorderWidth.
  int FrameWidth() const;

 protected:
  // Press and release of any mouse button that reaches the panel.
  virtual void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
  // Runs OnClick; what it throws passes on to the caller.
  virtual void Click();
  // Draws the whole control; the panel draws its face: bevels, border, fill and caption.
  virtual void Paint(QPainter& painter);

  void ControlMouseDown(Qt::MouseButton button, TShiftState shift, int x, int y) override;
  void ControlMouseUp(Qt::MouseButton button, TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = taCenter;
  QString caption_;
  QColor color_;
  bool parentColor_ = false;
  bool clickStarted_ = false;  // a left press on the panel that a left release may complete
};

// Draws a frame of the given width from the edge of rect inward: topLeft colour along the
// top and left edges, bottomRight along the right and bottom edges (the top-right and
// bottom-left corner pixels included). Returns rect shrunk by the width.
QRect DrawFrame3D(QPainter& painter, QRect rect, const QColor& topLeft, const QColor& bottomRight,
                  int width);
